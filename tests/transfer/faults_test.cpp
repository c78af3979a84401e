// Faults of the world around a data-file move, on real files: a full disk,
// a directory that goes, files in use, a source that vanishes, a damaged
// compressed file, long paths, what a killed run left. Each loses nothing:
// message 213 for a file that could not be copied, nothing partial under a
// final name, and the data set moves whole or stays whole: one file that
// can't be copied keeps every source where it is, and the copies that did
// arrive are taken back. Each fault is met by a move onto another volume
// (copies) and by one within a volume (second names of the sources).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "paths/paths.h"
#include "support/messages.h"
#include "support/test_support.h"
#include "support/window_driver.h"
#include "transfer/transfer_support.h"
#include "update/update.h"

using namespace testing_support;
using namespace transfer_tests;

namespace {

// The parameter: the drive of the System Data Path (the installation
// directory is on C:).
class MoveFaultTest : public ::testing::TestWithParam<char> {
protected:
    void SetUp() override
    {
        IsolateTemp();
        install_ = Join(ScratchDir('C'), "app");
        data_ = GetParam() == 'C' ? install_ + "data" : Join(ScratchDir(GetParam()), "data");
        MakeDirs(install_);
        MakeDirs(data_);
    }

    // MoveDataFiles from the installation directory to `dst`.
    int Move(const std::string& dst)
    {
        char src[kPathSize];
        char to[kPathSize];
        lstrcpyA(src, install_.c_str());
        lstrcpyA(to, dst.c_str());
        return MoveDataFiles(src, to, install_.c_str());
    }
    std::string Source(const char* name) { return Join(install_, name); }
    // Message 213 names the source in the lower case the move gives paths.
    std::string Failed(const char* name) { return CopyFailedText(Join(Lowered(install_), name)); }

