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

}  // namespace
