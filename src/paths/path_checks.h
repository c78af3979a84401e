#pragma once
// Checks of paths that come from outside the library (the person's typing,
// the hand-off file, the settings file, the environment) before they are
// used to name a file, create a directory or load a library.
#include "module/module_state.h"

// A drive letter, a colon and a backslash ("C:\..."), or a UNC path
// ("\\server\share..."): a place that does not depend on the process's
// current directory or drive.
bool WINAPI IsAbsolutePath(const char* path);

// A character that no file or directory name can hold: a control
// character, one of < > | " * ?, or a colon anywhere but after the drive
// letter (a colon would name an alternate stream of a file instead).
// Trail bytes of double-byte characters are never taken for one.
bool WINAPI HasForbiddenCharacter(const char* path);

// The longest System Data Path the settings file can record: its "System
// Data Path" value is the path with exactly one trailing backslash in
// kProfileValueSize bytes, and what is read back from there is held to the
// same. Its "Transient Data Path" (the path and "\trans\" in kPathSize bytes)
// and the scratch directory hold more. Counted without a trailing backslash.
const int kRecordablePathLength = kProfileValueSize - 2;

// The length of a name without the trailing dots and blanks that Windows
// drops from it.
int WINAPI DirectoryNameLength(const char* name);

// What may stand for a System Data Path, as the dialog records it or as it
// is read back from the hand-off or the settings file: at most
// kRecordablePathLength characters; a drive path or "\\server\share...",
// never one that depends on the current drive ("\DATA"); and every level a name a
// directory can have: not ".", ".." or dots and blanks only, no forbidden
// character (a colon included), no device name such as CON or NUL (with or
// without an extension). With `dots`, "." and ".." levels pass: a settings
// file written by another tool may hold them, and the data it names must
// not be stranded for that.
bool WINAPI IsRecordablePath(const char* path, bool dots = false);

// A directory exists at `path` (a file of that name does not count).
bool WINAPI IsExistingDirectory(const char* path);
