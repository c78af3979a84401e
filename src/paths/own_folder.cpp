// Folders of the library's own inside directories that are not: the
// transfer's staging folder in a destination and the parking folder of a
// setup in the installation directory.
//
// A folder counts as the library's own only when it is a real directory
// (never a link that leads somewhere else) holding the library's mark. A
// file or someone else's folder under the name is left alone and the next
// name is used, so that a person's "~i32" neither stops every copy nor has
// its files taken for the library's.
#include "paths/paths.h"

#include "module/setup_log.h"
#include "paths/path_checks.h"

// The mark: an empty file no data-file name or pattern matches, its name as
// short as the staging folder's temporary file, so that the mark fits
// wherever that file does.
static const char kOwnMark[] = "~m";

// The name itself, then the name with 1 to 9 appended.
const int kOwnFolderNames = 10;

static bool CandidateName(const char* parent, const char* name, int index, char* out)
{
    if (!JoinPath(out, kPathSize, parent, name))
        return false;
    char digit[2] = {(char)('0' + index), '\0'};
    return index == 0 || AppendString(out, kPathSize, digit);
}

// A folder's files may take the platform's whole path length: a staging
// folder serves destinations of up to 255 characters.
const int kInFolderPathSize = MAX_PATH;

static bool MarkPath(const char* folder, char* out)
{
    return JoinPath(out, kInFolderPathSize, folder, kOwnMark);
}

bool WINAPI IsOwnFolder(const char* folder)
{
    DWORD attributes = GetFileAttributesA(folder);
    char mark[kInFolderPathSize];
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) || !MarkPath(folder, mark))
        return false;
    return IsRegularFile(mark);
}

// A new folder, marked at once. A folder made but not marked is removed
// again: unmarked, it would be nobody's.
static bool MakeMarkedFolder(const char* folder)
{
    char mark[kInFolderPathSize];
    if (!MarkPath(folder, mark) || !CreateDirectoryA(folder, NULL))
        return false;
    HANDLE file = CreateFileA(mark, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, NULL);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return true;
    }
    RemoveDirectoryA(folder);
    return false;
}

bool WINAPI OwnFolder(const char* parent, const char* name, bool create, char* out)
{
    // Every name is looked at before a new folder is made: a gap before
    // ours (a folder a killed run made but never marked, removed since)
    // must not hide it, nor have a second one made beside it. A name that
    // does not fit ends a search: so would every later one.
    for (int i = 0; i < kOwnFolderNames && CandidateName(parent, name, i, out); ++i)
        if (IsOwnFolder(out))
            return true;
    for (int i = 0; create && i < kOwnFolderNames && CandidateName(parent, name, i, out); ++i)
        if (!PathExists(out))
            return MakeMarkedFolder(out);
    return false;
}

// True when `folder` holds anything but its mark.
static bool HoldsMoreThanItsMark(const char* folder)
{
    char pattern[kInFolderPathSize];
    if (!JoinPath(pattern, sizeof pattern, folder, "*"))
        return true;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(pattern, &found);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    bool more = false;
    do {
        const char* n = found.cFileName;
        if (lstrcmpA(n, ".") != 0 && lstrcmpA(n, "..") != 0 && lstrcmpiA(n, kOwnMark) != 0)
            more = true;
    } while (!more && FindNextFileA(find, &found));
    FindClose(find);
    return more;
}

bool WINAPI RemoveOwnFolder(const char* folder)
{
    char mark[kInFolderPathSize];
    if (!IsOwnFolder(folder) || HoldsMoreThanItsMark(folder) || !MarkPath(folder, mark))
        return false;
    SetFileAttributesA(mark, FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(mark);
    return RemoveDirectoryA(folder) != FALSE;
}

// The folder of the library's own where a file that must not be lost, but
// is in the way, is put aside in a directory.
static const char kKeptFolderName[] = "~INST32 kept files";

bool WINAPI KeepAside(const char* file, const char* dir)
{
    char folder[kPathSize];
    char kept[kInFolderPathSize];
    const char* name = LastSeparator((char*)file);  // a full path: it has one
    if (!OwnFolder(dir, kKeptFolderName, true, folder))
        return false;
    // The name itself, else the name with 1 to 9 appended: an earlier
    // file put aside is never replaced.
    for (int i = 0; i < kOwnFolderNames; ++i) {
        if (CandidateName(folder, name + 1, i, kept) && !PathExists(kept) &&
            MoveFileA(file, kept)) {
            LogLine("%s kept as %s", file, kept);
            CopyString(g_keptFolder, kPathSize, folder);
            return true;
        }
    }
    return false;
}
