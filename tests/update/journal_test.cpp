// A move's journal as the next setup finds it: left by a killed run,
// damaged by a power cut, or planted. Whatever it says, a file goes only
// while its bytes are where TKW.INI names.
#include <gtest/gtest.h>

#include "paths/paths.h"
#include "support/test_support.h"
#include "update/update.h"

using namespace testing_support;

namespace {

class JournalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IsolateTemp();
        std::string c = ScratchDir('C');
        d_ = ScratchDir('D');
        install_ = Join(c, "App");
        src_ = Join(d_, "Rec");
        dst_ = Join(d_, "Chosen");
        victim_ = Join(c, "Victim");
        for (const std::string& dir : {install_, src_, dst_, victim_})
            FreshDir(dir);
    }
    void Record(const std::string& dir)
    {
        WriteFileBytes(Join(install_, "TKW.INI"), "[TKWin]\r\nSystem Data Path=" + dir + "\\\r\n");
    }
    // The journal of the installation's move, as a killed run leaves it.
    std::string JournalPath(bool create)
    {
        char folder[kPathSize];
        if (!OwnFolder(install_.c_str(), "~INST32 move", create, folder))
            return "";
        return Join(folder, "~j");
    }
    void Plant(const std::string& bytes) { WriteFileBytes(JournalPath(true), bytes); }
    std::string Lines(const std::string& from, const std::string& to,
                      std::initializer_list<const char*> names)
    {
        std::string lines = from + "\\\n" + to + "\\\n";
        for (const char* name : names)
            lines += std::string(name) + "\n";
        return lines;
    }
    std::string d_, install_, src_, dst_, victim_;
};

TEST_F(JournalTest, AJournalOfManyThousandsOfFilesIsSettledToItsLastLine)
{
    // A move of 10,000 files writes a journal far longer than one read:
    // the files named at its end are settled as those at its start.
    Record(dst_);
    for (const std::string& dir : {src_, dst_}) {
        WriteFileBytes(Join(dir, "reports.tbl"), "person's reports.tbl");
        WriteFileBytes(Join(dir, "#blp9999.rpt"), "person's #blp9999.rpt");
    }
    std::string lines = src_ + "\\\n" + dst_ + "\\\n" + "#blp9999.rpt\n";
    for (int i = 0; i < 10000; ++i)
        lines += "+#blp0000.rpt\n";
    Plant(lines + "reports.tbl\n");

    SettleUnfinishedMove(install_.c_str());

    EXPECT_EQ(ListDir(src_), "");
    EXPECT_EQ(ListDir(dst_), "#blp9999.rpt reports.tbl");
    EXPECT_FALSE(Exists(Join(install_, "~INST32 move")));
}

TEST_F(JournalTest, AKilledMoveIsSettledByWhatTheSettingsFileRecords)
{
    // Copies made of three files, one of them since changed at its source
    // (the person worked on after the kill), one source gone already.
    for (bool recordsDestination : {false, true}) {
        SCOPED_TRACE(recordsDestination ? "records the destination" : "records the source");
        FreshDir(src_);
        FreshDir(dst_);
        Record(recordsDestination ? dst_ : src_);
        for (const char* name : {"reports.tbl", "saverprt.win", "project.tkw"}) {
            WriteFileBytes(Join(src_, name), std::string("person's ") + name);
            WriteFileBytes(Join(dst_, name), std::string("person's ") + name);
        }
        WriteFileBytes(Join(recordsDestination ? dst_ : src_, "saverprt.win"), "newer");
        DeleteFileA(Join(recordsDestination ? src_ : dst_, "project.tkw").c_str());
        Plant(Lines(src_, dst_, {"reports.tbl", "saverprt.win", "project.tkw"}));

        SettleUnfinishedMove(install_.c_str());

        // The place TKW.INI names keeps all; the other keeps what differs.
        std::string kept = recordsDestination ? dst_ : src_;
        std::string other = recordsDestination ? src_ : dst_;
        EXPECT_EQ(ListDir(kept), "project.tkw reports.tbl saverprt.win");
        EXPECT_EQ(ReadFileBytes(Join(kept, "saverprt.win")), "newer");
        EXPECT_EQ(ListDir(other), "saverprt.win");
        EXPECT_EQ(ReadFileBytes(Join(other, "saverprt.win")), "person's saverprt.win");
        EXPECT_FALSE(Exists(Join(install_, "~INST32 move")));
    }
}

