// The library's folders in directories that are not its own: found
// wherever among their numbered names, put-aside files never replaced.
#include <gtest/gtest.h>

#include "paths/paths.h"
#include "support/test_support.h"

using namespace testing_support;

namespace {

TEST(OwnFolder, IsFoundBehindAFreeName)
{
    // A setup killed between a folder and its mark left an unmarked
    // "~INST32 parked data", so its data went to the next name; the
    // unmarked folder has gone since. The parked data are still found, and
    // no second folder is made for them.
    std::string install = Join(ScratchDir('C'), "App");
    FreshDir(install);
    std::string blocked = Join(install, "~INST32 parked data");
    MakeDirs(blocked);
    char folder[kPathSize];
    ASSERT_TRUE(OwnFolder(install.c_str(), kParkingFolderName, true, folder));
    EXPECT_EQ(std::string(folder), blocked + "1");
    WriteFileBytes(Join(folder, "reports.tbl"), "parked");
    RemoveDirectoryA(blocked.c_str());
    for (bool create : {false, true}) {
        SCOPED_TRACE(create);
        ASSERT_TRUE(OwnFolder(install.c_str(), kParkingFolderName, create, folder));
        EXPECT_EQ(std::string(folder), blocked + "1");
    }
    EXPECT_EQ(ListDir(install), "~inst32 parked data1\\");
}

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

}  // namespace
