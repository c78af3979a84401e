cmake_policy(SET CMP0057 NEW)
# Reads the built INST32.dll's headers, export table and import table and
# fails on any difference from what a setup host and a clean machine expect.
execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${DLL}")
endif()

set(failures "")
if(NOT dump MATCHES "file format pei-i386" OR NOT dump MATCHES "\\(PE32\\)")
  string(APPEND failures "not a PE32 i386 image\n")
endif()
if(NOT dump MATCHES "\tDLL\n")
  string(APPEND failures "not marked as a DLL\n")
endif()

string(REGEX MATCH "\nName[ \t]+[0-9a-fA-F]+ ([^\n]*)" _ "${dump}")
if(NOT CMAKE_MATCH_1 STREQUAL "INST32.dll")
  string(APPEND failures "module name is '${CMAKE_MATCH_1}', not INST32.dll\n")
endif()

# No time stamp, neither in the file header nor in the export directory:
# every build of one commit gives the same bytes.
file(READ ${DLL} peOffset OFFSET 60 LIMIT 4 HEX)
string(REGEX REPLACE "(..)(..)(..)(..)" "0x\\4\\3\\2\\1" peOffset "${peOffset}")
math(EXPR stampOffset "${peOffset} + 8")
file(READ ${DLL} stamp OFFSET ${stampOffset} LIMIT 4 HEX)
if(NOT stamp STREQUAL "00000000")
  string(APPEND failures "the file header carries the time stamp 0x${stamp}\n")
endif()
if(NOT dump MATCHES "\nTime/Date stamp[ \t]+0\n")
  string(APPEND failures "the export directory carries a time stamp\n")
endif()

# Exported names, in the name table's (sorted) order.
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n((\t\\[[ 0-9]+\\] [^\n]+\n)*)" _ "${dump}")
# (Brackets would upset CMake's list splitting: cut the "\t[ n] " prefixes
# out of the text before it becomes a list.)
string(REGEX REPLACE "\t\\[[ 0-9]+\\] " "" names "${CMAKE_MATCH_1}")
string(STRIP "${names}" names)
string(REPLACE "\n" ";" exports "${names}")
set(expected "?OFNHookProc@@YGIPAXIIJ@Z;GetSysDataPath;SysDlgProc;UpdateAppInfo")
list(SORT exports)
if(NOT exports STREQUAL expected)
  string(APPEND failures "exports are '${exports}', expected '${expected}'\n")
endif()

# Only the three Windows DLLs the library calls may be imported: no C runtime
# (msvcrt.dll is not on every 32-bit Windows) and nothing that would have to
# ship beside INST32.dll.
set(allowed KERNEL32.DLL USER32.DLL COMDLG32.DLL)
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
list(TRANSFORM imports REPLACE "^DLL Name: " "")
if(NOT imports)
  string(APPEND failures "no import table\n")
endif()
foreach(import ${imports})
  string(TOUPPER "${import}" upper)
  if(NOT upper IN_LIST allowed)
    string(APPEND failures "imports ${import}, which is not a Windows system DLL\n")
  endif()
endforeach()

# No heap: nothing is allocated, so no allocator may be imported either.
string(REGEX MATCHALL "\n\t[0-9a-f]+\t +[0-9]+  [A-Za-z_0-9]+" functions "${dump}")
list(TRANSFORM functions REPLACE "^\n\t[0-9a-f]+\t +[0-9]+  " "")
foreach(function ${functions})
  if(function MATCHES "^(Heap|Global|Local|Virtual)(Alloc|ReAlloc|Create)|^(malloc|calloc|realloc|free)$")
    string(APPEND failures "imports the allocator ${function}\n")
  endif()
endforeach()
if(NOT functions)
  string(APPEND failures "no imported functions found\n")
endif()

# Small enough to ship anywhere: at most 28 KB, stripped. A signed copy is
# measured without its signature, which is appended to the file and grows
# with the signer's certificate chain, not with the library.
file(SIZE ${DLL} size)
set(signature 0)
if(dump MATCHES "\nEntry 4 [0-9a-fA-F]+ ([0-9a-fA-F]+) Security Directory")
  math(EXPR signature "0x${CMAKE_MATCH_1}")
endif()
math(EXPR size "${size} - ${signature}")
if(size GREATER 28672)
  string(APPEND failures "is ${size} bytes without its signature, more than 28672\n")
endif()

if(failures)
  message(FATAL_ERROR "${DLL}:\n${failures}")
endif()
list(LENGTH functions functionCount)
if(signature)
  set(size "${size} bytes + a ${signature}-byte signature")
else()
  set(size "${size} bytes")
endif()
message(STATUS "INST32.dll: ${size}; exports ${exports}; imports ${imports} (${functionCount} functions)")
