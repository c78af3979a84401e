// Files put aside in a folder of the library's own: never replaced.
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

}  // namespace
