/* The layout of INST32.dll. Every section of a PE file takes a whole number
   of 512-byte blocks in the file, and its header 40 bytes of the first
   block, so each section costs up to 511 bytes of padding: this layout has
   the three the loader needs (code and read-only data and tables, the
   zero-filled statics, the relocations) and a header that fits one block.
   Whatever an input brings beyond what is placed here becomes a section of
   its own (and shows in the DLL's size).

   The export, import and resource tables sit in the read-only section, as
   other linkers place them. This linker fills their data directory entries
   only for sections of their own names, so the pairs of __inst32_ symbols
   below mark where each table starts and ends, and tools/pe_tables writes
   the entries from the link map. The relocations must follow every section
   they apply to: they keep a section of their own, at the end. */
OUTPUT_FORMAT(pei-i386)
SECTIONS
{
  . = SIZEOF_HEADERS;
  . = ALIGN(__section_alignment__);
  /* The code, then the read-only data and the tables in the same section
     (as other linkers merge them): the library writes none of it. */
  .text __image_base__ + __section_alignment__ :
  {
    /* The export table first: the linker writes the addresses inside it
       as if it began its section. */
    __inst32_edata = .;
    *(.edata)
    __inst32_edata_end = .;
    . = ALIGN(4);

    *(.text)
    *(SORT(.text$*))
    *(.text.*)
    *(.rdata)
    *(SORT(.rdata$*))


    /* The import table as the linker's own layout builds it from the
       import libraries (descriptors, name and address tables, hints and
       names, DLL names), less one 4-byte word per imported function: each
       function's member of an import library carries it only to pull its
       library's descriptor into the link, and nothing reads it. The DLL's
       name is the library's tail member's (lib<name>t.o). The loader makes
       the address table writable while it fills it. */
    . = ALIGN(4);
    __inst32_idata = .;
    KEEP (SORT(*)(.idata$2))
    KEEP (SORT(*)(.idata$3))
    /* These zeroes end the list of descriptors. */
    LONG (0); LONG (0); LONG (0); LONG (0); LONG (0);
    __inst32_idata_end = .;
    KEEP (SORT(*)(.idata$4))
    __IAT_start__ = .;
    KEEP (SORT(*)(.idata$5))
    __IAT_end__ = .;
    KEEP (SORT(*)(.idata$6))
    KEEP (SORT(*t.o)(.idata$7))

    . = ALIGN(4);
    __inst32_rsrc = .;
    KEEP (*(.rsrc))
    KEEP (*(.rsrc$*))
    __inst32_rsrc_end = .;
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

  /DISCARD/ :
  {
    *(.idata$7)
    *(.drectve)
    *(.note.GNU-stack)
  }

  .reloc BLOCK(__section_alignment__) :
  {
    *(.reloc)
  }
}
