// The folder browser behind the Browse button: the platform's Explorer-style
// Open dialog with a custom area ("FINDDIR") and a hook that hides the file
// controls, shows the viewed folder in a read-only Folder field and, on OK,
// hands that folder to the path buffer.
#include "module/module_state.h"

#include <dlgs.h>

#include "paths/path_checks.h"
#include "paths/paths.h"
#include "resources/resource_ids.h"
#include "selection/selection.h"

// The file name the hidden file-name box holds, so that OK always has a
// "file" to accept; no file of that name needs to exist.
static const char kDummyFileName[] = "a.a";

// The standard controls that have no use when a folder is chosen: the file
// types and the file name, each with its label.
static const int kHiddenControls[] = {cmb1, stc2, edt1, stc3};

// The folder the Open dialog `browser` shows, into `folder` (kPathSize
// bytes). False, with an empty `folder`, when the view has no directory path
// that fits: a virtual folder (the computer view answers with a parsing name
// such as "::{...}", or fails), or a path of more than 255 characters.
static bool ViewedFolder(HWND browser, char* folder)
{
    // One byte beyond what the dialog may fill, so the text is terminated
    // whatever the dialog left there.
    char text[kPathSize + 1];
    text[0] = '\0';
    text[kPathSize] = '\0';
    LRESULT size = SendMessageA(browser, CDM_GETFOLDERPATH, kPathSize, (LPARAM)text);
    folder[0] = '\0';
    // The reported size counts characters on some systems and bytes on
    // others, so it only tells success from failure; the text itself must
    // have ended inside the buffer.
    if (size <= 1 || size > kPathSize || text[0] == '\0' || lstrlenA(text) >= kPathSize ||
        !IsExistingDirectory(text))
        return false;
    return CopyString(folder, kPathSize, text);
}

static void ShowViewedFolder(HWND hookDialog, HWND browser)
{
    char folder[kPathSize];
    ViewedFolder(browser, folder);
    SetDlgItemTextA(hookDialog, IDC_FOLDER_FIELD, folder);
}

static void AdaptBrowser(HWND hookDialog, HWND browser)
{
    for (int control : kHiddenControls)
        SendMessageA(browser, CDM_HIDECONTROL, control, 0);
    EnableWindow(GetDlgItem(hookDialog, IDC_FOLDER_FIELD), FALSE);
    SetDlgItemTextA(browser, IDOK, "OK");
}

static void StartBrowser(HWND hookDialog, HWND browser)
{
    SendMessageA(browser, CDM_SETCONTROLTEXT, edt1, (LPARAM)kDummyFileName);
    ShowViewedFolder(hookDialog, browser);
    SetWindowPos(browser, HWND_NOTOPMOST, 100, 140, 0, 0, SWP_NOSIZE);
}

// OK: the folder being viewed is the choice. A view without a directory path
// leaves the path buffer as it was.
static void AcceptViewedFolder(HWND browser)
{
    char folder[kPathSize];
    if (ViewedFolder(browser, folder))
        CopyString(g_pathBuffer, kPathSize, folder);
}

UINT WINAPI OFNHookProc(HWND hookDialog, UINT message, WPARAM, LPARAM lParam)
{
    HWND browser = GetParent(hookDialog);
    if (message == WM_INITDIALOG) {
        AdaptBrowser(hookDialog, browser);
        return 0;
    }
    if (message != WM_NOTIFY)
        return 0;
    const OFNOTIFYA* notify = (const OFNOTIFYA*)lParam;
    switch (notify->hdr.code) {
    case CDN_INITDONE:
        StartBrowser(hookDialog, browser);
        break;
    case CDN_SELCHANGE:
    case CDN_FOLDERCHANGE:
        ShowViewedFolder(hookDialog, browser);
        break;
    case CDN_FILEOK:
        AcceptViewedFolder(browser);
        break;
    default:
        break;
    }
    return 0;
}

void WINAPI DescribeFolderBrowser(OPENFILENAMEA* dialog, HWND owner, const char* initialDir,
                           char* fileName, const char* title)
{
    ZeroMemory(dialog, sizeof *dialog);
    dialog->lStructSize = OPENFILENAME_SIZE_VERSION_400A;  // 76: no Windows 2000 fields
    dialog->hwndOwner = owner;
    dialog->hInstance = g_module;
    dialog->lpstrFile = fileName;
    dialog->nMaxFile = kPathSize;
    dialog->lpstrInitialDir = initialDir;
    dialog->lpstrTitle = title;
    // The dialog makes each folder it shows the process's current directory;
    // it is put back as it was: the host's relative paths, and a typed
    // "\DATA" (the current drive's root), keep what they meant.
    dialog->Flags = OFN_EXPLORER | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK | OFN_HIDEREADONLY |
                    OFN_NOCHANGEDIR;
    dialog->lpfnHook = (LPOFNHOOKPROC)OFNHookProc;
    dialog->lpTemplateName = FIND_DIRECTORY_TEMPLATE;
}

// The folder the browser opens in: `folder` itself, else its nearest level
// that exists as a directory (a fresh installation's directory is not there
// yet), else the root of the Windows directory's drive (a drive that is not
// there, a text that is no full path). Never the process's current
// directory, which is where the Open dialog opens for a folder that does
// not exist: a setup started from a download folder would offer that one.
static void NearestExistingFolder(char* folder)
{
    while (IsAbsolutePath(folder) && !IsExistingDirectory(folder)) {
        char* separator = LastSeparator(folder);
        // A drive's level keeps its backslash ("C:" alone means the current
        // directory on that drive); a drive root that is not there ends it.
        char* cut = separator[-1] == ':' ? separator + 1 : separator;
        if (*cut == '\0')
            break;
        *cut = '\0';
    }
    if (!IsAbsolutePath(folder) || !IsExistingDirectory(folder)) {
        if (WindowsDirectory(folder))
            folder[3] = '\0';
    }
}

void WINAPI BrowseForDirectory(HWND owner, char* folder, const char* title)
{
    char titleCopy[kPathSize];
    if (!CopyString(titleCopy, sizeof titleCopy, title))
        titleCopy[0] = '\0';
    char fileName[kPathSize];
    ZeroMemory(fileName, sizeof fileName);

    // The initial directory always ends in a backslash, even a drive root's
    // (D:\ becomes D:\\). A 255-character folder has no room for it and is
    // offered as it is: the same folder, not a cut one.
    TrimTrailingSeparator(folder);
    NearestExistingFolder(folder);
    AppendString(folder, kPathSize, "\\");

    OPENFILENAMEA dialog;
    DescribeFolderBrowser(&dialog, owner, folder, fileName, titleCopy);
    GetOpenFileNameA(&dialog);

    // After OK the hook has put the accepted folder there; after Cancel it
    // still holds what it held before.
    CopyString(folder, kPathSize, g_pathBuffer);
}
