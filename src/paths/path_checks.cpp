#include "paths/path_checks.h"

// One single-byte character at `p` (never the trail byte of a pair).
static bool IsSingleByteAt(const char* p)
{
    return CharNextA(p) == p + 1;
}

static bool IsDriveLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsAbsolutePath(const char* path)
{
    if (IsDriveLetter(path[0]) && path[1] == ':' && path[2] == '\\')
        return true;
    // "\\?\" and "\\.\" are device namespaces, not shares.
    return path[0] == '\\' && path[1] == '\\' && path[2] != '\0' && path[2] != '\\' &&
           !((path[2] == '?' || path[2] == '.') && path[3] == '\\');
}

bool HasForbiddenCharacter(const char* path)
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

bool IsRecordablePath(const char* path)
{
    if (path[0] == '\0' || lstrlenA(path) >= kPathSize || HasForbiddenCharacter(path))
        return false;
    // A drive path needs its backslash: "D:DATA" depends on D:'s current
    // directory, which the steps that build on the path don't share.
    if (path[1] == ':')
        return IsAbsolutePath(path);
    return path[0] == '\\' && (path[1] != '\\' || IsAbsolutePath(path));
}

bool IsExistingDirectory(const char* path)
{
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}
