// The one deletion rule: a file goes only while another name or another
// file holds its bytes at that moment.
#include <gtest/gtest.h>

#include "support/test_support.h"
#include "transfer/transfer.h"
#include "transfer/transfer_support.h"

using namespace testing_support;
using namespace transfer_tests;

namespace {

class DropDuplicateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        a_ = Join(ScratchDir('C'), "A");
        b_ = Join(ScratchDir('D'), "B");  // another drive: a copy, never a link
        FreshDir(a_);
        FreshDir(b_);
        victim_ = Join(a_, "reports.tbl");
        keeper_ = Join(b_, "reports.tbl");
    }
    // The keeper's bytes set to the victim's last-write time: a copy that
    // differs but looks like one by size and time stamp.
    void SameTimeStamp()
    {
        WIN32_FILE_ATTRIBUTE_DATA data;
        ASSERT_TRUE(GetFileAttributesExA(victim_.c_str(), GetFileExInfoStandard, &data));
        HANDLE file = CreateFileA(keeper_.c_str(), FILE_WRITE_ATTRIBUTES, 0, NULL,
                                  OPEN_EXISTING, 0, NULL);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        SetFileTime(file, NULL, NULL, &data.ftLastWriteTime);
        CloseHandle(file);
    }
    std::string a_, b_, victim_, keeper_;
};

TEST_F(DropDuplicateTest, AFileGoesOnlyWhileItsBytesAreElsewhere)
{
    const std::string whole = Bytes(300 * 1024, 1);  // more than one buffer's half
    std::string changed = whole;
    changed[200 * 1024] ^= 1;
    struct Case {
        const char* label;
        std::string keeper;  // "" for none
        bool readOnly;
        DropResult expected;
    };
    const Case cases[] = {
        {"a byte-identical copy", whole, false, kDropGone},
        {"a read-only file with an identical copy", whole, true, kDropGone},
        {"one byte differs, same size and time", changed, false, kDropKept},
        {"shorter", whole.substr(1), false, kDropKept},
        {"no keeper", "", false, kDropKept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FreshDir(a_);
        FreshDir(b_);
        WriteFileBytes(victim_, whole);
        if (!c.keeper.empty()) {
            WriteFileBytes(keeper_, c.keeper);
            SameTimeStamp();
        }
        SetReadOnly(victim_, c.readOnly);
        EXPECT_EQ(DropDuplicate(victim_.c_str(), keeper_.c_str()), c.expected);
        EXPECT_EQ(Exists(victim_), c.expected != kDropGone);
        if (Exists(victim_)) {
            EXPECT_EQ(ReadFileBytes(victim_), whole);
            SetReadOnly(victim_, false);
        }
    }
}

TEST_F(DropDuplicateTest, AVictimThatIsNotThereIsGoneAlready)
{
    WriteFileBytes(keeper_, "person");
    for (const std::string& victim : {victim_, Join(Join(a_, "no such folder"), "reports.tbl")}) {
        SCOPED_TRACE(victim);
        EXPECT_EQ(DropDuplicate(victim.c_str(), keeper_.c_str()), kDropGone);
    }
    EXPECT_EQ(ReadFileBytes(keeper_), "person");
}

TEST_F(DropDuplicateTest, OneFileUnderTwoSpellingsIsNoDuplicateOfItself)
{
    // The same directory by its short name: deleting "the victim" would
    // delete the keeper. A second link elsewhere is a duplicate.
    WriteFileBytes(victim_, "person");
    char shortDir[MAX_PATH];
    ASSERT_NE(GetShortPathNameA(a_.c_str(), shortDir, sizeof shortDir), 0u);
    std::string spelled = Join(std::string(shortDir) + "\\.", "reports.tbl");
    EXPECT_EQ(DropDuplicate(victim_.c_str(), spelled.c_str()), kDropKept);
    EXPECT_EQ(ReadFileBytes(victim_), "person");
    std::string link = Join(a_, "second.tbl");
    if (!CreateHardLinkA(link.c_str(), victim_.c_str(), NULL))
        GTEST_SKIP() << "no hard links here";
    EXPECT_EQ(DropDuplicate(victim_.c_str(), link.c_str()), kDropGone);
    EXPECT_EQ(ReadFileBytes(link), "person");
}

TEST_F(DropDuplicateTest, ADuplicateHeldByAnotherProgramStaysAndSaysSo)
{
    // A virus scanner looks at a new copy: it can't be deleted now, and the
    // caller learns it (it keeps its journal for the next setup), which
    // then deletes it.
    WriteFileBytes(victim_, "copy");
    WriteFileBytes(keeper_, "copy");
    HANDLE held = CreateFileA(victim_.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL,
                              OPEN_EXISTING, 0, NULL);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(DropDuplicate(victim_.c_str(), keeper_.c_str()), kDropFailed);
    CloseHandle(held);
    EXPECT_EQ(ReadFileBytes(victim_), "copy");
    EXPECT_EQ(DropDuplicate(victim_.c_str(), keeper_.c_str()), kDropGone);
    EXPECT_FALSE(Exists(victim_));
    EXPECT_EQ(ReadFileBytes(keeper_), "copy");
}

}  // namespace
