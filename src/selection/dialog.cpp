// The Choose System Data Path dialog: the person installing types or browses
// for a directory; a missing one is created, with every missing level, on
// request. OK and Cancel each record a path in the hand-off file and close.
#include "module/module_state.h"
#include "paths/paths.h"
#include "resources/resource_ids.h"
#include "selection/selection.h"

static const char kSetupCaption[] = "Setup";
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
    return CopyString(text, kMessageSize, kDirectoryIntro) &&
           AppendString(text, kMessageSize, path) && AppendString(text, kMessageSize, tail);
}

// Answer of a box about `path` owned by `owner`; 0 when it can't be shown.
static int AskAboutDirectory(HWND owner, const char* path, const char* tail, UINT style)
{
    char text[kMessageSize];
    if (!DirectoryMessage(text, path, tail))
        return 0;
    return MessageBoxA(owner, text, kSetupCaption, style);
}

static void ShowInvalidPath(HWND owner, const char* path)
{
    AskAboutDirectory(owner, path, kInvalidPathTail, MB_OK | MB_ICONWARNING);
}

// The drive letter of the process's current directory; '@' (drive number
// 0) when it has none, as for a UNC current directory.
static char CurrentDriveLetter()
{
    char current[MAX_PATH];
    DWORD length = GetCurrentDirectoryA(sizeof current, current);
    if (length == 0 || length >= sizeof current || current[1] != ':')
        return '@';
    return (char)(DWORD_PTR)CharUpperA((LPSTR)(DWORD_PTR)(BYTE)current[0]);
}

// The path with a drive: as it is, or behind the current drive's root.
static bool WithDrive(const char* path, char* work)
{
    if (path[0] != '\0' && path[1] == ':')
        return CopyString(work, kPathSize, path);
    char root[4] = {CurrentDriveLetter(), ':', '\\', '\0'};
    return CopyString(work, kPathSize, root) && AppendString(work, kPathSize, path);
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

int CreateDirectoryPath(const char* path)
{
    char work[kPathSize];
    if (!WithDrive(path, work))
        return 1;  // no room for the drive in front: the level can't be named
    char built[kPathSize] = {work[0], work[1], '\\', '\0'};
    char piece[kPathSize];
    for (const char* rest = NextPiece(work + 2, piece); rest != NULL;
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

bool ConfirmCreateDirectory(HWND owner, const char* path)
{
    if (AskAboutDirectory(owner, path, kCreateQuestionTail, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    if (CreateDirectoryPath(path) == 0)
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

// A drive and colon, or a leading backslash.
static bool HasFullPathForm(const char* text)
{
    return text[0] == '\\' || (text[0] != '\0' && text[1] == ':');
}

static void InitDialog(HWND dialog, const char* installDir)
{
    SetWindowLongA(dialog, DWL_USER, (LONG)(LONG_PTR)installDir);
    char text[kPathSize];
    RecordedSystemDataPath(installDir, text);
    SetDlgItemTextA(dialog, IDC_SYSDATAPATH_EDIT, text);
    FocusPathEdit(dialog);
}

// OK: the typed path is recorded once it exists, being created on request.
static void AcceptTypedPath(HWND dialog)
{
    char text[kPathSize];
    TypedPath(dialog, text);
    if (!HasFullPathForm(text)) {
        ShowInvalidPath(dialog, text);
        FocusPathEdit(dialog);
        return;
    }
    if (!PathExists(text) && !ConfirmCreateDirectory(dialog, text)) {
        FocusPathEdit(dialog);
        return;
    }
    WriteHandOff(text);
    EndDialog(dialog, 0);
}

// Cancel: what the installation already records, as a No to the question.
static void KeepRecordedPath(HWND dialog)
{
    const char* installDir = (const char*)(LONG_PTR)GetWindowLongA(dialog, DWL_USER);
    char text[kPathSize];
    RecordedSystemDataPath(installDir, text);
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
