/*
 * Tests the path helpers on fixed strings: each case is copied into a kPathSize buffer, changed in
 * place and compared with what it should become.
 */
#include <gtest/gtest.h>

#include "paths/paths.h"
#include "support/test_support.h"

using namespace testing_support;

namespace {

struct TrimCase {
    const char* input;
    const char* expected;
};

TEST(TrimTrailingSeparator, CutsOneTrailingComponentOrBackslash)
{
    // Drive roots "C:\" and "C:" stay as they are, a lone backslash becomes empty, and a doubled
    // backslash loses only one.
    const TrimCase cases[] = {
        {"C:\\DATA\\", "C:\\DATA"},
        {"C:\\DATA", "C:\\DATA"},
        {"C:\\", "C:\\"},
        {"C:", "C:"},
        {"C:\\APP\\DATA\\<ROOT>", "C:\\APP\\DATA"},
        {"", ""},
        {"\\", ""},
        {"\\\\", "\\"},
        {"D:\\DATA\\\\", "D:\\DATA\\"},
        {"<ROOT>", "<ROOT>"},  // nothing to cut at: unchanged
        {"DATA\\", "DATA"},
        {"\\\\server\\share\\", "\\\\server\\share"},
    };
    for (const TrimCase& c : cases) {
        char dir[kPathSize];
        lstrcpyA(dir, c.input);
        TrimTrailingSeparator(dir);
        EXPECT_STREQ(dir, c.expected) << "input '" << c.input << "'";
    }
}

TEST(EnsureTrailingSeparator, AppendsOnlyWhenMissing)
{
    // Only a missing backslash is added, so "C:" becomes "C:\" and an empty string becomes a
    // single backslash.
    const TrimCase cases[] = {
        {"C:\\DATA", "C:\\DATA\\"},
        {"C:\\DATA\\", "C:\\DATA\\"},
        {"C:\\", "C:\\"},
        {"C:", "C:\\"},
        {"", "\\"},
    };
    for (const TrimCase& c : cases) {
        char dir[kPathSize];
        lstrcpyA(dir, c.input);
        EXPECT_TRUE(EnsureTrailingSeparator(dir));
        EXPECT_STREQ(dir, c.expected) << "input '" << c.input << "'";
    }
}

TEST(EnsureTrailingSeparator, RefusesWhenTheBufferIsFull)
{
    char dir[kPathSize];
    // "C:\" plus kPathSize - 4 letters is kPathSize - 1 characters, so with its terminator the
    // buffer is full and the append is refused.
    std::string full = "C:\\" + std::string(kPathSize - 4, 'a');  // 255 characters
    lstrcpyA(dir, full.c_str());
    EXPECT_FALSE(EnsureTrailingSeparator(dir));
    EXPECT_EQ(std::string(dir), full);
    // Dropping one character frees room for the backslash, which brings the length back to
    // kPathSize - 1.
    dir[lstrlenA(dir) - 1] = '\0';
    EXPECT_TRUE(EnsureTrailingSeparator(dir));
    EXPECT_EQ(lstrlenA(dir), kPathSize - 1);
}

TEST(JoinPath, AddsOneSeparatorAndRefusesWhatDoesNotFit)
{
    // 16 bytes hold 15 characters: "C:\APP\" (7) plus "abcdefgh" (8) fits, while one more letter
    // is refused and the buffer is left untouched.
    char path[16];
    EXPECT_TRUE(JoinPath(path, sizeof path, "C:\\APP", "x.tbl"));
    EXPECT_STREQ(path, "C:\\APP\\x.tbl");
    EXPECT_TRUE(JoinPath(path, sizeof path, "C:\\APP\\", "x.tbl"));
    EXPECT_STREQ(path, "C:\\APP\\x.tbl");
    EXPECT_TRUE(JoinPath(path, sizeof path, "C:\\APP\\", "abcdefgh"));  // 15 characters
    EXPECT_STREQ(path, "C:\\APP\\abcdefgh");
    lstrcpyA(path, "untouched");
    EXPECT_FALSE(JoinPath(path, sizeof path, "C:\\APP", "abcdefghi"));  // 16 characters
    EXPECT_STREQ(path, "untouched");
}

}  // namespace
