#include "paths/path_checks.h"

#include "paths/paths.h"

// One single-byte character at `p` (never the trail byte of a pair).
static bool IsSingleByteAt(const char* p)
{
    return CharNextA(p) == p + 1;
}

static bool IsDriveLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool WINAPI IsAbsolutePath(const char* path)
{
    if (IsDriveLetter(path[0]) && path[1] == ':' && path[2] == '\\')
        return true;
    // "\\?\" and "\\.\" are device namespaces, not shares.
    return path[0] == '\\' && path[1] == '\\' && path[2] != '\0' && path[2] != '\\' &&
           !((path[2] == '?' || path[2] == '.') && path[3] == '\\');
}

bool WINAPI HasForbiddenCharacter(const char* path)
{
    for (const char* p = path; *p; p = CharNextA(p)) {
        if (!IsSingleByteAt(p))
            continue;
        BYTE c = (BYTE)*p;
        if (c < 0x20 || c == '<' || c == '>' || c == '|' || c == '"' || c == '*' || c == '?')
            return true;
        if (c == ':' && p != path + 1)
            return true;
    }
    return false;
}

// Names that Windows takes for a device in every directory, whatever
// extension follows them (a table of names, not of pointers: the DLL then
// carries no relocation for each).
static const char kDeviceNames[][8] = {
    "CON",  "PRN",  "AUX",  "NUL",  "CONIN$", "CONOUT$", "COM1", "COM2", "COM3", "COM4",
    "COM5", "COM6", "COM7", "COM8", "COM9",   "LPT1",    "LPT2", "LPT3", "LPT4", "LPT5",
    "LPT6", "LPT7", "LPT8", "LPT9",
};

static bool IsDeviceName(const char* name)
{
    // The part before the first dot, without the blanks Windows ignores.
    char base[8];
    int length = 0;
    while (name[length] != '\0' && name[length] != '.') {
        if (length == (int)sizeof base - 1)
            return false;  // longer than any device name
        base[length] = name[length];
        ++length;
    }
    while (length > 0 && base[length - 1] == ' ')
        --length;
    base[length] = '\0';
    for (const char* device : kDeviceNames)
        if (lstrcmpiA(base, device) == 0)
            return true;
    return false;
}

int WINAPI DirectoryNameLength(const char* name)
{
    // Dots and blanks are single-byte characters that are never trail bytes.
    int length = lstrlenA(name);
    while (length > 0 && (name[length - 1] == '.' || name[length - 1] == ' '))
        --length;
    return length;
}

static bool IsDirectoryName(const char* name)
{
    // HasForbiddenCharacter lets a drive's colon pass; no level has one.
    return DirectoryNameLength(name) > 0 && !HasForbiddenCharacter(name) && name[1] != ':' &&
           !IsDeviceName(name);
}

// True when every backslash-separated level of `levels` (at most a path's
// length) is a directory's name; empty ones, of a root or a doubled
// backslash, are passed over. `count` receives how many there are.
static bool AreDirectoryNames(const char* levels, bool dots, int* count)
{
    *count = 0;
    for (const char* p = levels; *p != '\0';) {
        const char* start = p;
        // Walked character by character, a 0x5C is a backslash, never a trail byte.
        while (*p != '\0' && *p != '\\')
            p = CharNextA(p);
        char name[kPathSize];
        int length = (int)(p - start);
        CopyMemory(name, start, length);
        name[length] = '\0';
        bool dotLevel = dots && (lstrcmpA(name, ".") == 0 || lstrcmpA(name, "..") == 0);
        if (length > 0 && !dotLevel && !IsDirectoryName(name))
            return false;
        *count += length > 0;
        if (*p != '\0')
            ++p;
    }
    return true;
}

bool WINAPI IsRecordablePath(const char* path, bool dots)
{
    int length = lstrlenA(path) - (EndsWithSeparator(path) ? 1 : 0);
    if (path[0] == '\0' || length > kRecordablePathLength || HasForbiddenCharacter(path))
        return false;
    // A drive path needs its backslash: "D:DATA" depends on D:'s current
    // directory, and "\DATA" on the current drive, which neither the steps
    // that build on the path nor the product share. A share needs a server
    // and a share name.
    if (!IsAbsolutePath(path))
        return false;
    bool drive = path[1] == ':';
    int levels;
    return AreDirectoryNames(drive ? path + 2 : path, dots, &levels) && (drive || levels >= 2);
}

bool WINAPI IsExistingDirectory(const char* path)
{
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}
