// GetSysDataPath's flow: the question, the dialog or the recorded path, the
// SQL dialect backup, the result.
#include "selection_test.h"

namespace selection_testing {
namespace {

class Flow : public SelectionTest {
protected:
    void SetUp() override
    {
        SelectionTest::SetUp();
        install = Join(c, "APP");
        MakeDirs(install);
    }

    // Calls GetSysDataPath as the host does; `installDir` comes back as the
    // library left it.
    CHAR Call(std::string& installDir)
    {
        char host[257];
        lstrcpyA(host, installDir.c_str());
        CHAR result = GetSysDataPath(owner, (LPSTR) "host-1", (LPSTR) "host-2", host,
                                     (LPSTR) "host-3");
        installDir = host;
        return result;
    }

    std::string install;
};

TEST_F(Flow, AsksTheQuestionThatFitsTheInstallation)
{
    struct Case {
        const char* name;
        std::string settingsValue;  // "" for no settings file, "-" for one without the key
        std::string installDir;
        std::string text;
        UINT style;
    };
    std::string dirWithBackslash = install + "\\";
    const Case cases[] = {
        {"fresh directory", "", install, FreshInstallationQuestion(), MB_YESNO | MB_ICONQUESTION},
        {"existing installation", "D:\\DATA", install, ExistingInstallationQuestion("D:\\DATA"),
         MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2},
        {"existing, given with its backslash", "D:\\DATA\\", dirWithBackslash,
         ExistingInstallationQuestion("D:\\DATA\\"), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2},
        {"existing, data in its own directory", "-", install, ExistingInstallationQuestion(install),
         MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileA(Join(install, "TKW.INI").c_str());
        if (!c.settingsValue.empty())
            WriteSettingsFile(install, c.settingsValue == "-" ? "" : c.settingsValue);
        for (int answer : {IDYES, IDNO, kPressEnter}) {
            driver.boxes.clear();
            driver.AnswerBoxes({answer});
            bool yes = AskForSysDataPath(owner, c.installDir.c_str());
            ASSERT_EQ(driver.boxes.size(), 1u);
            const SeenBox& box = driver.boxes[0];
            EXPECT_EQ(box.caption, "Setup");
            EXPECT_EQ(box.text, c.text);
            EXPECT_EQ(box.style, c.style);
            EXPECT_EQ(box.owner, owner);
            // Enter takes the default button: Yes for a fresh directory.
            bool expected = answer == IDYES ||
                            (answer == kPressEnter && !(c.style & MB_DEFBUTTON2));
            EXPECT_EQ(yes, expected) << "answer " << answer;
        }
    }
}

TEST_F(Flow, AShortDirectoryIsNotAskedAbout)
{
    for (const char* dir : {"C:", "C", ""})
        EXPECT_FALSE(AskForSysDataPath(owner, dir));
    EXPECT_TRUE(driver.boxes.empty());

    std::string drive = "C:";
    EXPECT_EQ(Call(drive), 1);
    EXPECT_TRUE(driver.boxes.empty());
    EXPECT_EQ(HandOff(), "C:\r\n");
}

TEST_F(Flow, NoRecordsWhatTheInstallationAlreadyUses)
{
    // A fresh directory keeps its own; an existing installation its
    // recorded path (No is its default: Enter).
    std::string dir = install;
    driver.AnswerBoxes({IDNO});
    EXPECT_EQ(Call(dir), 1);
    EXPECT_EQ(HandOff(), install + "\r\n");
    // The choice belongs to the installation the host named.
    EXPECT_EQ(HandOffLine(1), install + "\r\n");
    EXPECT_EQ(dir, install + "\\");  // normalised in place for the host

    WriteSettingsFile(install, "D:\\DATA");
    dir = install;
    driver.AnswerBoxes({kPressEnter});
    EXPECT_EQ(Call(dir), 1);
    EXPECT_EQ(HandOff(), "D:\\DATA\r\n");
    EXPECT_EQ(driver.boxes.size(), 2u);
    EXPECT_TRUE(script.unexpected.empty());  // no dialog
}

TEST_F(Flow, YesOpensTheDialogWhichRecordsTheChoice)
{
    WriteSettingsFile(install, "D:\\DATA");
    std::string chosen = Join(d, "CHOSEN");
    MakeDirs(chosen);
    HWND dialogOwner = NULL;
    std::string shown;
    // OK with a typed path, then Cancel after typing: both end with 0.
    script.On(kChooseCaption, {[&](HWND dialog) {
                  dialogOwner = GetWindow(dialog, GW_OWNER);
                  shown = ItemText(dialog, IDC_SYSDATAPATH_EDIT);
                  Type(chosen, IDOK)(dialog);
              }});
    script.On(kChooseCaption, {Type(chosen, IDCANCEL)});
    driver.AnswerBoxes({IDYES, IDYES});

    std::string dir = install;
    EXPECT_EQ(Call(dir), 1);
    EXPECT_EQ(dialogOwner, owner);
    EXPECT_EQ(shown, "D:\\DATA");
    EXPECT_EQ(HandOff(), chosen + "\r\n");

    dir = install;
    EXPECT_EQ(Call(dir), 1);
    EXPECT_EQ(HandOff(), "D:\\DATA\r\n");
    EXPECT_EQ(script.Remaining(kChooseCaption), 0u);
    EXPECT_TRUE(script.unexpected.empty());
}

TEST_F(Flow, ADialogThatCannotBeCreatedGivesFFAndTheRestStillRuns)
{
    WriteFileBytes(Join(install, "sqldial.tbl"), "dialect");
    // An earlier installation stopped half-way and left its choice behind:
    // it is removed before the question, so nothing can take it up.
    WriteFileBytes(HandOffPath(), "D:\\STALE\r\n");
    // A module without template 1000.
    HINSTANCE module = g_module;
    g_module = GetModuleHandleA("kernel32.dll");
    driver.AnswerBoxes({IDYES});
    std::string dir = install;
    CHAR result = Call(dir);
    g_module = module;
    EXPECT_EQ((BYTE)result, 0xFF);
    EXPECT_EQ(HandOff(), "<missing>");
    // The choice left behind names a path this installation does not
    // record: no setup of it got as far as its update, and the table is
    // backed up. The parking folder stands for the backup until the update.
    EXPECT_EQ(ListDir(install), "sqldial.v62 ~inst32 parked data\\");
    EXPECT_EQ(dir, install + "\\");
}

TEST_F(Flow, TheSqlDialectTableIsBackedUpWhereTheInstallationRecordsIt)
{
    struct Case {
        const char* name;
        std::string recorded;  // "" for no settings file
        bool table, olderBackup;
    };
    std::string dotted = Join(d, "DATA.OLD");
    const Case cases[] = {
        {"in the installation directory", "", true, false},
        {"replacing an older backup", dotted, true, true},
        {"recorded with a backslash", dotted + "\\", true, true},
        {"no table: nothing touched", dotted, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshDir(install);
        FreshDir(dotted);
        std::string where = c.recorded.empty() ? install : dotted;
        if (!c.recorded.empty()) {
            WriteSettingsFile(install, c.recorded);
            // The installation's own table is not the users' one.
            WriteFileBytes(Join(install, "sqldial.tbl"), "shipped");
        }
        if (c.table)
            WriteFileBytes(Join(where, "sqldial.tbl"), "edited");
        if (c.olderBackup)
            WriteFileBytes(Join(where, "sqldial.v62"), "older");
        BackupSqlDialectTable(install.c_str());
        EXPECT_FALSE(Exists(Join(where, "sqldial.tbl")) && c.table);
        EXPECT_EQ(ReadFileBytes(Join(where, "sqldial.v62")), c.table ? "edited" : "older");
        if (!c.recorded.empty())
            EXPECT_EQ(ReadFileBytes(Join(install, "sqldial.tbl")), "shipped");
    }
}

}  // namespace
}  // namespace selection_testing
