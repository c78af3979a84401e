// The scratch directory in the System Data Path and the three data
// directories recorded in the installation's settings file.
#include "module/module_state.h"
#include "module/setup_log.h"
#include "paths/paths.h"
#include "update/update.h"

static const char kDefaultDataPathKey[] = "Default Data Path";
static const char kTransientDataPathKey[] = "Transient Data Path";
// The settings file's keys in the order they are written.
static const char* const kSettingsKeys[] = {kDefaultDataPathKey, kSystemDataPathKey,
                                            kTransientDataPathKey};

// The folder of the library's own in the installation directory that new
// settings are written into before they take the settings file's place:
// whatever is called so beside TKW.INI is left alone.
static const char kSettingsFolderName[] = "~INST32 settings";

static const char kSettingsNotWritten[] =
    "TKW.INI could not be written: close the programs using it.";

int WINAPI CreateScratchDirectory(const char* name)
{
    ReadHandOff();
    if (g_pathBuffer[0] == '\0')
        return 0;
    // Any System Data Path the settings file can record gets its scratch
    // directory.
    char dir[kPathSize];
    if (!CopyString(dir, sizeof dir, g_pathBuffer) || !EnsureTrailingSeparator(dir, sizeof dir) ||
        !AppendString(dir, sizeof dir, name))
        return 1;  // can't be named: as good as a failed creation
    if (!PathExists(dir))
        CreateDirectoryA(dir, NULL);
    return 1;
}

// dir without its trailing backslash, then each of the tails appended as
// they are; false when the result does not fit `size` bytes.
static bool TrimmedWith(char* out, int size, const char* dir, const char* tail1,
                        const char* tail2)
{
    if (!CopyString(out, size, dir))
        return false;
    TrimTrailingSeparator(out);
    return AppendString(out, size, tail1) && AppendString(out, size, tail2);
}

// ini (kProfileValueSize bytes) = the settings file. A drive root keeps its
// backslash, giving C:\\TKW.INI, which the platform accepts.
static bool SettingsFilePath(const char* installDir, char* ini)
{
    return TrimmedWith(ini, kProfileValueSize, installDir, "\\", kSettingsFileName);
}

// value (kProfileValueSize bytes) = the path with exactly one trailing
// backslash; false when it does not fit.
static bool SystemDataPathValue(const char* path, char* value)
{
    if (!CopyString(value, kProfileValueSize, path))
        return false;
    TrimTrailingSeparator(value);
    return EnsureTrailingSeparator(value, kProfileValueSize);
}

__attribute__((noinline)) static void RemoveCopy(const char* copy)
{
    SetFileAttributesA(copy, FILE_ATTRIBUTE_NORMAL);  // taken from a read-only file
    DeleteFileA(copy);
}

// Puts the written copy in the settings file's place in one step, once all
// of it is on the disk.
static bool CommitCopy(const char* copy, const char* ini)
{
    HANDLE file = CreateFileA(copy, GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool flushed = FlushFileBuffers(file) != FALSE;
    CloseHandle(file);
    return flushed &&
           MoveFileExA(copy, ini, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

// Writes `count` keys (a NULL value is left out) into a copy of the settings
// file `ini` (`existed`: one was there) in a folder of the library's own in
// `installDir`, and replaces the file with it. Each key write rewrites the
// whole file: done on the settings file itself, a process ended in between
// would leave it with some keys, or cut. So the settings file is always
// either as it was or the new one whole; a copy left by a run ended
// half-way is removed before it could be taken for a start.
static bool ReplaceSettings(const char* installDir, const char* ini, bool existed,
                            const char* const* keys, const char* const* values, int count)
{
    char folder[kPathSize];
    char copy[kPathSize];
    bool named = OwnFolder(installDir, kSettingsFolderName, true, folder) &&
                 JoinPath(copy, sizeof copy, folder, kSettingsFileName);
    if (named)
        RemoveCopy(copy);
    bool written = named && (!existed || CopyFileA(ini, copy, TRUE));
    for (int i = 0; i < count && written; ++i)
        if (values[i] != NULL)
            written = WritePrivateProfileStringA(kSettingsSection, keys[i], values[i], copy);
    written = written && CommitCopy(copy, ini);
    DWORD error = GetLastError();
    if (named) {
        RemoveCopy(copy);
        RemoveOwnFolder(folder);
    }
    if (!written) {
        LogError(error, "%s could not be written", ini);
        // An installation directory that is not there (a host that copied
        // nothing) has no settings file to write.
        g_stepFailed |= error != ERROR_PATH_NOT_FOUND;
        return false;
    }
    for (int i = 0; i < count; ++i)
        if (values[i] != NULL)
            LogLine("%s: %s=%s", ini, keys[i], values[i]);
    return true;
}

// A value that did not fit its buffer is not written at all: a cut path in
// the settings file would send the product somewhere else.
int WINAPI WriteSettingsFile(const char* installDir, int moved)
{
    char ini[kProfileValueSize];
    if (!SettingsFilePath(installDir, ini))
        return 1;
    bool existed = PathExists(ini);
    const char* values[] = {NULL, NULL, NULL};
    char defaultDataPath[kPathSize];
    if (!existed && TrimmedWith(defaultDataPath, sizeof defaultDataPath, installDir, "\\data\\",
                                "<root>")) {
        CharUpperA(defaultDataPath);
        values[0] = defaultDataPath;
    }
    ReadHandOff();
    // Without a System Data Path the steps can use, the paths TKW.INI
    // records stay as they are: a path without a drive is never written.
    char systemDataPath[kProfileValueSize];
    char transientDataPath[kPathSize];
    if (g_pathBuffer[0] != '\0') {
        if (moved && SystemDataPathValue(g_pathBuffer, systemDataPath))
            values[1] = systemDataPath;
        // The backslash before "trans" is unconditional: a drive root gives
        // C:\\trans\, as earlier releases wrote it.
        if (TrimmedWith(transientDataPath, sizeof transientDataPath, g_pathBuffer, "\\",
                        "trans\\"))
            values[2] = transientDataPath;
    }
    // Told here, once: the move's commit may have failed on the file before.
    if ((values[0] != NULL || values[2] != NULL) &&
        !ReplaceSettings(installDir, ini, existed, kSettingsKeys, values, 3) && g_stepFailed)
        Tell(NULL, kSettingsNotWritten, MB_ICONSTOP);
    return 1;
}

bool WINAPI RecordSystemDataPath(const char* installDir, const char* path)
{
    char ini[kProfileValueSize];
    char value[kProfileValueSize];
    const char* values[] = {value};
    return SettingsFilePath(installDir, ini) && PathExists(ini) &&
           SystemDataPathValue(path, value) &&
           ReplaceSettings(installDir, ini, true, kSettingsKeys + 1, values, 1);
}
