// Directory creation, the SQL dialect backup and the browser's start folder
// with names whose double-byte characters have the trail byte 0x5C, under
// code page 932 (the *_cp932 tests).
#include "selection_test.h"

namespace selection_testing {
namespace {

#define HYOU "\x95\x5c"  // trail byte 0x5C

class DbcsSelection : public SelectionTest {
protected:
    void SetUp() override
    {
        if (GetACP() != 932)
            GTEST_SKIP() << "needs code page 932";
        SelectionTest::SetUp();
    }
};

TEST_F(DbcsSelection, CreateDirectoryPathKeepsATrailByte5CInsideItsName)
{
    std::string path = Join(d, "Data" HYOU "\\Sub" HYOU);
    EXPECT_EQ(CreateDirectoryPath(path.c_str()), 0);
    EXPECT_TRUE(IsDirectory(path));
    EXPECT_EQ(ListDir(d), "data" HYOU "\\");
}

TEST_F(DbcsSelection, BackupStaysBesideATableInADirectoryEndingInATrailByte5C)
{
    std::string install = Join(c, "App" HYOU);
    MakeDirs(install);
    WriteFileBytes(Join(install, "sqldial.tbl"), "edited");
    BackupSqlDialectTable(install.c_str());
    EXPECT_EQ(ListDir(install), "sqldial.v62");
    EXPECT_EQ(ReadFileBytes(Join(install, "sqldial.v62")), "edited");
}

TEST_F(DbcsSelection, BrowserStartsInAFolderEndingInATrailByte5C)
{
    std::string data = Join(d, "Data" HYOU);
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

}  // namespace
}  // namespace selection_testing
