// Moves on one volume: a data file arrives as a second name of its source
// (a hard link), and the move ends with one name of it, never none and
// never two. Everywhere a link can't or must not be made, the file is
// copied as before.
#include <gtest/gtest.h>

#include "paths/paths.h"
#include "support/test_support.h"
#include "transfer/transfer.h"
#include "transfer/transfer_support.h"
#include "update/update.h"

using namespace testing_support;
using namespace transfer_tests;

namespace {

BY_HANDLE_FILE_INFORMATION Identity(const std::string& path)
{
    BY_HANDLE_FILE_INFORMATION identity = {};
    EXPECT_TRUE(FileIdentity(path.c_str(), &identity)) << path;
    return identity;
}

bool OneFile(const std::string& a, const std::string& b)
{
    return IsSameFile(a.c_str(), b.c_str());
}

DWORD Names(const std::string& path)
{
    return Identity(path).nNumberOfLinks;
}

// The attributes a file carries to wherever it moves.
DWORD Attributes(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) &
           (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
}

// A move from src to dst, both on drive C:, recorded (or not) in the
// settings file of a third directory, the installation's, which keeps the
// move's journal.
class LinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string root = ScratchDir('C');
        src_ = Join(root, "src");
        dst_ = Join(root, "dst");
        app_ = Join(root, "app");
        for (const std::string* dir : {&src_, &dst_, &app_})
            MakeDirs(*dir);
    }
    void TearDown() override { End(false); }

    // The move begun, second names allowed as the data-set move allows them.
    bool Begin()
    {
        lstrcpyA(srcDir_, (src_ + "\\").c_str());
        lstrcpyA(dstDir_, (dst_ + "\\").c_str());
        bool begun = BeginMove(app_.c_str(), srcDir_, dstDir_);
        AllowLinks(true);
        return begun;
    }
    void End(bool completed)
    {
        AllowLinks(false);
        EndMove(completed);
        EndTransfers();
    }
    // One file of the move, noted as the data-set move notes it.
    TransferResult Move(const std::string& name)
    {
        TransferResult result =
            TransferFile(Join(src_, name).c_str(), Join(dst_, name).c_str(), false);
        if (result != kTransferFailed)
            EXPECT_TRUE(NoteMovingFile(name.c_str(), result == kTransferDone ||
                                                             result == kTransferLinked
                                                         ? kMadeMark
                                                         : '\0'));
        return result;
    }
    void Record(const std::string& dataDir)
    {
        WriteFileBytes(Join(app_, "TKW.INI"), "[TKWin]\r\nSystem Data Path=" + dataDir + "\\\r\n");
    }
    std::string Src(const std::string& name) { return Join(src_, name); }
    std::string Dst(const std::string& name) { return Join(dst_, name); }

    std::string src_, dst_, app_;
    char srcDir_[MAX_PATH];
    char dstDir_[MAX_PATH];
};

struct SourceCase {
    const char* label;
    std::string stored;        // the source as it is on disk
    DWORD attributes;          // set on the source
    TransferResult expected;   // how it arrives
    std::string arrived;       // the bytes under the destination's name
};

