#pragma once
// Directory strings, the settings file's recorded System Data Path and the
// hand-off file that carries the chosen path from GetSysDataPath to
// UpdateAppInfo.
//
// Directory strings are ANSI text in the system code page, which may be a
// double-byte one: "the last character" is a character, never a trail byte
// that happens to be 0x5C.
#include "module/module_state.h"

// Bounded string building. Each returns false and leaves `dst` as it was when
// the result would not fit `size` bytes: a path is never silently cut.
bool WINAPI CopyString(char* dst, int size, const char* src);
bool WINAPI AppendString(char* dst, int size, const char* tail);
// dst = first, second and third, one after the other.
bool WINAPI ConcatStrings(char* dst, int size, const char* first, const char* second,
                          const char* third);
// dst = dir, a backslash unless dir already ends in one, name.
bool WINAPI JoinPath(char* dst, int size, const char* dir, const char* name);
// One name in two directories: from = fromDir\name, to = toDir\name
// (kPathSize buffers each).
bool WINAPI JoinPaths(const char* fromDir, const char* toDir, const char* name, char* from,
                      char* to);

// True when the last character of `s` is a backslash (not a trail byte).
bool WINAPI EndsWithSeparator(const char* s);
// The last backslash in `path` (never a trail byte), or null when it has none.
char* WINAPI LastSeparator(char* path);

// Cuts a trailing backslash or a trailing "\<NAME>" component:
// C:\DATA\ -> C:\DATA, C:\ stays, C:\APP\DATA\<ROOT> -> C:\APP\DATA.
void WINAPI TrimTrailingSeparator(char* dir);
// Appends a backslash unless there is one; false when it does not fit.
bool WINAPI EnsureTrailingSeparator(char* dir, int size = kPathSize);

// out (kPathSize bytes) = the Windows directory; false when it can't be
// obtained or does not fit.
bool WINAPI WindowsDirectory(char* out);

// Something (a file or a directory) exists at `path`.
bool WINAPI PathExists(const char* path);
// A file exists at `path` (a directory of that name does not count).
bool WINAPI IsRegularFile(const char* path);

// What the file system says a file or directory is: its volume and file
// index, whatever spelling of its path was used (8.3 names, another drive
// letter for the same folder, "\." levels). False when it can't be opened.
bool WINAPI FileIdentity(const char* path, BY_HANDLE_FILE_INFORMATION* identity);
bool WINAPI SameIdentity(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b);
// True when both paths exist and are one and the same file or directory.
bool WINAPI IsSameFile(const char* a, const char* b);
// True when `a` and `b` name one directory: by identity when both exist,
// otherwise by their full paths compared case-insensitively.
bool WINAPI SameDirectory(const char* a, const char* b);

// dir\TKW.INI exists; false for directories of two characters or fewer.
bool WINAPI HasSettingsFile(const char* dir);
// out (kPathSize bytes) = the System Data Path the settings file in `dir`
// records, or `dir` itself when it records none. False when it records a
// value no step may use as a directory (relative, without a drive, forward
// slashes, longer than it can record, naming a file): `out` then holds that
// value as it is, to be shown, and the data and the value stay as they are.
bool WINAPI RecordedSystemDataPath(const char* dir, char* out);

// out (kPathSize bytes) = the hand-off file's path; false when the temporary
// directory can't be obtained or the path does not fit.
bool WINAPI HandOffFilePath(char* out);
// Writes `path` as the hand-off file's first line and, during an export
// call, the call's installation directory as its second: the choice belongs
// to that installation. 1 when written. An empty `path` is no choice: it
// leaves no hand-off file (0).
int WINAPI WriteHandOff(const char* path);
// True when the last WriteHandOff could not put its line into the file.
bool WINAPI HandOffFailed();
// Reads the hand-off file's first line into the path buffer; 1 when it holds
// a choice (0 leaves the path buffer as it was). During a call, a file
// without the second line, or whose second line names another
// installation, holds none. Nothing is read while this setup's choice is
// known not to be in the file.
int WINAPI ReadHandOff();
// out (kPathSize bytes) = the installation the hand-off file's choice was
// made for, whichever setup left it there; false when it names none.
bool WINAPI HandOffInstallation(char* out);
// Deletes the hand-off file, so that no later step takes a choice from it.
void WINAPI DeleteHandOff();
// Puts the System Data Path an update works with in the path buffer: this
// setup's choice for `installDir`, or with none the path the installation
// records, as the keep answer takes it. "" when the installation records one
// no step can use: the person is told, and the data and TKW.INI stay as
// they are.
void WINAPI TakeChoice(const char* installDir);

// Folders of the library's own inside other directories: a real directory
// (not a link) that carries the library's mark. `out` (kPathSize bytes)
// receives the folder `name` in `parent`, or the one of name1 ... name9
// that is the library's when something else holds the name; with `create`
// a new marked folder is made when none of the library's is there.
bool WINAPI OwnFolder(const char* parent, const char* name, bool create, char* out);
bool WINAPI IsOwnFolder(const char* folder);
// Removes the folder when it holds nothing but its mark; false otherwise.
bool WINAPI RemoveOwnFolder(const char* folder);
// Moves `file` (a full path) into the folder "~INST32 kept files" of `dir`,
// under its own name or, when that is taken there, the name with 1 to 9
// appended; logged. False when it could not be put aside: it is then where
// it was.
bool WINAPI KeepAside(const char* file, const char* dir);

// Names shared by several steps.
extern const char kSettingsFileName[];   // "TKW.INI"
extern const char kSettingsSection[];    // "TKWin"
extern const char kSystemDataPathKey[];  // "System Data Path"
// The installation directory's folder of the setup in progress: the data
// parked out of the host's copy's way, and while it exists the sign that
// this installation's SQL dialect table has been backed up already.
extern const char kParkingFolderName[];
