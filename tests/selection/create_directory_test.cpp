// CreateDirectoryPath: every missing level of a path, level by level.
#include "selection_test.h"

namespace selection_testing {
namespace {

class CreateDirectoryPathTest : public SelectionTest {};

struct CreateCase {
    const char* path;                 // "@" stands for the scratch directory on D:
    int result;
    std::vector<const char*> made;    // directories afterwards
    std::vector<const char*> absent;  // names that must not exist
};

static std::string At(const std::string& d, std::string text)
{
    size_t at = text.find('@');
    return at == std::string::npos ? text : text.replace(at, 1, d);
}

TEST_F(CreateDirectoryPathTest, MakesEachMissingLevelOrStopsAtTheFirstThatFails)
{
    const CreateCase cases[] = {
        {"@\\A\\B", 0, {"@\\A", "@\\A\\B"}, {}},
        {"@\\V6.2\\data.old", 0, {"@\\V6.2", "@\\V6.2\\data.old"}, {}},
        {"@\\\\DOUBLE\\\\\\SUB\\", 0, {"@\\DOUBLE\\SUB"}, {}},
        {"@\\EXISTING", 0, {"@\\EXISTING"}, {}},
        {"@\\FILE.TXT\\SUB", 1, {}, {"@\\FILE.TXT\\SUB"}},  // a file in the way
        {"@\\KEPT\\bad|name\\SUB", 1, {"@\\KEPT"}, {"@\\KEPT\\bad|name"}},
        {"Q:\\DATA", 1, {}, {}},
        {"D:", 0, {}, {}},
    };
    for (const CreateCase& c : cases) {
        SCOPED_TRACE(c.path);
        FreshDir(d);
        MakeDirs(Join(d, "EXISTING"));
        WriteFileBytes(Join(d, "FILE.TXT"), "file");
        EXPECT_EQ(CreateDirectoryPath(At(d, c.path).c_str()), c.result);
        for (const char* dir : c.made)
            EXPECT_TRUE(IsDirectory(At(d, dir))) << dir;
        for (const char* name : c.absent)
            EXPECT_FALSE(Exists(At(d, name))) << name;
        EXPECT_EQ(ReadFileBytes(Join(d, "FILE.TXT")), "file");
    }
}

TEST_F(CreateDirectoryPathTest, APathWithoutADriveGoesToTheCurrentDrivesRoot)
{
    char previous[MAX_PATH];
    GetCurrentDirectoryA(sizeof previous, previous);
    SetCurrentDirectoryA(Join(d, "..").c_str());  // D:\ .
    std::string scratch = d.substr(3);         // unit_selection
    MakeDirs(Join(d, "deeper"));
    SetCurrentDirectoryA(Join(d, "deeper").c_str());
    int leading = CreateDirectoryPath(("\\" + scratch + "\\LEADING").c_str());
    int relative = CreateDirectoryPath((scratch + "\\RELATIVE").c_str());
    SetCurrentDirectoryA(previous);
    EXPECT_EQ(leading, 0);
    EXPECT_EQ(relative, 0);
    EXPECT_TRUE(IsDirectory(Join(d, "LEADING")));
    // Not below the current directory: on the drive's root.
    EXPECT_TRUE(IsDirectory(Join(d, "RELATIVE")));
    EXPECT_FALSE(Exists(Join(d, "deeper\\" + scratch)));
}

TEST_F(CreateDirectoryPathTest, AUncPathIsMadeOnItsShareNeverOnTheCurrentDrive)
{
    // No such server here: nothing can be made, and the server and share are
    // never taken for levels on the current drive.
    char previous[MAX_PATH];
    GetCurrentDirectoryA(sizeof previous, previous);
    SetCurrentDirectoryA(d.c_str());
    int onShare = CreateDirectoryPath("\\\\server\\share\\NEW");
    int noShare = CreateDirectoryPath("\\\\server");
    SetCurrentDirectoryA(previous);
    EXPECT_EQ(onShare, 1);
    EXPECT_EQ(noShare, 1);
    EXPECT_FALSE(Exists("D:\\server"));
    RemoveTree("D:\\server");
}

TEST_F(CreateDirectoryPathTest, APathWithNoRoomForTheDriveInFrontFails)
{
    // 253 characters with a leading backslash: with the current drive's
    // root "D:\" in front, 256; one fewer fits.
    char previous[MAX_PATH];
    GetCurrentDirectoryA(sizeof previous, previous);
    SetCurrentDirectoryA(d.c_str());
    std::string path = d.substr(2) + "\\" + std::string(253 - d.size() + 1, 'n');
    ASSERT_EQ(path.size(), 253u);
    std::string fits = "D:" + path.substr(0, 252);
    std::string whole = "D:" + path;  // has no room in a path buffer
    EXPECT_EQ(CreateDirectoryPath(path.c_str()), 1);
    EXPECT_FALSE(Exists(fits));
    EXPECT_EQ(CreateDirectoryPath(path.substr(0, 252).c_str()), 0);
    SetCurrentDirectoryA(previous);
    EXPECT_TRUE(IsDirectory(fits));
    EXPECT_FALSE(Exists(whole));
}

}  // namespace
}  // namespace selection_testing
