#pragma once
// The ground every part of the library stands on: the module handle, the
// path buffer and the fixed buffer sizes. One instance of each item for as
// long as the DLL is loaded, nothing on the heap.
#include "module/win32.h"

// The library's own functions are WINAPI (stdcall), as the platform's are:
// the function called takes its arguments off the stack, once, rather than
// every caller after every call, which keeps the DLL within its size. Those
// with a variable number of arguments, and the callbacks a file search
// calls, can't be and are not.

// Fixed buffer sizes, in bytes including the terminator.
const int kPathSize = 256;          // every directory string and path
const int kProfileValueSize = 168;  // settings-file values and paths
const int kLibraryPathSize = 128;   // full paths of the maker's libraries
const int kProjectPathSize = 260;   // project-database and project paths
const int kMessageSize = 512;       // a formatted message box text
const int kShortNameSize = 13;      // an 8.3 file name

// The instance handle, for the dialog templates and the string table.
extern HINSTANCE g_module;

// The working copy of the System Data Path (at most 255 characters).
extern char g_pathBuffer[kPathSize];
