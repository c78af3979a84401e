// GetSysDataPath through the built INST32.dll, called as the setup host
// calls it, with the person installing played by the window driver.
#include <gtest/gtest.h>

#include <windows.h>

#include <dlgs.h>

#include "support/host.h"
#include "support/messages.h"
#include "support/test_support.h"
#include "support/window_driver.h"

using namespace testing_support;

namespace {

const char kChooseCaption[] = "Choose System Data Path";
const int kPathEdit = 2002, kBrowseButton = 2003;

class GetSysDataPathExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.loaded());
        IsolateTemp();
        install = Join(ScratchDir('C'), "APP");
        data = ScratchDir('D');
        MakeDirs(install);
        owner = CreateWindowExA(0, "STATIC", "Host", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL,
                                NULL);
        script.Attach(driver);
    }
    void TearDown() override { DestroyWindow(owner); }

    Host host;
    WindowDriver driver;
    DialogScript script;
    std::string install, data;
    HWND owner = NULL;
};

TEST_F(GetSysDataPathExport, ANewPathForAnInstallationKeepingItsDataAtHome)
{
    // An existing installation whose data live in its own directory, with
    // a SQL dialect table its users edited and a backup from an earlier
    // installation.
    WriteFileBytes(Join(install, "TKW.INI"), "[TKWin]\r\n");
    WriteFileBytes(Join(install, "reports.tbl"), "reports");
    WriteFileBytes(Join(install, "project.tkw"), "projects");
    WriteFileBytes(Join(install, "sqldial.tbl"), "edited");
    WriteFileBytes(Join(install, "sqldial.v62"), "older");
    std::string chosen = Join(data, "DATA\\V6");

    std::string shown;
    script.On(kChooseCaption, {[&](HWND dialog) {
                  shown = WindowText(GetDlgItem(dialog, kPathEdit));
                  SetDlgItemTextA(dialog, kPathEdit, chosen.c_str());
                  PostClick(dialog, IDOK);
              }});
    driver.AnswerBoxes({IDYES, IDYES});  // change the path; create it

    std::string dir = install;
    EXPECT_EQ(host.GetSysDataPath(dir, owner), 1);

    ASSERT_EQ(driver.boxes.size(), 2u);
    EXPECT_EQ(driver.boxes[0].text,
              ExistingInstallationQuestion(install));
    EXPECT_EQ(driver.boxes[0].style, (UINT)(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    EXPECT_EQ(driver.boxes[0].owner, owner);
    EXPECT_EQ(driver.boxes[1].text, CreateQuestionText(chosen));
    EXPECT_EQ(shown, install);
    EXPECT_EQ(dir, install + "\\");
    // The choice, then the installation it belongs to as the host named it.
    EXPECT_EQ(ReadFileBytes(HandOffPath()), chosen + "\r\n" + install + "\r\n");
    // The edited table became the backup, and the data were put out of the
    // host's copy's way in the installation's parking folder; they move to
    // the new path with the update.
    std::string parking = Join(install, "~INST32 parked data");
    EXPECT_EQ(ListDir(install), "tkw.ini ~inst32 parked data\\");
    EXPECT_EQ(ListDir(parking), "project.tkw reports.tbl sqldial.v62 ~m");
    EXPECT_EQ(ReadFileBytes(Join(parking, "sqldial.v62")), "edited");
    EXPECT_EQ(ListDir(chosen), "");
    EXPECT_TRUE(script.unexpected.empty());
}

TEST_F(GetSysDataPathExport, NoForAFreshDirectoryRecordsIt)
{
    driver.AnswerBoxes({IDNO});
    std::string dir = install + "\\";
    EXPECT_EQ(host.GetSysDataPath(dir, owner), 1);
    ASSERT_EQ(driver.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes[0].style, (UINT)(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(dir, install + "\\");
    EXPECT_EQ(ReadFileBytes(HandOffPath()), install + "\\\r\n" + install + "\\\r\n");
    EXPECT_TRUE(script.unexpected.empty());
}

TEST_F(GetSysDataPathExport, BrowseChoosesTheFolder)
{
    std::string shared = Join(data, "SHARED");
    MakeDirs(shared);
    std::string afterBrowse;
    script.On(kChooseCaption, {[](HWND dialog) { PostClick(dialog, kBrowseButton); },
                               [&](HWND dialog) {
                                   afterBrowse = WindowText(GetDlgItem(dialog, kPathEdit));
                                   PostClick(dialog, IDOK);
                               }});
    script.On("Find Directory", {[&](HWND browser) {
                                     SetDlgItemTextA(browser, edt1, shared.c_str());
                                     PostClick(browser, IDOK);  // go there
                                 },
                                 [](HWND browser) {
                                     SetDlgItemTextA(browser, edt1, "a.a");
                                     PostClick(browser, IDOK);  // accept it
                                 }});
    driver.AnswerBoxes({IDYES});
    std::string dir = install;
    EXPECT_EQ(host.GetSysDataPath(dir, owner), 1);
    EXPECT_EQ(afterBrowse, shared);
    EXPECT_EQ(ReadFileBytes(HandOffPath()), shared + "\r\n" + install + "\r\n");
    EXPECT_EQ(script.Remaining("Find Directory"), 0u);
    EXPECT_TRUE(script.unexpected.empty());
}

}  // namespace
