// The transfer as a unit, on real files: what arrives, what a damaged or
// missing source does, and that nothing but whole files ever carries a
// destination's name.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>

#include "support/test_support.h"
#include "transfer/transfer.h"
#include "transfer/transfer_support.h"

using namespace testing_support;
using namespace transfer_tests;

namespace {

class TransferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        src_ = Join(ScratchDir('C'), "src");
        dst_ = Join(ScratchDir('D'), "dst");
        MakeDirs(src_);
        MakeDirs(dst_);
    }
    void TearDown() override { EndTransfers(); }

    TransferResult Transfer(const std::string& name, bool replace)
    {
        return TransferFile(Join(src_, name).c_str(), Join(dst_, name).c_str(), replace);
    }
    // After the batch: the destination holds exactly `listing`.
    std::string DestinationAfterBatch()
    {
        EndTransfers();
        return ListDir(dst_);
    }

    std::string src_, dst_;
};

struct SourceCase {
    const char* label;
    std::string stored;    // the source file as it is on disk
    std::string expected;  // what must arrive
};

TEST_F(TransferTest, PlainAndCompressedSourcesArriveWhole)
{
    std::string large = Bytes(700 * 1024, 1);
    const SourceCase cases[] = {
        {"empty", "", ""},
        {"small plain", "plain", "plain"},
        {"plain over several buffers", large, large},
        {"plain of 3 MB, looked for first", Bytes(3 << 20, 2), Bytes(3 << 20, 2)},
        {"compressed by the LZ tool", FixtureBytes("reports.tbl.lz"), FixtureBytes("reports.tbl")},
        {"compressed, over several buffers", LiteralSzdd(large), large},
        {"plain that starts like a header", std::string("SZDD", 4) + "plain", "SZDDplain"},
    };
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.label);
        WriteFileBytes(Join(src_, "reports.tbl"), c.stored);
        DeleteFileA(Join(dst_, "reports.tbl").c_str());
        EXPECT_EQ(Transfer("reports.tbl", false), kTransferDone);
        EXPECT_TRUE(ReadFileBytes(Join(dst_, "reports.tbl")) == c.expected);
        EXPECT_TRUE(ReadFileBytes(Join(src_, "reports.tbl")) == c.stored);  // the caller deletes
    }
    EXPECT_EQ(DestinationAfterBatch(), "reports.tbl");
}

TEST_F(TransferTest, DamagedCompressedSourceIsAFailedCopy)
{
    std::string whole = FixtureBytes("reports.tbl.lz");
    std::string longer = whole;
    longer[10] = (char)(longer[10] + 1);  // announces one byte more
    std::string shorter = whole;
    shorter[10] = (char)(shorter[10] - 1);
    std::string unknownMode = whole;
    unknownMode[8] = 'B';
    std::string literal = LiteralSzdd(Bytes(300 * 1024, 3));
    const SourceCase cases[] = {
        {"cut in the middle", whole.substr(0, whole.size() / 2), ""},
        {"cut after the header", whole.substr(0, 14), ""},
        {"cut inside a reference", whole.substr(0, whole.size() - 1), ""},
        {"announcing more than it holds", longer, ""},
        {"announcing less than it holds", shorter, ""},
        {"of an unknown mode", unknownMode, ""},
        {"large, cut short", literal.substr(0, literal.size() - 5), ""},
    };
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.label);
        WriteFileBytes(Join(src_, "reports.tbl"), c.stored);
        EXPECT_EQ(Transfer("reports.tbl", false), kTransferFailed);
        EXPECT_FALSE(Exists(Join(dst_, "reports.tbl")));
        // A template is not replaced by a damaged one either.
        WriteFileBytes(Join(dst_, "vbcode.bas"), "old template");
        WriteFileBytes(Join(src_, "vbcode.bas"), c.stored);
        EXPECT_EQ(Transfer("vbcode.bas", true), kTransferFailed);
        EXPECT_EQ(ReadFileBytes(Join(dst_, "vbcode.bas")), "old template");
        EXPECT_TRUE(ReadFileBytes(Join(src_, "reports.tbl")) == c.stored);
    }
    EXPECT_EQ(DestinationAfterBatch(), "vbcode.bas");
}

