/* The layout of INST32.dll. Every section of a PE file takes a whole number
   of 512-byte blocks in the file, so each section the linker's own layout
   would add costs up to 511 bytes of padding; this one adds none that the
   loader does not need. Whatever an input brings beyond what is placed here
   becomes a section of its own (and shows in the DLL's size).

   The linker finds the export, import, resource and relocation tables by
   the names of their sections, each at its section's start: those four keep
   their names. */
OUTPUT_FORMAT(pei-i386)
SECTIONS
{
  . = SIZEOF_HEADERS;
  . = ALIGN(__section_alignment__);
  /* The code, then the read-only data in the same section (as other
     linkers merge them): neither is ever written. */
  .text __image_base__ + __section_alignment__ :
  {
    *(.text)
    *(SORT(.text$*))
    *(.text.*)
    *(.rdata)
    *(SORT(.rdata$*))
  }

  .edata BLOCK(__section_alignment__) :
  {
    *(.edata)
  }

  .data BLOCK(__section_alignment__) :
  {
    *(.data)
    *(SORT(.data$*))
  }

  .bss BLOCK(__section_alignment__) :
  {
    *(.bss)
    *(COMMON)
  }

  /* The import table as the linker's own layout builds it from the import
     libraries (descriptors, name and address tables, hints and names, DLL
     names), less one 4-byte word per imported function: each function's
     member of an import library carries it only to pull its library's
     descriptor into the link, and nothing reads it. The DLL's name is the
     library's tail member's (lib<name>t.o). */
  .idata BLOCK(__section_alignment__) :
  {
    KEEP (SORT(*)(.idata$2))
    KEEP (SORT(*)(.idata$3))
    /* These zeroes end the list of descriptors. */
    LONG (0); LONG (0); LONG (0); LONG (0); LONG (0);
    KEEP (SORT(*)(.idata$4))
    __IAT_start__ = .;
    KEEP (SORT(*)(.idata$5))
    __IAT_end__ = .;
    KEEP (SORT(*)(.idata$6))
    KEEP (SORT(*t.o)(.idata$7))
  }

  /DISCARD/ :
  {
    *(.idata$7)
    *(.drectve)
    *(.note.GNU-stack)
  }

  .rsrc BLOCK(__section_alignment__) : SUBALIGN(4)
  {
    KEEP (*(.rsrc))
    KEEP (*(.rsrc$*))
  }

  .reloc BLOCK(__section_alignment__) :
  {
    *(.reloc)
  }
}
