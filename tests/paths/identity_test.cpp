#include <gtest/gtest.h>

#include "paths/paths.h"
#include "support/test_support.h"

using namespace testing_support;

namespace {

// C:\shared is also drive S: in the test prefix (tools/wineprefix), as a
// SUBST or a mapped network drive offers one folder under a second letter.
const char kShared[] = "C:\\shared\\unit_paths";
const char kSharedOnS[] = "S:\\unit_paths";

// Spellings of the directories of one test: "Long Name" (a generated 8.3
// name), its neighbour "Other" and a missing "Gone", with tokens that stand
// for the spellings the file system has to resolve.
class Identity : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreshDir(kShared);
        MakeDirs(Join(Long(), "sub"));
        MakeDirs(std::string(kShared) + "\\Other");
        WriteFileBytes(Join(Long(), "file.dat"), "same bytes");
        WriteFileBytes(std::string(kShared) + "\\Other\\file.dat", "same bytes");
        char buffer[MAX_PATH];
        ASSERT_NE(GetShortPathNameA(Long().c_str(), buffer, sizeof buffer), 0u);
        short_ = buffer;
        ASSERT_NE(short_, Long());
    }
    void TearDown() override { RemoveTree(kShared); }

    static std::string Long() { return std::string(kShared) + "\\Long Name"; }

    // "$long", "$short" and "$S" stand for the long and short spellings and
    // the S: drive's root of kShared.
    std::string Spell(std::string spelling) const
    {
        const std::pair<std::string, std::string> tokens[] = {
            {"$long", Long()}, {"$short", short_}, {"$S", kSharedOnS}};
        for (const auto& token : tokens) {
            size_t at = spelling.find(token.first);
            if (at != std::string::npos)
                spelling.replace(at, token.first.size(), token.second);
        }
        return spelling;
    }

    std::string short_;
};

struct SpellingPair {
    const char* a;
    const char* b;
    bool same;
};

TEST_F(Identity, SameDirectoryGoesByWhatTheFileSystemSays)
{
    const SpellingPair pairs[] = {
        {"$long", "$long", true},
        {"$long", "$short", true},
        {"$short\\", "$long", true},
        {"$long\\", "$long", true},
        {"$long", "C:\\SHARED\\UNIT_PATHS\\LONG NAME", true},
        {"$long", "$S\\Long Name", true},
        {"$S\\Long Name\\", "$short", true},
        {"$long\\.", "$long", true},
        {"$long\\sub\\..", "$short", true},
        {"$long\\missing\\..", "$long", true},
        {"C:/shared/unit_paths/Long Name", "$long", true},
        {"C:\\shared\\\\unit_paths\\Long Name", "$long", true},
        {"$long", "C:\\shared\\unit_paths\\Other", false},
        {"$long", "$long\\sub", false},
        {"$long", "C:\\shared\\unit_paths\\Gone", false},
        // Where neither exists, the full paths decide.
        {"C:\\shared\\unit_paths\\Gone", "c:\\SHARED\\unit_paths\\gone\\", true},
        {"C:\\shared\\unit_paths\\Gone", "C:\\shared\\unit_paths\\Gone\\x\\..", true},
        {"C:\\shared\\unit_paths\\Gone", "C:\\shared\\unit_paths\\Went", false},
    };
    for (const SpellingPair& pair : pairs) {
        std::string a = Spell(pair.a);
        std::string b = Spell(pair.b);
        EXPECT_EQ(SameDirectory(a.c_str(), b.c_str()), pair.same) << a << " / " << b;
        EXPECT_EQ(SameDirectory(b.c_str(), a.c_str()), pair.same) << b << " / " << a;
    }
}

TEST_F(Identity, IsSameFileKnowsAFileByEveryNameAndNoOtherFileForItsBytes)
{
    const SpellingPair pairs[] = {
        {"$long\\file.dat", "$short\\FILE.DAT", true},
        {"$long\\file.dat", "$S\\Long Name\\file.dat", true},
        {"$long\\sub\\..\\file.dat", "$long\\.\\file.dat", true},
        {"$long\\file.dat", "C:\\shared\\unit_paths\\Other\\file.dat", false},
        {"$long\\file.dat", "$long\\missing.dat", false},
        {"$long\\missing.dat", "$long\\missing.dat", false},
    };
    for (const SpellingPair& pair : pairs) {
        std::string a = Spell(pair.a);
        std::string b = Spell(pair.b);
        EXPECT_EQ(IsSameFile(a.c_str(), b.c_str()), pair.same) << a << " / " << b;
    }
}

}  // namespace
