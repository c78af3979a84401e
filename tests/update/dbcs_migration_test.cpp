// Data-file migration between directories whose names end in a double-byte
// character with trail byte 0x5C, under code page 932 (the *_cp932 tests).
#include <gtest/gtest.h>

#include "paths/paths.h"
#include "support/test_support.h"
#include "support/window_driver.h"
#include "support/dbcs.h"
#include "update/update.h"

using namespace testing_support;

namespace {

std::string Lowered(std::string s)
{
    CharLowerA(&s[0]);
    return s;
}


TEST(DbcsMigration, MovesIntoADirectoryEndingInATrailByte5C)
{
    SKIP_UNLESS_CODE_PAGE_932();
    IsolateTemp();
    std::string install = Join(ScratchDir('C'), "App" DBCS_KANA_A DBCS_HYOU);
    std::string chosen = Join(ScratchDir('D'), "Data" DBCS_KANA_A DBCS_HYOU);
    MakeDirs(install);
    MakeDirs(chosen);
    ASSERT_TRUE(IsDirectory(install));
    WriteFileBytes(Join(install, "reports.tbl"), "reports");
    WriteFileBytes(Join(install, "#blp1.dat"), "blp");
    ASSERT_EQ(WriteHandOff(chosen.c_str()), 1);

    WindowDriver driver;
    char host[kPathSize + 1];
    lstrcpyA(host, install.c_str());
    EXPECT_EQ(MigrateDataFiles(host, kUpdateMode), 1);

    EXPECT_TRUE(driver.boxes.empty());
    EXPECT_EQ(std::string(host), install + "\\");
    EXPECT_EQ(ReadFileBytes(Join(chosen, "reports.tbl")), "reports");
    EXPECT_EQ(ReadFileBytes(Join(chosen, "#blp1.dat")), "blp");
    EXPECT_FALSE(Exists(Join(install, "reports.tbl")));
    EXPECT_FALSE(Exists(Join(install, "#blp1.dat")));
}

TEST(DbcsMigration, ParkedAndBroughtBackOrTakenBackInDirectoriesEndingInATrailByte5C)
{
    // A repair in place whose parked data come back over the shipped
    // tables, and a move to a new path that can't complete (a folder in the
    // way of one file) whose copies are taken back: the library's own
    // folders and journal sit in directories ending in a trail byte 0x5C.
    SKIP_UNLESS_CODE_PAGE_932();
    IsolateTemp();
    std::string install = Join(ScratchDir('C'), "App" DBCS_SO);
    std::string chosen = Join(ScratchDir('D'), "Data" DBCS_HYOU);
    MakeDirs(install);
    MakeDirs(chosen);
    WriteFileBytes(Join(install, "TKW.INI"), "[TKWin]\r\n");
    WriteFileBytes(Join(install, "reports.tbl"), "person");
    WriteFileBytes(Join(install, "#blp1.dat"), "person");
    ASSERT_EQ(WriteHandOff(install.c_str()), 1);
    char host[kPathSize + 1];
    lstrcpyA(host, install.c_str());
    WindowDriver driver;
    EXPECT_EQ(MigrateDataFiles(host, kSelectionMode), 1);
    EXPECT_EQ(ListDir(install), Lowered("TKW.INI ~INST32 parked data\\"));
    WriteFileBytes(Join(install, "reports.tbl"), "shipped");
    EXPECT_EQ(MigrateDataFiles(host, kUpdateMode), 1);
    EXPECT_EQ(ReadFileBytes(Join(install, "reports.tbl")), "person");
    EXPECT_EQ(ReadFileBytes(Join(install, "#blp1.dat")), "person");

    MakeDirs(Join(chosen, "#blp1.dat"));
    ASSERT_EQ(WriteHandOff(chosen.c_str()), 1);
    EXPECT_EQ(MigrateDataFiles(host, kUpdateMode), 0);
    EXPECT_EQ(ReadFileBytes(Join(install, "reports.tbl")), "person");
    EXPECT_EQ(ListDir(chosen), "#blp1.dat\\");
    EXPECT_EQ(driver.boxes.size(), 1u);
}

}  // namespace