TEST_F(LinkTest, ADataFileArrivesAsASecondNameAndTheMoveLeavesOneName)
{
    std::string plain = Bytes(300 * 1024, 7);
    const SourceCase cases[] = {
        {"plain", plain, FILE_ATTRIBUTE_NORMAL, kTransferLinked, plain},
        {"empty", "", FILE_ATTRIBUTE_NORMAL, kTransferLinked, ""},
        {"hidden", "hidden", FILE_ATTRIBUTE_HIDDEN, kTransferLinked, "hidden"},
        // Expanded on the way, so copied.
        {"compressed", FixtureBytes("reports.tbl.lz"), FILE_ATTRIBUTE_NORMAL, kTransferDone,
         FixtureBytes("reports.tbl")},
        // Copied: neither of two names of a read-only file could go without
        // clearing the attribute of both.
        {"read-only", "read-only", FILE_ATTRIBUTE_READONLY, kTransferDone, "read-only"},
    };
    for (bool completed : {true, false}) {
        for (const SourceCase& c : cases) {
            SCOPED_TRACE(std::string(c.label) + (completed ? ", completed" : ", taken back"));
            FreshDir(src_);
            FreshDir(dst_);
            WriteFileBytes(Src("reports.tbl"), c.stored);
            SetFileAttributesA(Src("reports.tbl").c_str(), c.attributes);
            DWORD sourceIndex = Identity(Src("reports.tbl")).nFileIndexLow;
            ASSERT_TRUE(Begin());
            EXPECT_EQ(Move("reports.tbl"), c.expected);
            EXPECT_TRUE(ReadFileBytes(Dst("reports.tbl")) == c.arrived);
            EXPECT_EQ(Attributes(Dst("reports.tbl")), Attributes(Src("reports.tbl")));
            bool linked = c.expected == kTransferLinked;
            EXPECT_EQ(OneFile(Src("reports.tbl"), Dst("reports.tbl")), linked);
            // Both names stay until the move ends.
            EXPECT_TRUE(ReadFileBytes(Src("reports.tbl")) == c.stored);
            End(completed);
            std::string kept = completed ? Dst("reports.tbl") : Src("reports.tbl");
            EXPECT_EQ(ListDir(completed ? src_ : dst_), "");
            EXPECT_TRUE(ReadFileBytes(kept) == (completed ? c.arrived : c.stored));
            EXPECT_EQ(Names(kept), 1u);
            EXPECT_EQ(Attributes(kept), c.attributes & ~FILE_ATTRIBUTE_NORMAL);
            // Nothing copied: the file that arrived is the source itself.
            if (linked)
                EXPECT_EQ(Identity(kept).nFileIndexLow, sourceIndex);
            SetFileAttributesA(kept.c_str(), FILE_ATTRIBUTE_NORMAL);
        }
    }
}

TEST_F(LinkTest, AFileTheDestinationHasWinsAsItDoesOverACopy)
{
    for (bool completed : {false, true}) {
        SCOPED_TRACE(completed ? "completed" : "taken back");
        // The destination's own file, and one that is the source under a
        // name the person gave it there.
        FreshDir(src_);
        FreshDir(dst_);
        WriteFileBytes(Src("reports.tbl"), "source");
        WriteFileBytes(Dst("reports.tbl"), "destination's own");
        WriteFileBytes(Src("saverprt.win"), "one file");
        ASSERT_TRUE(
            CreateHardLinkA(Dst("saverprt.win").c_str(), Src("saverprt.win").c_str(), NULL));
        ASSERT_TRUE(Begin());
        EXPECT_EQ(Move("reports.tbl"), kTransferPresent);
        EXPECT_EQ(Move("saverprt.win"), kTransferSameFile);
        End(completed);
        // The destination's own file stays whatever the journal says of its
        // name; the source too, since the destination does not hold its
        // bytes.
        EXPECT_EQ(ReadFileBytes(Dst("reports.tbl")), "destination's own");
        EXPECT_EQ(ReadFileBytes(Src("reports.tbl")), "source");
        // Of the file with two names, one name stays whichever way.
        EXPECT_EQ(ReadFileBytes(Exists(Src("saverprt.win")) ? Src("saverprt.win")
                                                            : Dst("saverprt.win")),
                  "one file");
    }
}

TEST_F(LinkTest, WhereNoSecondNameMayBeMadeTheFileIsCopied)
{
    // Outside a move, and a copy that replaces.
    for (bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "a copy that replaces" : "no move in progress");
        FreshDir(src_);
        FreshDir(dst_);
        WriteFileBytes(Src("reports.tbl"), "person's");
        if (replace)
            ASSERT_TRUE(Begin());
        EXPECT_EQ(TransferFile(Src("reports.tbl").c_str(), Dst("reports.tbl").c_str(), replace),
                  kTransferDone);
        EXPECT_FALSE(OneFile(Src("reports.tbl"), Dst("reports.tbl")));
        EXPECT_EQ(ReadFileBytes(Dst("reports.tbl")), "person's");
        End(false);
    }
}

TEST_F(LinkTest, AnInstallationsOwnDirectoryGetsNoSecondNames)
{
    // The installation directory takes the host's copies over its names
    // between a setup's two calls: the data of an installation that keeps
    // them at home move out of it as copies, never as second names.
    WriteFileBytes(Join(app_, "TKW.INI"), "[TKWin]\r\n");
    WriteFileBytes(Join(app_, "reports.tbl"), "person's");
    DWORD sourceIndex = Identity(Join(app_, "reports.tbl")).nFileIndexLow;
    ASSERT_EQ(WriteHandOff(dst_.c_str()), 1);
    char installDir[MAX_PATH];
    lstrcpyA(installDir, app_.c_str());
    EXPECT_EQ(MigrateDataFiles(installDir, kUpdateMode), 1);
    EXPECT_EQ(ReadFileBytes(Dst("reports.tbl")), "person's");
    EXPECT_NE(Identity(Dst("reports.tbl")).nFileIndexLow, sourceIndex);
    DeleteHandOff();
}

