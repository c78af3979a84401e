// The folder browser: the Open dialog adapted by "FINDDIR" and OFNHookProc,
// driven as a real window.
#include "selection_test.h"

#include <algorithm>
#include <cstring>

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>

namespace selection_testing {
namespace {

// Each test drives the real folder browser through scripted steps on its window and checks the
// folder it leaves in the caller's buffer and in g_pathBuffer.
class Browser : public SelectionTest {
protected:
    // What the browser showed when it had settled after opening.
    struct Seen {
        std::string title, folderField, okText, fileName;
        bool folderFieldEnabled = true;
        bool fileNameVisible = true, fileTypesVisible = true;
        bool fileNameLabelVisible = true, fileTypesLabelVisible = true;
        RECT rect = {};
        bool topmost = true;
    };

    // The hook's template is a child dialog of the Open dialog, and it is found as the child that
    // holds the folder field.
    static HWND HookDialog(HWND browser)
    {
        for (HWND child = GetWindow(browser, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (GetDlgItem(child, IDC_FOLDER_FIELD) != NULL)
                return child;
        return NULL;
    }

    // The snapshot is taken inside a step, while the window still exists. After Browse returns,
    // only the result is left.
    static Seen Look(HWND browser)
    {
        Seen seen;
        HWND hook = HookDialog(browser);
        seen.title = WindowText(browser);
        seen.folderField = ItemText(hook, IDC_FOLDER_FIELD);
        seen.folderFieldEnabled = IsWindowEnabled(GetDlgItem(hook, IDC_FOLDER_FIELD));
        seen.okText = ItemText(browser, IDOK);
        seen.fileName = ItemText(browser, edt1);
        seen.fileNameVisible = IsWindowVisible(GetDlgItem(browser, edt1));
        seen.fileTypesVisible = IsWindowVisible(GetDlgItem(browser, cmb1));
        seen.fileNameLabelVisible = IsWindowVisible(GetDlgItem(browser, stc3));
        seen.fileTypesLabelVisible = IsWindowVisible(GetDlgItem(browser, stc2));
        GetWindowRect(browser, &seen.rect);
        seen.topmost = (GetWindowLongA(browser, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        return seen;
    }

    // Runs BrowseForDirectory from `start` with the given browser steps;
    // returns the folder as the browser left it.
    std::string Browse(const std::string& start, std::vector<DialogScript::Step> steps)
    {
        // Each step runs in turn on the window with this caption. BrowseForDirectory does not
        // return until a step closes that window.
        script.On(kBrowserCaption, steps);
        char folder[kPathSize];
        // The caller's buffer holds the start folder going in and the chosen folder coming out.
        lstrcpyA(folder, start.c_str());
        BrowseForDirectory(owner, folder, kBrowserCaption);
        // A step left unused, or a window nothing was scripted for, fails the test even when the
        // result is right.
        EXPECT_EQ(script.Remaining(kBrowserCaption), 0u);
        EXPECT_EQ(script.unexpected, std::vector<std::string>());
        return folder;
    }
};

TEST_F(Browser, OpensInTheStartFolderAdaptedAsAFolderBrowser)
{
    std::string data = Join(d, "DATA");
    MakeDirs(data);
    // This is preset so the test can see that OK replaces it with the folder shown.
    lstrcpyA(g_pathBuffer, "C:\\APP");
    Seen seen;
    // The start folder has a trailing backslash, yet the folder field shows it without one.
    std::string result = Browse(data + "\\", {[&](HWND browser) {
                                   seen = Look(browser);
                                   PostClick(browser, IDOK);
                               }});
    EXPECT_EQ(seen.title, "Find Directory");
    EXPECT_EQ(seen.folderField, data);
    EXPECT_FALSE(seen.folderFieldEnabled);
    EXPECT_EQ(seen.okText, "OK");
    // The hidden file name "a.a" is left in place, and the hidden controls are not shown.
    EXPECT_EQ(seen.fileName, "a.a");
    EXPECT_FALSE(seen.fileNameVisible);
    EXPECT_FALSE(seen.fileTypesVisible);
    EXPECT_FALSE(seen.fileNameLabelVisible);
    EXPECT_FALSE(seen.fileTypesLabelVisible);
    EXPECT_EQ(seen.rect.left, 100);
    EXPECT_EQ(seen.rect.top, 140);
    EXPECT_FALSE(seen.topmost);
    EXPECT_EQ(result, data);
    EXPECT_STREQ(g_pathBuffer, data.c_str());
}

TEST_F(Browser, OkRecordsTheFolderNavigatedTo)
{
    std::string data = Join(d, "DATA"), shared = Join(c, "SHARED");
    MakeDirs(data);
    MakeDirs(shared);
    std::string fieldAfterNavigating, boxAfterNavigating;
    // After GoTo the folder field already shows the new folder, before OK is clicked.
    std::string result = Browse(data, {GoTo(shared), [&](HWND browser) {
                                           fieldAfterNavigating =
                                               ItemText(HookDialog(browser), IDC_FOLDER_FIELD);
                                           AcceptFolder()(browser);
                                       }});
    EXPECT_EQ(fieldAfterNavigating, shared);
    EXPECT_EQ(result, shared);
    EXPECT_STREQ(g_pathBuffer, shared.c_str());
}

TEST_F(Browser, CancelBringsBackWhatThePathBufferHeld)
{
    // The installation directory that GetSysDataPath put there, or the
    // folder of an earlier Browse; never the text the browser started from.
    std::string data = Join(d, "DATA"), other = Join(d, "OTHER"), shared = Join(c, "SHARED");
    MakeDirs(data);
    MakeDirs(other);
    MakeDirs(shared);
    lstrcpyA(g_pathBuffer, "C:\\APP");
    // Cancel returns what g_pathBuffer held, not the folder the browse started from.
    EXPECT_EQ(Browse(other, {Click(IDCANCEL)}), "C:\\APP");
    EXPECT_STREQ(g_pathBuffer, "C:\\APP");

    std::string accepted = Browse(data, {GoTo(shared), AcceptFolder()});
    EXPECT_EQ(accepted, shared);
    // After an accepted browse, g_pathBuffer holds that folder, so a later Cancel returns it.
    EXPECT_EQ(Browse(other, {Click(IDCANCEL)}), shared);
}

TEST_F(Browser, LeavesTheProcesssCurrentDirectoryAsItWas)
{
    // The host's relative paths, and a typed "\DATA" (the current drive's
    // root), mean after the browser what they meant before it.
    std::string data = Join(d, "DATA"), shared = Join(c, "SHARED");
    MakeDirs(data);
    MakeDirs(shared);
    char before[MAX_PATH];
    ASSERT_NE(GetCurrentDirectoryA(MAX_PATH, before), 0u);
    // The current directory is checked after both endings, since Cancel and OK could each leave it
    // changed.
    for (bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "OK" : "Cancel");
        Browse(data, {GoTo(shared), accept ? AcceptFolder() : Click(IDCANCEL)});
        char after[MAX_PATH];
        ASSERT_NE(GetCurrentDirectoryA(MAX_PATH, after), 0u);
        EXPECT_STREQ(after, before);
    }
}

TEST_F(Browser, StartsInTheFolderWithOrWithoutItsBackslash)
{
    std::string data = Join(d, "DATA");
    MakeDirs(data);
    // A drive root keeps its backslash, while any other folder is shown without one.
    for (std::string start : {data, data + "\\", std::string("D:\\")}) {
        std::string expected = start == "D:\\" ? "D:\\" : data;
        std::string field;
        Browse(start, {[&](HWND browser) {
                   field = ItemText(HookDialog(browser), IDC_FOLDER_FIELD);
                   PostClick(browser, IDOK);
               }});
        EXPECT_EQ(field, expected) << "from " << start;
        EXPECT_STREQ(g_pathBuffer, expected.c_str()) << "from " << start;
    }
}

TEST_F(Browser, OpensInTheNearestFolderThatExistsNeverInTheCurrentDirectory)
{
    // The Open dialog itself falls back to the process's current directory
    // for a folder that is not there: a fresh installation's directory, a
    // typo, a drive that is gone. Here that directory is one the browser
    // must never show.
    std::string data = Join(d, "DATA"), current = Join(c, "DOWNLOADS");
    MakeDirs(data);
    MakeDirs(current);
    WriteFileBytes(Join(data, "x.dat"), "x");
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, sizeof windows);
    // The first three characters of the Windows directory, for example "C:\", are the drive root
    // that every case without a usable full path falls back to.
    std::string systemRoot = std::string(windows, 3);
    struct Case {
        std::string start, opens;
    } cases[] = {
        {Join(data, "NEW"), data},                   // one level not there yet
        {Join(data, "NEW\\SUB\\"), data},          // several, with a backslash
        {Join(data, "x.dat"), data},                 // a file: its folder
        {"D:\\NO SUCH LEVEL", "D:\\"},                // up to the drive's root
        {"Q:\\DATA", systemRoot},                    // no such drive
        {"", systemRoot},                            // nothing typed
        {"relative\\DATA", systemRoot},              // no full path
        {"\\DATA", systemRoot},                       // the current drive's root
        {"C:", systemRoot},                          // the current directory on C:
    };
    char previous[MAX_PATH];
    GetCurrentDirectoryA(sizeof previous, previous);
    // The current directory is set to a real folder, so a fallback to it would show up as
    // DOWNLOADS.
    SetCurrentDirectoryA(current.c_str());
    for (const Case& one : cases) {
        // Reset for each case, so no case's result comes from the one before.
        lstrcpyA(g_pathBuffer, "C:\\APP");
        std::string field = "<not seen>";
        std::string result = Browse(one.start, {[&](HWND browser) {
                                                    field = ItemText(HookDialog(browser),
                                                                     IDC_FOLDER_FIELD);
                                                    PostClick(browser, IDOK);
                                                }});
        EXPECT_EQ(field, one.opens) << "from \"" << one.start << "\"";
        EXPECT_EQ(result, one.opens) << "from \"" << one.start << "\"";
    }
    // Put back, so later tests see the same current directory as before.
    SetCurrentDirectoryA(previous);
}

// The file list view sits inside the Open dialog's shell view window.
static HWND FileList(HWND browser)
{
    HWND view = FindWindowExA(browser, NULL, "SHELLDLL_DefView", NULL);
    return FindWindowExA(view, NULL, WC_LISTVIEWA, NULL);
}

TEST_F(Browser, SelectingAFileKeepsShowingAndRecordsItsFolder)
{
    std::string data = Join(d, "DATA");
    MakeDirs(data);
    WriteFileBytes(Join(data, "x.dat"), "x");
    std::string field, fileName;
    std::string result = Browse(data, {[&](HWND browser) {
                                           LVITEMA item = {};
                                           // Marking the only item selected and focused makes the
                                           // dialog put its name in the file name edit, as the
                                           // first check confirms.
                                           item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
                                           SendMessageA(FileList(browser), LVM_SETITEMSTATE, 0,
                                                        (LPARAM)&item);
                                       },
                                       [&](HWND browser) {
                                           field = ItemText(HookDialog(browser), IDC_FOLDER_FIELD);
                                           fileName = ItemText(browser, edt1);
                                           PostClick(browser, IDOK);
                                       }});
    EXPECT_EQ(fileName, "x.dat");  // the selection did change
    EXPECT_EQ(field, data);
    EXPECT_EQ(result, data);
}

TEST_F(Browser, TheComputerViewLeavesTheFolderFieldEmptyAndThePathBufferAlone)
{
    // Up from a drive root is the computer view: a folder with no
    // directory path.
    lstrcpyA(g_pathBuffer, "C:\\APP");
    std::string field = "<not seen>";
    std::string result = Browse("D:\\", {[&](HWND browser) {
                                             PostMessageA(browser, WM_COMMAND, 0xA001, 0);  // Up
                                         },
                                         [&](HWND browser) {
                                             field = ItemText(HookDialog(browser), IDC_FOLDER_FIELD);
                                             PostClick(browser, IDOK);  // accepts, as a.a is there
                                         }});
    // With no directory path, the field is emptied, and OK leaves g_pathBuffer as it was.
    EXPECT_EQ(field, "");
    EXPECT_EQ(result, "C:\\APP");
    EXPECT_STREQ(g_pathBuffer, "C:\\APP");
}

TEST_F(Browser, DescriptionOfTheOpenDialog)
{
    char fileName[kPathSize] = {};
    const char* initialDir = "D:\\DATA\\";
    const char* title = "Find Directory";
    OPENFILENAMEA dialog;
    // The structure is filled with a pattern first, so any field DescribeFolderBrowser did not
    // write would fail its check.
    FillMemory(&dialog, sizeof dialog, 0xA5);
    DescribeFolderBrowser(&dialog, owner, initialDir, fileName, title);
    EXPECT_EQ(dialog.lStructSize, 76u);
    EXPECT_EQ(dialog.hwndOwner, owner);
    EXPECT_EQ(dialog.hInstance, g_module);
    EXPECT_EQ(dialog.lpstrFilter, nullptr);
    EXPECT_EQ(dialog.lpstrCustomFilter, nullptr);
    EXPECT_EQ(dialog.nMaxCustFilter, 0u);
    EXPECT_EQ(dialog.nFilterIndex, 0u);
    EXPECT_EQ(dialog.lpstrFile, fileName);
    EXPECT_EQ(dialog.nMaxFile, 256u);
    EXPECT_EQ(dialog.lpstrFileTitle, nullptr);
    EXPECT_EQ(dialog.nMaxFileTitle, 0u);
    EXPECT_EQ(dialog.lpstrInitialDir, initialDir);
    EXPECT_EQ(dialog.lpstrTitle, title);
    EXPECT_EQ(dialog.Flags, 0x0008006Cu);
    EXPECT_EQ(dialog.nFileOffset, 0);
    EXPECT_EQ(dialog.nFileExtension, 0);
    EXPECT_EQ(dialog.lpstrDefExt, nullptr);
    EXPECT_EQ(dialog.lCustData, 0);
    EXPECT_EQ((void*)dialog.lpfnHook, (void*)OFNHookProc);
    EXPECT_STREQ(dialog.lpTemplateName, "FINDDIR");
}

// A stand-in for the Open dialog that answers CDM_GETFOLDERPATH as told, so
// that the hook meets the answers a real one gives only in rare folders.
struct FolderAnswer {
    const char* name;
    // The text is copied byte for byte with no terminator added, so an answer without its own NUL
    // leaves an unterminated buffer.
    std::string text;   // what it writes into the hook's buffer (at most wParam bytes)
    LRESULT result;     // what it reports
    bool accepted;      // a complete directory path
};
// The answer the fake gives. While this is null, the fake window handles messages with the default
// window procedure.
static const FolderAnswer* g_answer = NULL;
// The size the hook offered in its latest query, kept for the check after each call.
static WPARAM g_offered = 0;

static LRESULT CALLBACK FakeBrowserProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == CDM_GETFOLDERPATH && g_answer != NULL) {
        g_offered = wParam;
        // At most the offered number of bytes is written, just as the real dialog fills the hook's
        // buffer.
        size_t bytes = std::min(g_answer->text.size(), (size_t)wParam);
        memcpy((char*)lParam, g_answer->text.data(), bytes);
        return g_answer->result;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

static INT_PTR CALLBACK PassiveDialogProc(HWND, UINT, WPARAM, LPARAM)
{
    // It handles nothing, so the template's controls exist without any dialog code behind them.
    return FALSE;
}

TEST_F(Browser, HookTakesOnlyACompleteDirectoryPathFromTheOpenDialog)
{
    std::string data = Join(d, "DATA");
    MakeDirs(data);
    // The path is "C:\" plus 297 characters, for 300 in all. That is longer than the buffer the
    // hook offers.
    std::string longPath = "C:\\" + std::string(297, 'x');  // 300 characters
    const FolderAnswer answers[] = {
        {"a directory", data + '\0', (LRESULT)data.size() + 1, true},
        // Double-byte names: a size counted in characters is smaller.
        {"a size in characters", data + '\0', (LRESULT)data.size() - 3, true},
        {"failure", "", 0, false},
        {"negative result", "", -1, false},
        {"longer than offered, cut", longPath.substr(0, 255) + '\0', 301, false},
        {"longer than offered, not terminated", longPath, 301, false},
        {"a size that fits, text not ended", longPath, 200, false},
        {"a virtual folder", std::string("::{20D04FE0-3AEA-1069-A2D8-08002B30309D}") + '\0', 41,
         false},
        {"a file", Join(data, "x.dat") + '\0', (LRESULT)Join(data, "x.dat").size() + 1, false},
    };
    WriteFileBytes(Join(data, "x.dat"), "x");

    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = FakeBrowserProc;
    windowClass.lpszClassName = "FakeOpenDialog";
    RegisterClassA(&windowClass);
    HWND browser = CreateWindowExA(0, "FakeOpenDialog", "", WS_POPUP, 0, 0, 400, 300, NULL, NULL,
                                   NULL, NULL);
    // The fake window is the parent, so the hook's folder query reaches FakeBrowserProc.
    HWND hook = CreateDialogParamA(g_module, FIND_DIRECTORY_TEMPLATE, browser, PassiveDialogProc, 0);
    ASSERT_NE(hook, (HWND)NULL);
    for (const FolderAnswer& answer : answers) {
        g_answer = &answer;
        lstrcpyA(g_pathBuffer, "C:\\APP");
        // The field starts as "before", so a rejected answer shows up as an emptied field rather
        // than a stale one.
        SetDlgItemTextA(hook, IDC_FOLDER_FIELD, "before");
        OFNOTIFYA notify = {};
        notify.hdr.hwndFrom = browser;
        notify.hdr.code = CDN_FOLDERCHANGE;
        // CDN_FOLDERCHANGE makes the hook query the folder and show it in the field, or empty the
        // field if the answer is not a complete directory path.
        EXPECT_EQ(OFNHookProc(hook, WM_NOTIFY, 0, (LPARAM)&notify), 0u);
        EXPECT_EQ(g_offered, (WPARAM)kPathSize);
        EXPECT_EQ(ItemText(hook, IDC_FOLDER_FIELD), answer.accepted ? data : "") << answer.name;
        notify.hdr.code = CDN_FILEOK;
        // CDN_FILEOK changes g_pathBuffer only for an accepted answer. Every other answer leaves
        // "C:\APP".
        EXPECT_EQ(OFNHookProc(hook, WM_NOTIFY, 0, (LPARAM)&notify), 0u);
        EXPECT_EQ(std::string(g_pathBuffer), answer.accepted ? data : "C:\\APP") << answer.name;
    }
    // Cleared so the static pointer does not outlive the answers array on this test's stack.
    g_answer = NULL;
    DestroyWindow(browser);
    UnregisterClassA("FakeOpenDialog", NULL);
}

}  // namespace
}  // namespace selection_testing
