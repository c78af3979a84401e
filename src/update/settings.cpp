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

// The copy that new settings are written into before it takes the settings
// file's place. No person names a file so, and neither its long name nor a
// short name made of it matches the user settings group "TKW*.INI" or
// "#blp*.*": it never travels with the data files.
static const char kSettingsCopyName[] = "~TKW.INI.new";

int CreateScratchDirectory(const char* name)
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

// ini (kProfileValueSize bytes) = the settings file, copy (kPathSize bytes)
// = the copy beside it. A drive root keeps its backslash, giving
// C:\\TKW.INI, which the platform accepts.
static bool SettingsFilePaths(const char* installDir, char* ini, char* copy)
{
    return TrimmedWith(ini, kProfileValueSize, installDir, "\\", kSettingsFileName) &&
           TrimmedWith(copy, kPathSize, installDir, "\\", kSettingsCopyName);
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

static void RemoveCopy(const char* copy)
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
// file (`existed`: one was there) and replaces the file with it. Each key
// write rewrites the whole file: done on the settings file itself, a process
// ended in between would leave it with some keys, or cut. So the settings
// file is always either as it was or the new one whole; a copy left by a
// run ended half-way is removed before it could be taken for a start.
static bool ReplaceSettings(const char* ini, const char* copy, bool existed,
                            const char* const* keys, const char* const* values, int count)
{
    RemoveCopy(copy);
    bool written = !existed || CopyFileA(ini, copy, TRUE);
    for (int i = 0; i < count && written; ++i)
        if (values[i] != NULL)
            written = WritePrivateProfileStringA(kSettingsSection, keys[i], values[i], copy);
    if (written && CommitCopy(copy, ini)) {
        for (int i = 0; i < count; ++i)
            if (values[i] != NULL)
                LogLine("%s: %s=%s", ini, keys[i], values[i]);
        return true;
    }
    g_stepFailed = true;
    LogError(GetLastError(), "%s could not be written", ini);
    RemoveCopy(copy);
    return false;
}

// A value that did not fit its buffer is not written at all: a cut path in
// the settings file would send the product somewhere else.
int WriteSettingsFile(const char* installDir, int moved)
{
    char ini[kProfileValueSize];
    char copy[kPathSize];
    if (!SettingsFilePaths(installDir, ini, copy))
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
    char systemDataPath[kProfileValueSize];
    if (moved && SystemDataPathValue(g_pathBuffer, systemDataPath))
        values[1] = systemDataPath;
    // The backslash before "trans" is unconditional: a drive root gives
    // C:\\trans\, as earlier releases wrote it.
    char transientDataPath[kPathSize];
    if (TrimmedWith(transientDataPath, sizeof transientDataPath, g_pathBuffer, "\\", "trans\\"))
        values[2] = transientDataPath;
    ReplaceSettings(ini, copy, existed, kSettingsKeys, values, 3);
    return 1;
}

bool RecordSystemDataPath(const char* installDir, const char* path)
{
    char ini[kProfileValueSize];
    char copy[kPathSize];
    char value[kProfileValueSize];
    const char* values[] = {value};
    return SettingsFilePaths(installDir, ini, copy) && PathExists(ini) &&
           SystemDataPathValue(path, value) &&
           ReplaceSettings(ini, copy, true, kSettingsKeys + 1, values, 1);
}