TEST_F(TransferTest, ANewFileNeverReplacesWhatIsThere)
{
    // Small and large sources take different ways to the same answer.
    for (size_t size : {size_t(10), size_t(2 << 20)}) {
        SCOPED_TRACE(size);
        WriteFileBytes(Join(src_, "reports.tbl"), Bytes(size, 4));
        WriteFileBytes(Join(dst_, "reports.tbl"), "already there");
        EXPECT_EQ(Transfer("reports.tbl", false), kTransferPresent);
        EXPECT_EQ(ReadFileBytes(Join(dst_, "reports.tbl")), "already there");

        // A folder under the name is no data file: the copy failed.
        WriteFileBytes(Join(src_, "tkmaster.dat"), Bytes(size, 5));
        MakeDirs(Join(dst_, "tkmaster.dat"));
        EXPECT_EQ(Transfer("tkmaster.dat", false), kTransferFailed);
        EXPECT_TRUE(IsDirectory(Join(dst_, "tkmaster.dat")));

        // The destination is the source itself, spelt another way.
        std::string upper = Join(src_, "REPORTS.TBL");
        EXPECT_EQ(TransferFile(Join(src_, "reports.tbl").c_str(), upper.c_str(), false),
                  kTransferSameFile);
        EXPECT_EQ(ReadFileBytes(upper), Bytes(size, 4));
        RemoveTree(Join(dst_, "tkmaster.dat"));
    }
    EXPECT_EQ(DestinationAfterBatch(), "reports.tbl");
}

TEST_F(TransferTest, AReplacingCopyReplacesInOneStep)
{
    WriteFileBytes(Join(src_, "vbcode.bas"), "new template");
    WriteFileBytes(Join(dst_, "vbcode.bas"), "old template");
    EXPECT_EQ(Transfer("vbcode.bas", true), kTransferDone);
    EXPECT_EQ(ReadFileBytes(Join(dst_, "vbcode.bas")), "new template");
    EXPECT_EQ(DestinationAfterBatch(), "vbcode.bas");
}

// Read-only, hidden, system and archive come along with the copy, as they
// do with the platform's own copy, whether the copy is new or replaces a
// file, plain or expanded.
TEST_F(TransferTest, TheCopyKeepsTheSourcesAttributesAsThePlatformsCopyDoes)
{
    const DWORD kReadOnly = FILE_ATTRIBUTE_READONLY, kHidden = FILE_ATTRIBUTE_HIDDEN,
                kSystem = FILE_ATTRIBUTE_SYSTEM, kArchive = FILE_ATTRIBUTE_ARCHIVE;
    const DWORD combinations[] = {
        FILE_ATTRIBUTE_NORMAL, kReadOnly, kHidden, kSystem, kArchive, kReadOnly | kHidden,
        kHidden | kSystem, kReadOnly | kArchive, kReadOnly | kHidden | kSystem | kArchive,
    };
    std::string source = Join(src_, "vbcode.bas");
    std::string reference = Join(src_, "reference");
    std::string destination = Join(dst_, "vbcode.bas");
    for (DWORD attributes : combinations) {
        for (bool compressed : {false, true}) {
            for (bool replace : {false, true}) {
                SCOPED_TRACE(testing::Message() << "attributes " << attributes
                                                << (compressed ? ", compressed" : "")
                                                << (replace ? ", replacing" : ""));
                CopyFixture("vbcode.bas", source, compressed);
                if (replace)
                    WriteFileBytes(destination, "older template");
                SetFileAttributesA(source.c_str(), attributes);
                ASSERT_TRUE(CopyFileA(source.c_str(), reference.c_str(), FALSE));

                EXPECT_EQ(TransferFile(source.c_str(), destination.c_str(), replace),
                          kTransferDone);
                EXPECT_EQ(GetFileAttributesA(destination.c_str()),
                          GetFileAttributesA(reference.c_str()));
                EXPECT_EQ(ReadFileBytes(destination), FixtureBytes("vbcode.bas"));
                for (const std::string& file : {source, reference, destination}) {
                    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
                    DeleteFileA(file.c_str());
                }
            }
        }
    }
    EXPECT_EQ(DestinationAfterBatch(), "");
}

