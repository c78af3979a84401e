// Directory strings in a double-byte code page (932): a trail byte 0x5C is
// part of a character, never a backslash. Run with LC_ALL=ja_JP.UTF-8 (ctest
// does, as the *_cp932 tests); skipped under any other code page.
#include <gtest/gtest.h>

#include "paths/path_checks.h"
#include "paths/paths.h"
#include "support/dbcs.h"

namespace {

class Dbcs : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_CODE_PAGE_932();
    }
};

struct Case {
    const char* input;
    const char* expected;
};

TEST_F(Dbcs, TrimTrailingSeparatorNeverCutsInsideACharacter)
{
    const Case cases[] = {
        {"C:\\" DBCS_HYOU, "C:\\" DBCS_HYOU},
        {"C:\\" DBCS_HYOU "\\", "C:\\" DBCS_HYOU},
        {"C:\\DATA" DBCS_SO, "C:\\DATA" DBCS_SO},
        {"C:\\" DBCS_SO "\\" DBCS_HYOU "\\<ROOT>", "C:\\" DBCS_SO "\\" DBCS_HYOU},
        {"C:\\" DBCS_HYOU "\\" DBCS_SO, "C:\\" DBCS_HYOU "\\" DBCS_SO},
        {DBCS_HYOU, DBCS_HYOU},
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
        {"C:\\" DBCS_HYOU, "C:\\" DBCS_HYOU "\\"},
        {"C:\\" DBCS_HYOU "\\", "C:\\" DBCS_HYOU "\\"},
        {"D:\\" DBCS_SO DBCS_SO, "D:\\" DBCS_SO DBCS_SO "\\"},
    };
    for (const Case& c : cases) {
        char dir[kPathSize];
        lstrcpyA(dir, c.input);
        EXPECT_TRUE(EnsureTrailingSeparator(dir));
        EXPECT_STREQ(dir, c.expected) << c.input;
        EXPECT_TRUE(EndsWithSeparator(dir));
    }
    EXPECT_FALSE(EndsWithSeparator("C:\\" DBCS_HYOU));
}

TEST_F(Dbcs, JoinPathAddsTheSeparatorAfterADoubleByteCharacter)
{
    char path[kPathSize];
    ASSERT_TRUE(JoinPath(path, sizeof path, "C:\\" DBCS_HYOU, "reports.tbl"));
    EXPECT_STREQ(path, "C:\\" DBCS_HYOU "\\reports.tbl");
}

TEST_F(Dbcs, TrailBytesAreNeverTakenForCharactersNoNameCanHold)
{
    // Trail bytes 0x7C and 0x5C look like '|' and a backslash: names holding
    // them may be recorded; a real '|' may not.
    EXPECT_FALSE(HasForbiddenCharacter("C:\\Data\x83\x7c"));
    EXPECT_TRUE(IsRecordablePath("C:\\Data\x83\x7c\\" DBCS_HYOU));
    EXPECT_TRUE(HasForbiddenCharacter("C:\\Data|"));
    EXPECT_FALSE(IsRecordablePath("C:\\Data|\\" DBCS_HYOU));
}

}  // namespace
