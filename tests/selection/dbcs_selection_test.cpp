// Directory creation, the SQL dialect backup and the browser's start folder
// with names whose double-byte characters have the trail byte 0x5C, under
// code page 932 (the *_cp932 tests).
#include "selection_test.h"
#include "support/dbcs.h"

namespace selection_testing {
namespace {


class DbcsSelection : public SelectionTest {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_CODE_PAGE_932();
        SelectionTest::SetUp();
    }
};

TEST_F(DbcsSelection, CreateDirectoryPathKeepsATrailByte5CInsideItsName)
{
    std::string path = Join(d, "Data" DBCS_HYOU "\\Sub" DBCS_HYOU);
    EXPECT_EQ(CreateDirectoryPath(path.c_str()), 0);
    EXPECT_TRUE(IsDirectory(path));
    EXPECT_EQ(ListDir(d), "data" DBCS_HYOU "\\");
}

TEST_F(DbcsSelection, BackupStaysBesideATableInADirectoryEndingInATrailByte5C)
{
    std::string install = Join(c, "App" DBCS_HYOU);
    MakeDirs(install);
    WriteFileBytes(Join(install, "sqldial.tbl"), "edited");
    BackupSqlDialectTable(install.c_str());
    EXPECT_EQ(ListDir(install), "sqldial.v62 ~inst32 parked data\\");
    EXPECT_EQ(ReadFileBytes(Join(install, "sqldial.v62")), "edited");
}

TEST_F(DbcsSelection, BrowserStartsInAFolderEndingInATrailByte5C)
{
    std::string data = Join(d, "Data" DBCS_HYOU);
    MakeDirs(data);
    std::string field;
    script.On(kBrowserCaption, {[&](HWND browser) {
                  for (HWND child = GetWindow(browser, GW_CHILD); child;
                       child = GetWindow(child, GW_HWNDNEXT))
                      if (GetDlgItem(child, IDC_FOLDER_FIELD) != NULL)
                          field = ItemText(child, IDC_FOLDER_FIELD);
                  PostClick(browser, IDOK);
              }});
    char folder[kPathSize];
    lstrcpyA(folder, (data + "\\").c_str());
    BrowseForDirectory(owner, folder, kBrowserCaption);
    EXPECT_EQ(field, data);
    EXPECT_EQ(std::string(folder), data);
}

TEST_F(DbcsSelection, DialogRecordsTypedNamesWhoseTrailBytesLookLikeSeparatorsOrBars)
{
    // 0x5C and 0x7C as trail bytes are neither backslashes nor bars: the
    // names are made whole, and only the trailing dot and blank go.
    std::string install = Join(c, "APP");
    MakeDirs(install);
    std::string typed = Join(d, "Data" DBCS_HYOU " \\Sub\x83\x7c.");
    std::string made = Join(d, "Data" DBCS_HYOU "\\Sub\x83\x7c");
    script.On(kChooseCaption, {Type(typed, IDOK)});
    EXPECT_EQ(RunDialog(install), 0);
    ASSERT_EQ(driver.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes[0].text, CreateQuestionText(made));
    EXPECT_TRUE(IsDirectory(made));
    EXPECT_EQ(HandOff(), made + "\r\n");
    EXPECT_EQ(ListDir(d), "data" DBCS_HYOU "\\");
}

}  // namespace
}  // namespace selection_testing
