/*
 * Tests of FinishInstallation, which runs after the host's copy. Each test makes an App and a Data
 * directory under a scratch root and puts three engine files in the Windows directory. It writes a
 * hand-off file naming the System Data Path, then calls FinishInstallation on a writable copy of
 * the installation path. The checks cover which data files stay in the installation directory,
 * that the host's string comes back without its trailing backslash, and that the hand-off and
 * staged files are gone.
 */
#include <gtest/gtest.h>

#include "module/module_state.h"
#include "paths/paths.h"
#include "support/test_support.h"
#include "update/update.h"

using namespace testing_support;

namespace {

const char* const kStaged[] = {"kw32.dll", "w32mkde.exe", "w32mkrc.dll"};
// What ListDir returns for a directory filled by WriteDataFiles: lower-case names, sorted and
// separated by single spaces.
const char kDataListing[] =
    "#blp0001.dat #blpcache project.tkw projuser.mas reports.tbl saverprt.win sqldial.tbl "
    "sqldial.v62 tkmaster.dat unfcdtyp.tbl";

// Every data file, two "#blp" files, a user settings file, the settings
// file and a product file, each holding its own name and `tag`.
void WriteDataFiles(const std::string& dir, const std::string& tag)
{
    // Each file holds its own name plus the tag, so a later read shows which copy survived, for
    // example "reports.tbl kept".
    for (int i = 0; i < kDataFileCount; ++i)
        WriteFileBytes(Join(dir, kDataFiles[i]), kDataFiles[i] + tag);
    WriteFileBytes(Join(dir, "#blp0001.dat"), "#blp0001.dat" + tag);
    WriteFileBytes(Join(dir, "#blpcache"), "#blpcache" + tag);
}

void StageEngineFiles()
{
    for (const char* name : kStaged)
        WriteFileBytes(Join(WindowsDir(), name), "staged");
}

struct CleanupFixture {
    std::string temp = IsolateTemp();
    std::string root = ScratchDir();
    std::string app = root + "\\App";
    std::string data = root + "\\Data";
    CleanupFixture()
    {
        MakeDirs(app);
        MakeDirs(data);
        // Clearing the path buffer leaves the hand-off file as the only source of the System Data
        // Path; the unknown-path test depends on this.
        g_pathBuffer[0] = '\0';
        StageEngineFiles();
    }
    void HandOff(const std::string& path) { WriteHandOff(path.c_str()); }
    // What FinishInstallation must always do: hand-off and staged files gone.
    void ExpectHandOffAndStagedFilesGone()
    {
        EXPECT_FALSE(Exists(HandOffPath()));
        for (const char* name : kStaged)
            EXPECT_FALSE(Exists(Join(WindowsDir(), name))) << name;
    }
    std::string Finish(const std::string& installDir)
    {
        // FinishInstallation rewrites the string in place, so it gets a 257-byte buffer (a
        // 256-character path plus terminator), and the result is read back from that buffer.
        char buffer[257];
        lstrcpyA(buffer, installDir.c_str());
        FinishInstallation(buffer);
        return buffer;
    }
};

TEST(FinishInstallation, RemovesTheHostsCopiesOfDataKeptInTheSystemDataPath)
{
    CleanupFixture f;
    WriteDataFiles(f.app, " from the host");
    WriteFileBytes(Join(f.app, "TKWUSER.INI"), "user settings");
    WriteFileBytes(Join(f.app, "TKW.INI"), "[TKWin]\r\n");
    WriteFileBytes(Join(f.app, "product.exe"), "product");
    WriteDataFiles(f.data, " kept");
    f.HandOff(f.data);

    // The path goes in as "...\App\" and must come back as "...\App".
    EXPECT_EQ(f.Finish(f.app + "\\"), f.app);

    EXPECT_EQ(ListDir(f.app), "product.exe tkw.ini tkwuser.ini");
    EXPECT_EQ(ListDir(f.data), kDataListing);
    EXPECT_EQ(ReadFileBytes(Join(f.data, "reports.tbl")), "reports.tbl kept");
    f.ExpectHandOffAndStagedFilesGone();
}

TEST(FinishInstallation, LeavesDataFilesWhereTheSystemDataPathIsTheInstallation)
{
    // The same directory, however the hand-off file spells it.
    CleanupFixture f;
    // The bare path, the path with a trailing backslash, and a spelling in other letter case must
    // all count as the installation directory.
    std::string spellings[] = {f.app, f.app + "\\", "c:\\UNIT_UPDATE\\app"};
    for (const std::string& chosen : spellings) {
        SCOPED_TRACE(chosen);
        // The previous round deleted the staged files and the hand-off file, so both are written
        // again.
        WriteDataFiles(f.app, "");
        StageEngineFiles();
        f.HandOff(chosen);

        EXPECT_EQ(f.Finish(f.app + "\\"), f.app);

        EXPECT_EQ(ListDir(f.app), kDataListing);
        f.ExpectHandOffAndStagedFilesGone();
    }
}

TEST(FinishInstallation, LeavesEverythingWithoutAReportTable)
{
    CleanupFixture f;
    WriteDataFiles(f.app, "");
    // Without reports.tbl, no data file is removed, even though the Data directory holds copies of
    // them all.
    DeleteFileA(Join(f.app, "reports.tbl").c_str());
    WriteDataFiles(f.data, " kept");
    f.HandOff(f.data);

    f.Finish(f.app + "\\");

    EXPECT_EQ(ListDir(f.app),
              "#blp0001.dat #blpcache project.tkw projuser.mas saverprt.win sqldial.tbl "
              "sqldial.v62 tkmaster.dat unfcdtyp.tbl");
    f.ExpectHandOffAndStagedFilesGone();
}

TEST(FinishInstallation, KeepsADataFileTheSystemDataPathDoesNotHold)
{
    // A copy to the System Data Path that failed left the installation's
    // only project list, user file and one "#blp" file behind.
    CleanupFixture f;
    WriteDataFiles(f.app, " only copy");
    WriteDataFiles(f.data, " kept");
    DeleteFileA(Join(f.data, "project.tkw").c_str());
    DeleteFileA(Join(f.data, "projuser.mas").c_str());
    DeleteFileA(Join(f.data, "#blpcache").c_str());
    f.HandOff(f.data);

    // Here the path has no trailing backslash, unlike the other tests.
    f.Finish(f.app);

    EXPECT_EQ(ListDir(f.app), "#blpcache project.tkw projuser.mas");
    EXPECT_EQ(ReadFileBytes(Join(f.app, "project.tkw")), "project.tkw only copy");
    f.ExpectHandOffAndStagedFilesGone();
}

TEST(FinishInstallation, KeepsDataFilesWhenTheSystemDataPathIsTheSameFolderByAnotherName)
{
    CleanupFixture f;
    WriteDataFiles(f.app, "");
    // A "\." level names App without matching its spelling character for character.
    f.HandOff(f.root + "\\.\\App");

    f.Finish(f.app);

    EXPECT_EQ(ListDir(f.app), kDataListing);
}

TEST(FinishInstallation, KeepsDataFilesWhenTheSystemDataPathIsUnknown)
{
    // No hand-off file and nothing in the path buffer: where the data belong
    // is not known, so nothing in the installation directory is surplus.
    CleanupFixture f;
    WriteDataFiles(f.app, "");

    EXPECT_EQ(f.Finish(f.app + "\\"), f.app);

    EXPECT_EQ(ListDir(f.app), kDataListing);
    f.ExpectHandOffAndStagedFilesGone();
}

TEST(FinishInstallation, GivesTheHostItsStringBackWithoutTheBackslash)
{
    struct Case {
        const char* given;
        const char* returned;
    } cases[] = {
        {"C:\\APP\\", "C:\\APP"},
        {"C:\\APP", "C:\\APP"},
        {"C:\\", "C:\\"},
        {"C:", "C:"},
    };
    for (const Case& c : cases) {
        CleanupFixture f;
        EXPECT_EQ(f.Finish(c.given), c.returned);
    }
}

TEST(FinishInstallation, RemovesTheStagedFilesThatAreThereAndNothingElse)
{
    CleanupFixture f;
    // A missing staged file must not stop the others from going, and a similarly named file that
    // is not staged must survive.
    DeleteFileA(Join(WindowsDir(), "w32mkde.exe").c_str());
    WriteFileBytes(Join(WindowsDir(), "w32mkde.ini"), "engine settings");
    f.HandOff(f.data);

    f.Finish(f.app);

    f.ExpectHandOffAndStagedFilesGone();
    EXPECT_EQ(ReadFileBytes(Join(WindowsDir(), "w32mkde.ini")), "engine settings");
    // The Windows directory is shared across tests, so the extra file is removed here.
    DeleteFileA(Join(WindowsDir(), "w32mkde.ini").c_str());
}

}  // namespace
