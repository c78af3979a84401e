// The folder browser: the Open dialog adapted by "FINDDIR" and OFNHookProc,
// driven as a real window.
#include "selection_test.h"

#include <dlgs.h>

namespace selection_testing {
namespace {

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

    static HWND HookDialog(HWND browser)
    {
        for (HWND child = GetWindow(browser, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (GetDlgItem(child, IDC_FOLDER_FIELD) != NULL)
                return child;
        return NULL;
    }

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
        script.On(kBrowserCaption, steps);
        char folder[kPathSize];
        lstrcpyA(folder, start.c_str());
        BrowseForDirectory(owner, folder, kBrowserCaption);
        EXPECT_EQ(script.Remaining(kBrowserCaption), 0u);
        return folder;
    }
};

TEST_F(Browser, OpensInTheStartFolderAdaptedAsAFolderBrowser)
{
    std::string data = Join(d, "DATA");
    MakeDirs(data);
    lstrcpyA(g_pathBuffer, "C:\\APP");
    Seen seen;
    std::string result = Browse(data + "\\", {[&](HWND browser) {
                                   seen = Look(browser);
                                   PostClick(browser, IDOK);
                               }});
    EXPECT_EQ(seen.title, "Find Directory");
    EXPECT_EQ(seen.folderField, data);
    EXPECT_FALSE(seen.folderFieldEnabled);
    EXPECT_EQ(seen.okText, "OK");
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

}  // namespace
}  // namespace selection_testing
