// Directory strings in a double-byte code page (932): a trail byte 0x5C is
// part of a character, never a backslash. Run with LC_ALL=ja_JP.UTF-8 (ctest
// does, as the *_cp932 tests); skipped under any other code page.
#include <gtest/gtest.h>

#include "paths/paths.h"

namespace {

// Shift-JIS characters whose trail byte is 0x5C.
#define HYOU "\x95\x5c"  // a table
#define SO "\x83\x5c"

class Dbcs : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (GetACP() != 932)
            GTEST_SKIP() << "needs code page 932";
    }
};

struct Case {
    const char* input;
    const char* expected;
};

TEST_F(Dbcs, TrimTrailingSeparatorNeverCutsInsideACharacter)
{
    const Case cases[] = {
        {"C:\\" HYOU, "C:\\" HYOU},
        {"C:\\" HYOU "\\", "C:\\" HYOU},
        {"C:\\DATA" SO, "C:\\DATA" SO},
        {"C:\\" SO "\\" HYOU "\\<ROOT>", "C:\\" SO "\\" HYOU},
        {"C:\\" HYOU "\\" SO, "C:\\" HYOU "\\" SO},
        {HYOU, HYOU},
    };
    for (const Case& c : cases) {
        char dir[kPathSize];
        lstrcpyA(dir, c.input);
        TrimTrailingSeparator(dir);
        EXPECT_STREQ(dir, c.expected) << c.input;
    }
}

TEST_F(Dbcs, EnsureTrailingSeparatorAppendsAfterATrailByte5C)
{
    const Case cases[] = {
        {"C:\\" HYOU, "C:\\" HYOU "\\"},
        {"C:\\" HYOU "\\", "C:\\" HYOU "\\"},
        {"D:\\" SO SO, "D:\\" SO SO "\\"},
    };
    for (const Case& c : cases) {
        char dir[kPathSize];
        lstrcpyA(dir, c.input);
        EXPECT_TRUE(EnsureTrailingSeparator(dir));
        EXPECT_STREQ(dir, c.expected) << c.input;
        EXPECT_TRUE(EndsWithSeparator(dir));
    }
    EXPECT_FALSE(EndsWithSeparator("C:\\" HYOU));
}

TEST_F(Dbcs, JoinPathAddsTheSeparatorAfterADoubleByteCharacter)
{
    char path[kPathSize];
    ASSERT_TRUE(JoinPath(path, sizeof path, "C:\\" HYOU, "reports.tbl"));
    EXPECT_STREQ(path, "C:\\" HYOU "\\reports.tbl");
}

}  // namespace
