// The scratch directory in the System Data Path and the three data
// directories recorded in the installation's settings file.
#include "module/module_state.h"
#include "module/setup_log.h"
#include "paths/paths.h"
#include "update/update.h"

static const char kDefaultDataPathKey[] = "Default Data Path";
static const char kTransientDataPathKey[] = "Transient Data Path";

int CreateScratchDirectory(const char* name)
{
    ReadHandOff();
    if (g_pathBuffer[0] == '\0')
        return 0;
    char dir[kProfileValueSize];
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

// A value that did not fit its buffer is not written at all: a cut path in
// the settings file would send the product somewhere else.
static void WriteSetting(const char* ini, const char* key, const char* value)
{
    WritePrivateProfileStringA(kSettingsSection, key, value, ini);
    LogLine("%s: %s=%s", ini, key, value);
}

int WriteSettingsFile(const char* installDir, int moved)
{
    // A drive root keeps its backslash, giving C:\\TKW.INI, which the
    // platform accepts.
    char ini[kProfileValueSize];
    if (!TrimmedWith(ini, sizeof ini, installDir, "\\", kSettingsFileName))
        return 1;
    char value[kPathSize];
    if (!PathExists(ini) && TrimmedWith(value, sizeof value, installDir, "\\data\\", "<root>")) {
        CharUpperA(value);
        WriteSetting(ini, kDefaultDataPathKey, value);
    }
    ReadHandOff();
    if (moved) {
        char systemDataPath[kProfileValueSize];
        if (CopyString(systemDataPath, sizeof systemDataPath, g_pathBuffer)) {
            TrimTrailingSeparator(systemDataPath);
            if (EnsureTrailingSeparator(systemDataPath, sizeof systemDataPath))
                WriteSetting(ini, kSystemDataPathKey, systemDataPath);
        }
    }
    // The backslash before "trans" is unconditional: a drive root gives
    // C:\\trans\, as earlier releases wrote it.
    if (TrimmedWith(value, sizeof value, g_pathBuffer, "\\", "trans\\"))
        WriteSetting(ini, kTransientDataPathKey, value);
    return 1;
}
