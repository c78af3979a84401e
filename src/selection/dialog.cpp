// The Choose System Data Path dialog: the person installing types or browses
// for a directory; a missing one is created, with every missing level, on
// request. OK and Cancel each record a path in the hand-off file and close.
#include "module/module_state.h"
#include "module/setup_log.h"
#include "paths/path_checks.h"
#include "paths/paths.h"
#include "resources/resource_ids.h"
#include "selection/selection.h"

static const char kBrowserTitle[] = "Find Directory";

static const char kDirectoryIntro[] = "The directory:\n\n";
static const char kInvalidPathTail[] =
    "\n\nis invalid, incomplete or write protected. Please type a full path with drive "
    "letter; for example 'C:\\TK'.";
static const char kCreateQuestionTail[] =
    "\n\ndoes not exist. Do you want the directory to be created?";

// "The directory:", the path on a line of its own, then `tail`.
static bool DirectoryMessage(char* text, const char* path, const char* tail)
{
    return ConcatStrings(text, kMessageSize, kDirectoryIntro, path, tail);
}

// Answer of a box about `path` owned by `owner`; 0 when it can't be shown.
// An answer given beforehand is the person's Yes, and nothing is shown.
static int AskAboutDirectory(HWND owner, const char* path, const char* tail, UINT style)
{
    char text[kMessageSize];
    if (!DirectoryMessage(text, path, tail))
        return 0;
    return IsUnattended() ? IDYES : MessageBoxA(owner, text, kSetupCaption, style);
}

static void ShowInvalidPath(HWND owner, const char* path)
{
    AskAboutDirectory(owner, path, kInvalidPathTail, MB_OK | MB_ICONWARNING);
}

// work (kPathSize bytes) = the current drive's root, "D:\\"; false when the
// current directory is on no drive (a share).
static bool CurrentRoot(char* work)
{
    return GetFullPathNameA("\\", kPathSize, work, NULL) == 3;
}

// The path with a drive: as it is, or behind the current drive's root.
static bool WithDrive(const char* path, char* work)
{
    if (path[0] != '\0' && path[1] == ':')
        return CopyString(work, kPathSize, path);
    return CurrentRoot(work) && AppendString(work, kPathSize, path);
}

// Copies the next backslash-separated piece of `rest` into `piece` and
// returns where the search goes on; NULL when no piece is left. Empty pieces
// (from leading, doubled or trailing backslashes) are skipped; a trail byte
// 0x5C is part of its character, not a separator.
static const char* NextPiece(const char* rest, char* piece)
{
    while (*rest == '\\')
        ++rest;
    if (*rest == '\0')
        return NULL;
    const char* end = rest;
    while (*end != '\0' && *end != '\\')
        end = CharNextA(end);
    int length = (int)(end - rest);
    if (length >= kPathSize)
        return NULL;
    CopyMemory(piece, rest, length);
    piece[length] = '\0';
    return end;
}

// A UNC path: "\\server\share...".
static bool IsUncPath(const char* path)
{
    return path[0] == '\\' && path[1] == '\\';
}

// The end of the "\\server\share" that a UNC path starts with; NULL when
// either is missing. Neither can be created, only the levels below them.
static const char* UncRootEnd(const char* path)
{
    const char* end = path + 2;
    for (int level = 0; level < 2; ++level) {
        const char* start = end;
        while (*end != '\0' && *end != '\\')
            end = CharNextA(end);
        if (end == start)
            return NULL;
        if (level == 0 && *end++ != '\\')
            return NULL;
    }
    return end;
}

// work = the path with its root in front: a drive path as it is, a UNC path
// as it is, or any other path behind the current drive's root. built = that
// root, which is not created. Returns where the levels begin in `work`.
static const char* SplitRoot(const char* path, char* work, char* built)
{
    if (IsUncPath(path)) {
        const char* end = UncRootEnd(path);
        if (end == NULL || !CopyString(work, kPathSize, path))
            return NULL;
        int length = (int)(end - path);
        CopyMemory(built, path, length);
        built[length] = '\0';
        return work + length;
    }
    if (!WithDrive(path, work))
        return NULL;  // no room for the drive in front: the level can't be named
    built[0] = work[0];
    built[1] = work[1];
    built[2] = '\\';
    built[3] = '\0';
    return work + 2;
}

int WINAPI CreateDirectoryPath(const char* path)
{
    char work[kPathSize];
    char built[kPathSize];
    const char* levels = SplitRoot(path, work, built);
    if (levels == NULL)
        return 1;
    char piece[kPathSize];
    for (const char* rest = NextPiece(levels, piece); rest != NULL;
         rest = NextPiece(rest, piece)) {
        if (!EnsureTrailingSeparator(built) || !AppendString(built, kPathSize, piece))
            return 1;
        // Something already there, a file included, counts as the level; a
        // file makes the level below it fail.
        if (!PathExists(built) && !CreateDirectoryA(built, NULL))
            return 1;
    }
    return 0;
}