// A read-only file to be replaced is replaced exactly when the platform's
// rename replaces one, and is otherwise kept whole.
TEST_F(TransferTest, AReadOnlyDestinationIsReplacedAsThePlatformsRenameAllows)
{
    WriteFileBytes(Join(src_, "probe"), "new");
    WriteFileBytes(Join(dst_, "probe"), "old");
    SetReadOnly(Join(dst_, "probe"), true);
    bool platformReplaces = MoveFileExA(Join(src_, "probe").c_str(), Join(dst_, "probe").c_str(),
                                        MOVEFILE_REPLACE_EXISTING) != FALSE;
    RemoveTree(Join(dst_, "probe"));

    WriteFileBytes(Join(src_, "vbcode.bas"), "new template");
    WriteFileBytes(Join(dst_, "vbcode.bas"), "old template");
    SetReadOnly(Join(dst_, "vbcode.bas"), true);
    EXPECT_EQ(Transfer("vbcode.bas", true), platformReplaces ? kTransferDone : kTransferFailed);
    EXPECT_EQ(ReadFileBytes(Join(dst_, "vbcode.bas")),
              platformReplaces ? "new template" : "old template");
    SetReadOnly(Join(dst_, "vbcode.bas"), false);
    EXPECT_EQ(DestinationAfterBatch(), "vbcode.bas");
}

TEST_F(TransferTest, MissingSourceIsNothingToCopy)
{
    EXPECT_EQ(Transfer("reports.tbl", false), kTransferSkipped);
    EXPECT_EQ(TransferFile(Join(src_, "gone\\reports.tbl").c_str(),
                           Join(dst_, "reports.tbl").c_str(), true),
              kTransferSkipped);
    EXPECT_EQ(DestinationAfterBatch(), "");
}

