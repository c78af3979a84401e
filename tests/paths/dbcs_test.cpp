// Directory strings in a double-byte code page (932): a trail byte 0x5C is
// part of a character, never a backslash. Run with LC_ALL=ja_JP.UTF-8 (ctest
// does, as the *_cp932 tests); skipped under any other code page.
#include <gtest/gtest.h>

#include "paths/path_checks.h"
#include "paths/paths.h"
#include "support/dbcs.h"
#include "support/test_support.h"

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

TEST_F(Dbcs, SameDirectoryReadsATrailByte5CAsPartOfItsCharacter)
{
    // Existing directories by their identity, missing ones by their full
    // paths: a trailing backslash counts for nothing, a trail byte 0x5C is
    // no separator either way.
    std::string root = testing_support::ScratchDir('D');
    std::string hyou = root + "\\" DBCS_HYOU;
    std::string so = root + "\\" DBCS_SO;
    testing_support::MakeDirs(hyou);
    testing_support::MakeDirs(so);
    const struct {
        std::string a, b;
        bool same;
    } cases[] = {
        {hyou, hyou + "\\", true},
        {hyou, so, false},
        {"D:\\missing\\" DBCS_HYOU, "d:\\MISSING\\" DBCS_HYOU "\\", true},
        {"D:\\missing\\" DBCS_HYOU, "D:\\missing\\" DBCS_SO, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SameDirectory(c.a.c_str(), c.b.c_str()), c.same) << c.a << " / " << c.b;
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