TEST_F(JournalTest, LinesThatAreNoDataFileNameDeleteNothing)
{
    // A journal naming files outside the data set, paths, levels up; and
    // one whose directories TKW.INI does not name at all.
    Record(dst_);
    WriteFileBytes(Join(victim_, "secret.doc"), "secret");
    WriteFileBytes(Join(dst_, "secret.doc"), "secret");
    WriteFileBytes(Join(d_, "notes.txt"), "notes");
    WriteFileBytes(Join(dst_, "notes.txt"), "notes");
    WriteFileBytes(Join(victim_, "victim.ini"), "ini");
    WriteFileBytes(Join(dst_, "victim.ini"), "ini");
    WriteFileBytes(Join(victim_, "TKW.INI"), "ini");
    WriteFileBytes(Join(dst_, "TKW.INI"), "ini");
    for (const std::string& dir : {victim_, src_, dst_})
        WriteFileBytes(Join(dir, "reports.tbl"), "data");
    std::string victimTree = Tree(victim_);
    struct Case {
        const char* label;
        std::string journal;
        bool leftAlone;
    };
    const Case cases[] = {
        {"names outside the data set",
         Lines(victim_, dst_, {"secret.doc", "victim.ini", "TKW.INI", "..\\notes.txt",
                               "..\\Rec\\notes.txt", "#blp\\..\\..\\notes.txt",
                               "C:\\reports.tbl", "#blp:stream"}),
         false},
        {"directories TKW.INI does not name", Lines(victim_, src_, {"reports.tbl"}), true},
        {"one directory twice", Lines(dst_, dst_ + "\\.", {"reports.tbl"}), false},
        {"zero-filled", std::string(4096, '\0'), false},
        {"cut in its first line", victim_.substr(0, 10), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Plant(c.journal);
        SettleUnfinishedMove(install_.c_str());
        EXPECT_EQ(Tree(victim_), victimTree);
        EXPECT_EQ(ReadFileBytes(Join(d_, "notes.txt")), "notes");
        EXPECT_EQ(ReadFileBytes(Join(src_, "reports.tbl")), "data");
        EXPECT_EQ(ListDir(dst_), "notes.txt reports.tbl secret.doc tkw.ini victim.ini");
        EXPECT_EQ(Exists(JournalPath(false)), c.leftAlone);
        DeleteFileA(JournalPath(false).c_str());
    }
}

TEST_F(JournalTest, ACopyHeldOnDuringTheTakeBackIsSettledByTheNextSetup)
{
    // The move could not complete; one of its copies is held open by
    // another program all through the take-back. The journal stays, and the
    // next setup takes the copy back.
    Record(src_);
    WriteFileBytes(Join(src_, "reports.tbl"), "person");
    WriteFileBytes(Join(src_, "saverprt.win"), "person");
    ASSERT_TRUE(BeginMove(install_.c_str(), (src_ + "\\").c_str(), (dst_ + "\\").c_str()));
    for (const char* name : {"reports.tbl", "saverprt.win"}) {
        ASSERT_TRUE(NoteMovingFile(name, kMadeMark));
        WriteFileBytes(Join(dst_, name), "person");
    }
    {
        LockedFile held(Join(dst_, "reports.tbl"));
        EndMove(false);
        EXPECT_EQ(ListDir(dst_), "reports.tbl");
        EXPECT_TRUE(Exists(JournalPath(false)));
    }
    SettleUnfinishedMove(install_.c_str());
    EXPECT_EQ(ListDir(dst_), "");
    EXPECT_EQ(ListDir(src_), "reports.tbl saverprt.win");
    EXPECT_FALSE(Exists(Join(install_, "~INST32 move")));
}

}  // namespace