    std::string install_, data_;
    WindowDriver driver_;
};

TEST_P(MoveFaultTest, DestinationDiskFull)
{
    std::string drive = SmallDrive();
    if (drive.empty())
        GTEST_SKIP() << "no 1 MB drive X: (tools/wineprefix mounts a tmpfs there as root)";
    std::string full = Join(drive + "\\", "data");
    RemoveTree(full);
    MakeDirs(full);
    std::string table = Bytes(1536 * 1024, 7);  // more than the drive holds
    WriteFileBytes(Source("reports.tbl"), table);
    WriteFileBytes(Source("saverprt.win"), "saver");

    EXPECT_EQ(Move(full), 0);

    ASSERT_EQ(driver_.boxes.size(), 1u);
    EXPECT_EQ(driver_.boxes[0].text, Failed("reports.tbl"));
    EXPECT_TRUE(ReadFileBytes(Source("reports.tbl")) == table);
    // The file that fitted is taken back: the person's data stay together.
    EXPECT_EQ(ListDir(full), "");
    EXPECT_EQ(ReadFileBytes(Source("saverprt.win")), "saver");
    RemoveTree(full);
}

TEST_P(MoveFaultTest, DestinationDirectoryGone)
{
    WriteFileBytes(Source("reports.tbl"), "table");
    WriteFileBytes(Source("#blp1.dat"), "report");
    RemoveTree(data_);
    EXPECT_EQ(Move(data_), 0);  // no data reached it
    ASSERT_EQ(driver_.boxes.size(), 2u);
    EXPECT_EQ(driver_.boxes[0].text, Failed("reports.tbl"));
    EXPECT_EQ(driver_.boxes[1].text, Failed("#blp1.dat"));
    EXPECT_EQ(ListDir(install_), "#blp1.dat reports.tbl");
    EXPECT_FALSE(Exists(data_));
}

TEST_P(MoveFaultTest, DestinationFileInUseIsThereAndWins)
{
    WriteFileBytes(Source("reports.tbl"), "incoming");
    WriteFileBytes(Join(data_, "reports.tbl"), "in use");
    {
        LockedFile lock(Join(data_, "reports.tbl"));
        EXPECT_EQ(Move(data_), 1);
    }
    EXPECT_TRUE(driver_.boxes.empty());
    EXPECT_EQ(ReadFileBytes(Join(data_, "reports.tbl")), "in use");
    EXPECT_EQ(ListDir(data_), "reports.tbl");
    EXPECT_EQ(ListDir(install_), "");
}

TEST_P(MoveFaultTest, SourceInUseStays)
{
    WriteFileBytes(Source("reports.tbl"), "being written");
    WriteFileBytes(Source("saverprt.win"), "saver");
    HANDLE writer = CreateFileA(Source("reports.tbl").c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Move(data_), 0);
    CloseHandle(writer);
    ASSERT_EQ(driver_.boxes.size(), 1u);
    EXPECT_EQ(driver_.boxes[0].text, Failed("reports.tbl"));
    EXPECT_EQ(ReadFileBytes(Source("reports.tbl")), "being written");
    EXPECT_EQ(ReadFileBytes(Source("saverprt.win")), "saver");
    EXPECT_EQ(ListDir(data_), "");
}

TEST_P(MoveFaultTest, SourceVanishingBetweenListingAndCopy)
{
    // Another program deletes every third report file while they are moved:
    // each one it deletes before its copy is no longer there to copy, which
    // is no failure; each one it could not delete arrives whole.
    const int count = 300;
    for (int i = 0; i < count; ++i)
        WriteFileBytes(Join(install_, "#blp" + std::to_string(i) + ".dat"), Bytes(2000, i));
    std::vector<char> deleted(count, 0);
    std::atomic<bool> done(false);
    std::thread deleter([&] {
        while (!done)
            for (int i = 0; i < count && !done; i += 3)
                if (DeleteFileA(Join(install_, "#blp" + std::to_string(i) + ".dat").c_str()))
                    deleted[i] = 1;
    });
    Move(data_);
    done = true;
    deleter.join();

    EXPECT_TRUE(driver_.boxes.empty()) << driver_.boxes.front().text;
    int vanished = 0;
    for (int i = 0; i < count; ++i) {
        std::string name = "#blp" + std::to_string(i) + ".dat";
        if (deleted[i]) {
            ++vanished;
            continue;
        }
        EXPECT_TRUE(ReadFileBytes(Join(data_, name)) == Bytes(2000, i)) << name;
    }
    EXPECT_EQ(ListDir(install_), "");
    EXPECT_GT(vanished, 0);
    EXPECT_LT(vanished, count);
}

TEST_P(MoveFaultTest, DamagedCompressedFileStays)
{
    std::string whole = FixtureBytes("reports.tbl.lz");
    std::string cut = whole.substr(0, whole.size() / 2);
    WriteFileBytes(Source("reports.tbl"), cut);
    CopyFixture("sqldial.tbl", Source("sqldial.tbl"), true);
    EXPECT_EQ(Move(data_), 0);
    ASSERT_EQ(driver_.boxes.size(), 1u);
    EXPECT_EQ(driver_.boxes[0].text, Failed("reports.tbl"));
    EXPECT_TRUE(ReadFileBytes(Source("reports.tbl")) == cut);
    EXPECT_EQ(ListDir(data_), "");
    EXPECT_EQ(ListDir(install_), "reports.tbl sqldial.tbl");
}

TEST_P(MoveFaultTest, LongPathsMove)
{
    // A System Data Path of 240 characters: every data-file name still fits
    // the 255 of a path, and the move goes through.
    std::string deep = Join(data_, std::string(240 - data_.size() - 1, 'p'));
    MakeDirs(deep);
    WriteFileBytes(Source("reports.tbl"), "table");
    CopyFixture("sqldial.tbl", Source("sqldial.tbl"), true);
    WriteFileBytes(Source("#blp1.dat"), "report");
    EXPECT_EQ(Move(deep), 1);
    EXPECT_TRUE(driver_.boxes.empty());
    EXPECT_EQ(ListDir(deep), "#blp1.dat reports.tbl sqldial.tbl");
    EXPECT_EQ(ReadFileBytes(Join(deep, "sqldial.tbl")), FixtureBytes("sqldial.tbl"));
    EXPECT_EQ(ListDir(install_), "");
}

TEST_P(MoveFaultTest, WhatAKilledRunLeftIsClearedAndNeverTakenForData)
{
    // Killed in the middle of copying reports.tbl, earlier into the
    // installation directory and now into the System Data Path.
    for (const std::string& dir : {install_, data_})
        WriteFileBytes(Join(LeftoverStaging(dir), "~t"), "partial reports.tbl");
    std::string table = Bytes(100000, 8);
    WriteFileBytes(Source("reports.tbl"), table);
    EXPECT_EQ(Move(data_), 1);
    EXPECT_TRUE(driver_.boxes.empty());
    EXPECT_TRUE(ReadFileBytes(Join(data_, "reports.tbl")) == table);
    EXPECT_EQ(ListDir(data_), "reports.tbl");
    EXPECT_EQ(ListDir(install_), "");
}

INSTANTIATE_TEST_SUITE_P(Drives, MoveFaultTest, ::testing::Values('D', 'C'),
                         [](const ::testing::TestParamInfo<char>& info) {
                             return info.param == 'C' ? "OneVolume" : "AnotherVolume";
                         });

}  // namespace