TEST_F(TransferTest, SourceInUseIsAFailedCopy)
{
    WriteFileBytes(Join(src_, "reports.tbl"), "being written");
    {
        // Another program writing the file, letting others read.
        HANDLE writer = CreateFileA(Join(src_, "reports.tbl").c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        ASSERT_NE(writer, INVALID_HANDLE_VALUE);
        EXPECT_EQ(Transfer("reports.tbl", false), kTransferFailed);
        CloseHandle(writer);
    }
    {
        LockedFile lock(Join(src_, "reports.tbl"));
        EXPECT_EQ(Transfer("reports.tbl", false), kTransferFailed);
    }
    {
        // Only read by someone else: that does not stop a copy.
        HANDLE reader = CreateFileA(Join(src_, "reports.tbl").c_str(), GENERIC_READ,
                                    FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        EXPECT_EQ(Transfer("reports.tbl", false), kTransferDone);
        CloseHandle(reader);
    }
    EXPECT_EQ(ReadFileBytes(Join(dst_, "reports.tbl")), "being written");
}

TEST_F(TransferTest, DestinationInUseIsKeptAsItWas)
{
    WriteFileBytes(Join(src_, "vbcode.bas"), "new template");
    WriteFileBytes(Join(dst_, "vbcode.bas"), "template in use");
    {
        LockedFile lock(Join(dst_, "vbcode.bas"));
        EXPECT_EQ(Transfer("vbcode.bas", true), kTransferFailed);
        // A data file in use is there: it wins, as any file there does.
        WriteFileBytes(Join(src_, "reports.tbl"), "incoming");
        WriteFileBytes(Join(dst_, "reports.tbl"), "in use");
        LockedFile dataLock(Join(dst_, "reports.tbl"));
        EXPECT_EQ(Transfer("reports.tbl", false), kTransferPresent);
    }
    EXPECT_EQ(ReadFileBytes(Join(dst_, "vbcode.bas")), "template in use");
    EXPECT_EQ(ReadFileBytes(Join(dst_, "reports.tbl")), "in use");
    EXPECT_EQ(DestinationAfterBatch(), "reports.tbl vbcode.bas");
}

TEST_F(TransferTest, DestinationDirectoryGoneIsNotMadeAgain)
{
    WriteFileBytes(Join(src_, "reports.tbl"), "first");
    WriteFileBytes(Join(src_, "saverprt.win"), "second");
    EXPECT_EQ(Transfer("reports.tbl", false), kTransferDone);
    // Gone in the middle of a batch, its temporary folder with it.
    RemoveTree(dst_);
    EXPECT_EQ(Transfer("saverprt.win", false), kTransferFailed);
    EXPECT_EQ(Transfer("saverprt.win", true), kTransferFailed);
    EndTransfers();
    EXPECT_FALSE(Exists(dst_));
}

TEST_F(TransferTest, PathsUpToTheFullLengthWork)
{
    // 255 characters in all, source and destination; for a name as short
    // as a data file's can be, the temporary file still fits the platform's
    // path limit.
    for (const char* name : {"#blp", "reports.tbl", "UO_Import_from_Orlimet_product.pm"}) {
        SCOPED_TRACE(name);
        std::string deepSrc = Join(src_, std::string(254 - src_.size() - lstrlenA(name) - 1, 's'));
        std::string deepDst = Join(dst_, std::string(254 - dst_.size() - lstrlenA(name) - 1, 'd'));
        MakeDirs(deepSrc);
        MakeDirs(deepDst);
        std::string from = Join(deepSrc, name);
        std::string to = Join(deepDst, name);
        ASSERT_EQ(to.size(), 255u);
        WriteFileBytes(from, FixtureBytes("reports.tbl.lz"));
        EXPECT_EQ(TransferFile(from.c_str(), to.c_str(), false), kTransferDone);
        EXPECT_EQ(ReadFileBytes(to), FixtureBytes("reports.tbl"));
        EXPECT_EQ(TransferFile(from.c_str(), to.c_str(), true), kTransferDone);
        EndTransfers();
        EXPECT_EQ(ListDir(deepDst), Lowered(name));
        RemoveTree(deepSrc);
        RemoveTree(deepDst);
    }
}

TEST_F(TransferTest, LeftoversOfAKilledRunAreRemovedNeverTakenForData)
{
    // A killed run leaves its temporary folder with a partial file in it.
    for (const std::string& dir : {src_, dst_})
        WriteFileBytes(Join(LeftoverStaging(dir), "~t"), "partial");
    WriteFileBytes(Join(src_, "reports.tbl"), "whole");
    EXPECT_EQ(Transfer("reports.tbl", false), kTransferDone);
    EXPECT_EQ(ReadFileBytes(Join(dst_, "reports.tbl")), "whole");
    EXPECT_EQ(ListDir(StagingFolder(dst_)), "~m");  // cleared for this batch
    EXPECT_EQ(DestinationAfterBatch(), "reports.tbl");
    RemoveTransferLeftovers(src_.c_str());
    EXPECT_EQ(ListDir(src_), "reports.tbl");
}

TEST_F(TransferTest, AKilledMoveIsSettledByWhatTheSettingsFileRecords)
{
    // A move killed half-way: two copies made and one file the destination
    // had of its own, all noted; one source deleted already. The next
    // transfer into that directory settles the move. Not recorded in the
    // settings file: the copies go back, but only those whose source is
    // still there (the other is the data's only place). Recorded: the move
    // is completed, the sources of everything that arrived go. The source
    // directory is the installation's, with its settings file: the move
    // copies (second names are settled in link_test.cpp).
    for (bool recorded : {false, true}) {
        SCOPED_TRACE(recorded ? "recorded" : "not recorded");
        FreshDir(src_);
        FreshDir(dst_);
        std::string settings = src_;
        WriteFileBytes(Join(settings, "TKW.INI"), "[TKWin]\r\nSystem Data Path=" +
                                                   (recorded ? dst_ : src_) + "\\\r\n");
        for (const char* name : {"reports.tbl", "saverprt.win", "project.tkw"})
            WriteFileBytes(Join(src_, name), "person");
        WriteFileBytes(Join(dst_, "project.tkw"), "destination's own");
        char src[MAX_PATH];
        char dst[MAX_PATH];
        lstrcpyA(src, (src_ + "\\").c_str());
        lstrcpyA(dst, (dst_ + "\\").c_str());
        ASSERT_TRUE(BeginMove(src, dst, settings.c_str()));
        for (const char* name : {"reports.tbl", "saverprt.win"}) {
            ASSERT_EQ(Transfer(name, false), kTransferDone);
            ASSERT_TRUE(NoteArrivedFile(name, true));
        }
        ASSERT_EQ(Transfer("project.tkw", false), kTransferPresent);
        ASSERT_TRUE(NoteArrivedFile("project.tkw", false));
        if (recorded)
            DeleteFileA(Join(src_, "reports.tbl").c_str());
        else
            DeleteFileA(Join(src_, "saverprt.win").c_str());
        // Killed here: the journal stays on disk as it is. (The run is gone;
        // the next one starts from what is on disk.)
        std::string journal = ReadFileBytes(Join(StagingFolder(dst_), "~j"));
        EndMove(false);
        EndTransfers();
        FreshDir(dst_);
        for (const char* name : {"reports.tbl", "saverprt.win"})
            WriteFileBytes(Join(dst_, name), "person");
        WriteFileBytes(Join(dst_, "project.tkw"), "destination's own");
        WriteFileBytes(Join(LeftoverStaging(dst_), "~j"), journal);

        WriteFileBytes(Join(src_, "tkmaster.dat"), "new");
        EXPECT_EQ(Transfer("tkmaster.dat", false), kTransferDone);
        if (recorded) {
            EXPECT_EQ(DestinationAfterBatch(),
                      "project.tkw reports.tbl saverprt.win tkmaster.dat");
            EXPECT_EQ(ListDir(src_), "tkmaster.dat tkw.ini");
        } else {
            EXPECT_EQ(DestinationAfterBatch(), "project.tkw saverprt.win tkmaster.dat");
            EXPECT_EQ(ListDir(src_), "project.tkw reports.tbl tkmaster.dat tkw.ini");
        }
        EXPECT_EQ(ReadFileBytes(Join(dst_, "project.tkw")), "destination's own");
    }
}

TEST_F(TransferTest, WhatIsNotTheLibrarysOwnUnderItsFolderNameIsLeftAlone)
{
    // A person's folder called like the library's staging folder, with files
    // called like its temporary file; a file of that name; a link to a
    // folder elsewhere. The copies go through another folder, and none of
    // these loses anything.
    std::string elsewhere = dst_ + "Elsewhere";
    MakeDirs(elsewhere);
    WriteFileBytes(Join(elsewhere, "~t"), "elsewhere's");
    struct Case {
        const char* label;
        std::function<bool(const std::string&)> plant;
    };
    const Case cases[] = {
        {"a person's folder", [](const std::string& at) {
             MakeDirs(at);
             WriteFileBytes(Join(at, "~t"), "person's");
             WriteFileBytes(Join(at, "reports.tbl"), "person's");
             return true;
         }},
        {"a file", [](const std::string& at) {
             WriteFileBytes(at, "person's");
             return true;
         }},
        {"a link", [&](const std::string& at) {
             return CreateSymbolicLinkA(at.c_str(), elsewhere.c_str(),
                                        SYMBOLIC_LINK_FLAG_DIRECTORY) != FALSE;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FreshDir(dst_);
        std::string at = StagingFolder(dst_);
        if (!c.plant(at)) {
            std::cout << "no links here: " << c.label << " skipped\n";
            continue;
        }
        std::string before = Tree(dst_);
        WriteFileBytes(Join(src_, "reports.tbl"), "whole");
        EXPECT_EQ(Transfer("reports.tbl", false), kTransferDone);
        EXPECT_EQ(Transfer("reports.tbl", true), kTransferDone);
        EndTransfers();
        RemoveTransferLeftovers(dst_.c_str());
        EXPECT_EQ(ReadFileBytes(Join(dst_, "reports.tbl")), "whole");
        DeleteFileA(Join(dst_, "reports.tbl").c_str());
        EXPECT_EQ(Tree(dst_), before);
        EXPECT_EQ(ReadFileBytes(Join(elsewhere, "~t")), "elsewhere's");
        RemoveDirectoryA(at.c_str());
    }
}

}  // namespace
