#pragma once
// Checks of paths that come from outside the library (the person's typing,
// the hand-off file, the settings file, the environment) before they are
// used to name a file, create a directory or load a library.
#include "module/module_state.h"

// A drive letter, a colon and a backslash ("C:\..."), or a UNC path
// ("\\server\share..."): a place that does not depend on the process's
// current directory or drive.
bool IsAbsolutePath(const char* path);

// A character that no file or directory name can hold: a control
// character, one of < > | " * ?, or a colon anywhere but after the drive
// letter (a colon would name an alternate stream of a file instead).
// Trail bytes of double-byte characters are never taken for one.
bool HasForbiddenCharacter(const char* path);

// What may stand for a System Data Path read back from a file: at most 255
// characters, no forbidden character, and the form the dialog accepts: a
// drive path, a UNC path, or a path from the current drive's root ("\DATA").
bool IsRecordablePath(const char* path);

// A directory exists at `path` (a file of that name does not count).
bool IsExistingDirectory(const char* path);