bool WINAPI ConfirmCreateDirectory(HWND owner, const char* path)
{
    if (AskAboutDirectory(owner, path, kCreateQuestionTail, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    // A path made of nothing but a share's root has no level to create: it
    // must exist all the same.
    if (CreateDirectoryPath(path) == 0 && IsExistingDirectory(path))
        return true;
    ShowInvalidPath(owner, path);
    return false;
}

// The edit's text: at most 255 characters, whatever was typed.
static void TypedPath(HWND dialog, char* text)
{
    text[0] = '\0';
    GetDlgItemTextA(dialog, IDC_SYSDATAPATH_EDIT, text, kPathSize);
}

static void FocusPathEdit(HWND dialog)
{
    SetFocus(GetDlgItem(dialog, IDC_SYSDATAPATH_EDIT));
}

// One level of a typed path, made into the name Windows gives it: trailing
// dots and blanks go, as they would when the directory is created. False
// when nothing is left ("." and ".." included).
static bool CleanLevel(char* piece)
{
    int length = DirectoryNameLength(piece);
    piece[length] = '\0';
    return length > 0;
}

// The root of a typed path: a drive letter, colon and backslash; a share
// ("\\server\share"); or a single backslash, the current drive's root, which
// is recorded as the full path it names: a later setup, started from another
// drive, must find the same directory. Copied into `clean`; returns where the
// levels begin, NULL when there is no such root.
static const char* CleanRoot(const char* typed, char* clean)
{
    if (IsUncPath(typed)) {
        const char* end = UncRootEnd(typed);
        if (end == NULL || !IsAbsolutePath(typed))
            return NULL;
        char server[kPathSize];
        char share[kPathSize];
        NextPiece(NextPiece(typed, server), share);
        if (!CleanLevel(server) || !CleanLevel(share))
            return NULL;
        if (!ConcatStrings(clean, kPathSize, "\\\\", server, "\\") ||
            !AppendString(clean, kPathSize, share))
            return NULL;
        return end;
    }
    if (typed[0] == '\\')
        return CurrentRoot(clean) ? typed + 1 : NULL;
    if (typed[0] != '\0' && typed[1] == ':' && IsAbsolutePath(typed)) {
        char root[4] = {typed[0], ':', '\\', '\0'};
        CopyString(clean, kPathSize, root);
        return typed + 3;
    }
    return NULL;
}

// clean (kPathSize bytes) = the typed path as it will be created and
// recorded: forward slashes become backslashes, doubled backslashes single,
// and each level the name Windows gives it; a trailing backslash stays.
// False when the text is no full path or one of its levels can't be a
// directory's name: the person is asked to type another.
bool WINAPI CleanTypedPath(const char* typed, char* clean)
{
    char text[kPathSize];
    if (!CopyString(text, sizeof text, typed))
        return false;
    for (char* p = text; *p; p = CharNextA(p))
        if (*p == '/')
            *p = '\\';  // '/' is never a trail byte
    const char* levels = CleanRoot(text, clean);
    if (levels == NULL)
        return false;
    bool any = false;
    char piece[kPathSize];
    for (const char* rest = NextPiece(levels, piece); rest != NULL;
         rest = NextPiece(rest, piece)) {
        if (!CleanLevel(piece) || !EnsureTrailingSeparator(clean) ||
            !AppendString(clean, kPathSize, piece))
            return false;
        any = true;
    }
    if (any && EndsWithSeparator(text) && !EnsureTrailingSeparator(clean))
        return false;
    // What the hand-off and the settings file take back: every level a
    // directory's name, and no longer than TKW.INI can record, so that the
    // data never move where TKW.INI can't name them.
    return IsRecordablePath(clean);
}

static void InitDialog(HWND dialog, const char* installDir)
{
    SetWindowLongA(dialog, DWL_USER, (LONG)(LONG_PTR)installDir);
    // Also a value no step can use, as it is recorded: the person sees what
    // the installation says and may correct it.
    char text[kPathSize];
    RecordedSystemDataPath(installDir, text);
    SetDlgItemTextA(dialog, IDC_SYSDATAPATH_EDIT, text);
    FocusPathEdit(dialog);
}

bool WINAPI CheckTypedPath(HWND owner, const char* typed, char* path)
{
    if (!CleanTypedPath(typed, path)) {
        ShowInvalidPath(owner, typed);
        return false;
    }
    return PathExists(path) || ConfirmCreateDirectory(owner, path);
}

// OK: the typed path is recorded once it exists, being created on request,
// in the form in which it exists.
static void AcceptTypedPath(HWND dialog)
{
    // Only the first 255 characters of a longer text count: the person is
    // asked about, and gets, exactly the directory they name.
    char text[kPathSize];
    TypedPath(dialog, text);
    char path[kPathSize];
    if (!CheckTypedPath(dialog, text, path)) {
        FocusPathEdit(dialog);
        return;
    }
    WriteHandOff(path);
    EndDialog(dialog, 0);
}

// Cancel: what the installation already records, as a No to the question.
static void KeepRecordedPath(HWND dialog)
{
    const char* installDir = (const char*)(LONG_PTR)GetWindowLongA(dialog, DWL_USER);
    char text[kPathSize];
    if (!RecordedSystemDataPath(installDir, text))
        text[0] = '\0';  // kept as it is recorded: no path to carry
    WriteHandOff(text);
    EndDialog(dialog, 0);
}

static void BrowseFromTypedPath(HWND dialog)
{
    char folder[kPathSize];
    TypedPath(dialog, folder);
    BrowseForDirectory(dialog, folder, kBrowserTitle);
    SetDlgItemTextA(dialog, IDC_SYSDATAPATH_EDIT, folder);
}

BOOL WINAPI SysDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        InitDialog(dialog, (const char*)lParam);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    // Only commands with notification code 0 act: clicks, Enter, Esc and
    // Close; the edit's own notifications do not.
    switch (wParam) {
    case IDOK:
        AcceptTypedPath(dialog);
        break;
    case IDCANCEL:
        KeepRecordedPath(dialog);
        break;
    case IDC_BROWSE:
        BrowseFromTypedPath(dialog);
        break;
    default:
        break;
    }
    return FALSE;
}
