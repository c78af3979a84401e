#pragma once
// Shared by the selection tests: a scratch installation on C: and D:, an
// isolated temporary directory for the hand-off file, an owner window like
// the host's, and the Choose System Data Path dialog run as GetSysDataPath
// runs it.
#include <gtest/gtest.h>

#include <string>

#include "entry/exports.h"
#include "module/module_state.h"
#include "resources/resource_ids.h"
#include "selection/selection.h"
#include "support/messages.h"
#include "support/test_support.h"
#include "support/window_driver.h"

#include <dlgs.h>

namespace selection_testing {

using namespace testing_support;

const char kChooseCaption[] = "Choose System Data Path";
const char kBrowserCaption[] = "Find Directory";


// A settings file in `dir` recording `systemDataPath` (none when empty).
inline void WriteSettingsFile(const std::string& dir, const std::string& systemDataPath)
{
    std::string ini = "[TKWin]\r\n";
    if (!systemDataPath.empty())
        ini += "System Data Path=" + systemDataPath + "\r\n";
    WriteFileBytes(Join(dir, "TKW.INI"), ini);
}

class SelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        temp = IsolateTemp();
        c = ScratchDir('C');
        d = ScratchDir('D');
        g_pathBuffer[0] = '\0';
        script.Attach(driver);
        owner = CreateWindowExA(0, "STATIC", "Host", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL,
                                NULL);
    }
    void TearDown() override { DestroyWindow(owner); }

    // The hand-off file's first line with its line end (the choice), or
    // "<missing>"; the installation it belongs to follows on the next line.
    std::string HandOff() const { return HandOffLine(0); }
    std::string HandOffLine(int index) const
    {
        std::string bytes = ReadFileBytes(HandOffPath());
        size_t start = 0;
        for (int i = 0; i < index; ++i) {
            size_t lineEnd = bytes.find("\r\n", start);
            if (lineEnd == std::string::npos)
                return "<no line " + std::to_string(index) + ">";
            start = lineEnd + 2;
        }
        size_t end = bytes.find("\r\n", start);
        return end == std::string::npos ? bytes : bytes.substr(start, end + 2 - start);
    }

    // The dialog as GetSysDataPath opens it, for `installDir`.
    INT_PTR RunDialog(const std::string& installDir)
    {
        char host[257];
        lstrcpyA(host, installDir.c_str());
        return DialogBoxParamA(g_module, MAKEINTRESOURCEA(IDD_CHOOSE_SYSDATAPATH), owner,
                               (DLGPROC)SysDlgProc, (LPARAM)host);
    }

    std::string temp, c, d;
    HWND owner = NULL;
    WindowDriver driver;
    DialogScript script;
};

// Dialog steps.
inline DialogScript::Step Type(const std::string& text, int button)
{
    return [text, button](HWND dialog) {
        SetDlgItemTextA(dialog, IDC_SYSDATAPATH_EDIT, text.c_str());
        PostClick(dialog, button);
    };
}
inline DialogScript::Step Click(int button)
{
    return [button](HWND dialog) { PostClick(dialog, button); };
}

// Browser steps. The tests open a folder through the hidden file-name box
// and the OK button, which the Open dialog takes as "go there"; the next
// step puts the dummy name back, as it stays there when a person opens
// folders in the list, and presses OK.
inline DialogScript::Step GoTo(const std::string& folder)
{
    return [folder](HWND browser) {
        SetDlgItemTextA(browser, edt1, folder.c_str());
        PostClick(browser, IDOK);
    };
}
inline DialogScript::Step AcceptFolder()
{
    return [](HWND browser) {
        SetDlgItemTextA(browser, edt1, "a.a");
        PostClick(browser, IDOK);
    };
}

}  // namespace selection_testing