TEST_F(LinkTest, AcrossVolumesTheMoveCopies)
{
    std::string drive = SmallDrive();
    if (drive.empty())
        GTEST_SKIP() << "no drive X: on a file system of its own (tools/wineprefix mounts one as root)";
    dst_ = Join(drive + "\\", "linkdst");
    RemoveTree(dst_);
    MakeDirs(dst_);
    // The first refusal of the volume, and every file after it, copied.
    for (const char* name : {"reports.tbl", "saverprt.win", "project.tkw"})
        WriteFileBytes(Src(name), name);
    ASSERT_TRUE(Begin());
    for (const char* name : {"reports.tbl", "saverprt.win", "project.tkw"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Move(name), kTransferDone);
        EXPECT_EQ(ReadFileBytes(Dst(name)), name);
    }
    End(true);
    EXPECT_EQ(ListDir(src_), "");
    EXPECT_EQ(ListDir(dst_), "project.tkw reports.tbl saverprt.win");
    RemoveTree(dst_);
}

TEST_F(LinkTest, AKilledMoveBySecondNamesIsSettledByWhatTheSettingsFileRecords)
{
    // Killed half-way through a move: two second names made, the
    // destination's own project.tkw noted, and a file of the destination's
    // the run did not come to. Completed, every source whose bytes the
    // destination holds goes; taken back, every second name goes and
    // nothing else.
    for (bool recorded : {false, true}) {
        SCOPED_TRACE(recorded ? "recorded" : "not recorded");
        FreshDir(src_);
        FreshDir(dst_);
        Record(recorded ? dst_ : src_);
        for (const char* name : {"reports.tbl", "saverprt.win", "project.tkw", "unfcdtyp.tbl",
                                 "tkmaster.dat"})
            WriteFileBytes(Src(name), std::string("person's ") + name);
        WriteFileBytes(Dst("project.tkw"), "destination's own project.tkw");
        WriteFileBytes(Dst("unfcdtyp.tbl"), "destination's own unfcdtyp.tbl");
        ASSERT_TRUE(Begin());
        ASSERT_EQ(Move("reports.tbl"), kTransferLinked);
        ASSERT_EQ(Move("saverprt.win"), kTransferLinked);
        ASSERT_EQ(Move("project.tkw"), kTransferPresent);
        char folder[MAX_PATH];
        ASSERT_TRUE(OwnFolder(app_.c_str(), "~INST32 move", false, folder));
        std::string journal = ReadFileBytes(Join(folder, "~j"));
        // The kill: the run is gone, the disk stays as it was. (Ending the
        // move here takes the names back; they are given again.)
        End(false);
        for (const char* name : {"reports.tbl", "saverprt.win"})
            ASSERT_TRUE(CreateHardLinkA(Dst(name).c_str(), Src(name).c_str(), NULL));
        ASSERT_TRUE(OwnFolder(app_.c_str(), "~INST32 move", true, folder));
        WriteFileBytes(Join(folder, "~j"), journal);

        SettleUnfinishedMove(app_.c_str());
        if (recorded) {
            EXPECT_EQ(ListDir(src_), "project.tkw tkmaster.dat unfcdtyp.tbl");
            EXPECT_EQ(ListDir(dst_), "project.tkw reports.tbl saverprt.win unfcdtyp.tbl");
            for (const char* name : {"reports.tbl", "saverprt.win"})
                EXPECT_EQ(ReadFileBytes(Dst(name)), std::string("person's ") + name);
        } else {
            EXPECT_EQ(ListDir(src_),
                      "project.tkw reports.tbl saverprt.win tkmaster.dat unfcdtyp.tbl");
            EXPECT_EQ(ListDir(dst_), "project.tkw unfcdtyp.tbl");
        }
        for (const char* name : {"reports.tbl", "saverprt.win"})
            EXPECT_EQ(Names(recorded ? Dst(name) : Src(name)), 1u) << name;
        EXPECT_EQ(ReadFileBytes(Dst("project.tkw")), "destination's own project.tkw");
        EXPECT_EQ(ReadFileBytes(Dst("unfcdtyp.tbl")), "destination's own unfcdtyp.tbl");
    }
}

}  // namespace
