// Folders of the library's own: found past a gap before them, and files
// put aside in one never replaced.
#include <gtest/gtest.h>

#include "paths/paths.h"
#include "support/test_support.h"

using namespace testing_support;

namespace {

TEST(KeepAside, NeverReplacesAFileKeptBefore)
{
    std::string dir = Join(ScratchDir('D'), "Data");
    FreshDir(dir);
    for (int i = 0; i < 3; ++i) {
        std::string file = Join(dir, "sqldial.v62");
        WriteFileBytes(file, "version " + std::to_string(i));
        ASSERT_TRUE(KeepAside(file.c_str(), dir.c_str()));
        EXPECT_FALSE(Exists(file));
    }
    std::string kept = Join(dir, "~INST32 kept files");
    EXPECT_EQ(ListDir(kept), "sqldial.v62 sqldial.v621 sqldial.v622 ~m");
    EXPECT_EQ(ReadFileBytes(Join(kept, "sqldial.v62")), "version 0");
    EXPECT_EQ(ReadFileBytes(Join(kept, "sqldial.v622")), "version 2");
}

// A run killed between a folder and its mark leaves an unmarked folder: the
// next run marks a folder of the next name. Once the unmarked one is gone
// (removed by the person), every later search still finds that folder, and
// none makes a second beside it.
TEST(OwnFolder, FoundPastAGapBeforeIt)
{
    std::string dir = Join(ScratchDir('D'), "App");
    FreshDir(dir);
    std::string unmarked = Join(dir, "~INST32 parked data");
    MakeDirs(unmarked);
    char folder[kPathSize];
    ASSERT_TRUE(OwnFolder(dir.c_str(), "~INST32 parked data", true, folder));
    EXPECT_EQ(std::string(folder), unmarked + "1");
    WriteFileBytes(Join(folder, "reports.tbl"), "parked");
    ASSERT_TRUE(RemoveDirectoryA(unmarked.c_str()));

    for (bool create : {false, true}) {
        SCOPED_TRACE(create);
        ASSERT_TRUE(OwnFolder(dir.c_str(), "~INST32 parked data", create, folder));
        EXPECT_EQ(std::string(folder), unmarked + "1");
    }
    EXPECT_EQ(ListDir(dir), "~inst32 parked data1\\");
    EXPECT_EQ(ReadFileBytes(Join(unmarked + "1", "reports.tbl")), "parked");
}

}  // namespace
