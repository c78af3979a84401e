#include <gtest/gtest.h>

#include "module/setup_log.h"
#include "paths/paths.h"
#include "support/messages.h"
#include "support/test_support.h"
#include "support/window_driver.h"
#include "update/update.h"

using namespace testing_support;

namespace {

const char* const kDataSet[] = {"reports.tbl", "saverprt.win", "sqldial.tbl", "unfcdtyp.tbl",
                                "project.tkw", "projuser.mas", "tkmaster.dat", "sqldial.v62"};
std::string Lower(std::string s)
{
    CharLowerA(&s[0]);
    return s;
}

// Directories of one migration: the installation directory on C:, the
// recorded and the chosen System Data Path on D:, an isolated TMP.
class MigrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IsolateTemp();
        std::string c = ScratchDir('C');
        std::string d = ScratchDir('D');
        install_ = Join(c, "App");
        recorded_ = Join(d, "Rec");
        chosen_ = Join(d, "Chosen");
        MakeDirs(install_);
        MakeDirs(recorded_);
        MakeDirs(chosen_);
        g_pathBuffer[0] = '\0';
    }

    // Every data file, the wildcard groups and TKW.INI, each holding
    // "<tag>:<name>" so that a test can see where a file came from.
    static void FillDataFiles(const std::string& dir, const std::string& tag)
    {
        for (const char* name : kDataSet)
            WriteFileBytes(Join(dir, name), tag + ":" + name);
        WriteFileBytes(Join(dir, "TKWUSER.INI"), tag + ":TKWUSER.INI");
        WriteFileBytes(Join(dir, "#blp1.dat"), tag + ":#blp1.dat");
    }

    static bool HoldsDataFilesOf(const std::string& dir, const std::string& tag)
    {
        for (const char* name : kDataSet)
            if (ReadFileBytes(Join(dir, name)) != tag + ":" + name)
                return false;
        return ReadFileBytes(Join(dir, "TKWUSER.INI")) == tag + ":TKWUSER.INI" &&
               ReadFileBytes(Join(dir, "#blp1.dat")) == tag + ":#blp1.dat";
    }

    static bool HoldsNoDataFiles(const std::string& dir)
    {
        for (const char* name : kDataSet)
            if (Exists(Join(dir, name)))
                return false;
        return !Exists(Join(dir, "TKWUSER.INI")) && !Exists(Join(dir, "#blp1.dat"));
    }

    void RecordSystemDataPath(const std::string& path)
    {
        WriteFileBytes(Join(install_, "TKW.INI"),
                       "[TKWin]\r\nSystem Data Path=" + path + "\r\n");
    }

    // The installation's parking folder of the library's own, made when
    // `create`; "" when there is none.
    static std::string Parking(const std::string& installDir, bool create = false)
    {
        char folder[kPathSize];
        return OwnFolder(installDir.c_str(), kParkingFolderName, create, folder) ? folder : "";
    }

    int Migrate(const std::string& installDir, int mode)
    {
        lstrcpyA(host_, installDir.c_str());
        return MigrateDataFiles(host_, mode);
    }

    // MoveDataFiles on the directories as strings (it writes into its own).
    static int Move(const std::string& from, const std::string& to, const std::string& installDir)
    {
        char src[kPathSize];
        char dst[kPathSize];
        lstrcpyA(src, from.c_str());
        lstrcpyA(dst, to.c_str());
        return MoveDataFiles(src, dst, installDir.c_str());
    }

    std::string install_, recorded_, chosen_;
    char host_[kPathSize + 1];
};

// One row of the decision table: the state of the installation, the mode,
// and where the data files are expected to go.
struct DecisionCase {
    const char* name;
    bool existing;          // TKW.INI in the installation directory
    bool recordedIsInstall; // it records the installation directory itself
    bool chosenIsInstall;   // the hand-off file names the installation directory
    int mode;
    const char* from;       // "install", "recorded", "parking" or nullptr: nothing moves
    const char* to;         // "install", "chosen", "parking"
};

class MigrationDecisionTest : public MigrationTest,
                              public ::testing::WithParamInterface<DecisionCase> {
protected:
    std::string Dir(const std::string& role)
    {
        if (role == "install")
            return install_;
        if (role == "recorded")
            return recorded_;
        if (role == "chosen")
            return chosen_;
        return Parking(install_);
    }
};

TEST_P(MigrationDecisionTest, MovesByTheDecisionTable)
{
    const DecisionCase& c = GetParam();
    if (c.existing)
        RecordSystemDataPath(c.recordedIsInstall ? install_ : recorded_);
    std::string chosen = c.chosenIsInstall ? install_ : chosen_;
    ASSERT_EQ(WriteHandOff(chosen.c_str()), 1);
    // Files the host's copy brought would win over those moved back.
    if (c.to == nullptr || std::string(c.to) != "install")
        FillDataFiles(install_, "install");
    if (c.existing && !c.recordedIsInstall)
        FillDataFiles(recorded_, "recorded");
    if (c.mode == kUpdateMode && c.from != nullptr && std::string(c.from) == "parking")
        FillDataFiles(Parking(install_, true), "parking");

    std::string windows = ListDir(WindowsDir());
    WindowDriver driver;
    int result = Migrate(install_, c.mode);

    EXPECT_TRUE(driver.boxes.empty()) << driver.boxes.front().text;
    EXPECT_EQ(ListDir(WindowsDir()), windows);
    if (c.from == nullptr) {
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(HoldsDataFilesOf(install_, "install"));
        EXPECT_TRUE(HoldsNoDataFiles(chosen_));
        return;
    }
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(HoldsDataFilesOf(Dir(c.to), c.from)) << ListDir(Dir(c.to));
    EXPECT_TRUE(HoldsNoDataFiles(Dir(c.from))) << ListDir(Dir(c.from));
    // The settings file is never a data file.
    if (c.existing)
        EXPECT_TRUE(Exists(Join(install_, "TKW.INI")));
    EXPECT_FALSE(Exists(Join(Dir(c.to), "TKW.INI")) && Dir(c.to) != install_);
    // Emptied, the parking folder stays, holding its mark only, until the
    // clean-up: while it is there no other setup backs the SQL dialect
    // table up again.
    if (std::string(c.from) == "parking")
        EXPECT_EQ(ListDir(Dir("parking")), "~m");
}

const DecisionCase kDecisionTable[] = {
    // Reinstallation into the same directory that keeps its own data: parked
    // in a directory of the library's own before the host's copy, brought
    // back after it.
    {"Park", true, true, true, kSelectionMode, "install", "parking"},
    {"BringBackParkedData", true, true, true, kUpdateMode, "parking", "install"},
    // Such an installation given a separate path: parked all the same, as
    // the person may still go Back; only the update moves them there.
    {"ParkOwnDataWhateverTheChoice", true, true, false, kSelectionMode, "install", "parking"},
    {"MoveOwnDataAtUpdate", true, true, false, kUpdateMode, "install", "chosen"},
    // An installation with a separate path: only update mode moves. Data
    // files left in its own directory are put out of the copy's way too.
    {"SeparatePathSelectionParksLeftovers", true, false, false, kSelectionMode, "install",
     "parking"},
    {"SeparatePathSelectionParksLeftoversWhenInstallChosen", true, false, true, kSelectionMode,
     "install", "parking"},
    {"SeparatePathMovesToChosen", true, false, false, kUpdateMode, "recorded", "chosen"},
    {"SeparatePathMovesBackToInstall", true, false, true, kUpdateMode, "recorded", "install"},
    // A fresh installation: nothing before the copy, then to the chosen path.
    {"FreshSelectionKeeps", false, true, false, kSelectionMode, nullptr, nullptr},
    {"FreshSelectionKeepsOwnDir", false, true, true, kSelectionMode, nullptr, nullptr},
    {"FreshMovesToChosen", false, true, false, kUpdateMode, "install", "chosen"},
};

INSTANTIATE_TEST_SUITE_P(Table, MigrationDecisionTest, ::testing::ValuesIn(kDecisionTable),
                         [](const ::testing::TestParamInfo<DecisionCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(MigrationTest, FreshInstallationKeepingItsDirectoryMovesNothing)
{
    ASSERT_EQ(WriteHandOff(install_.c_str()), 1);
    FillDataFiles(install_, "install");
    EXPECT_EQ(Migrate(install_, kUpdateMode), 0);
    EXPECT_TRUE(HoldsDataFilesOf(install_, "install"));
}

TEST_F(MigrationTest, NormalisesTheHostStringAndThePathBuffer)
{
    ASSERT_EQ(WriteHandOff((chosen_ + "\\").c_str()), 1);
    Migrate(install_, kUpdateMode);
    EXPECT_EQ(std::string(host_), install_ + "\\");
    EXPECT_EQ(std::string(g_pathBuffer), chosen_ + "\\");

    ASSERT_EQ(WriteHandOff(chosen_.c_str()), 1);
    Migrate(install_ + "\\", kUpdateMode);
    EXPECT_EQ(std::string(host_), install_ + "\\");
    EXPECT_EQ(std::string(g_pathBuffer), chosen_ + "\\");
}

TEST_F(MigrationTest, AFileAlreadyInTheDestinationWinsOverAFreshInstallationsCopy)
{
    // A fresh installation's files are the host's shipped copies: the
    // destination's own (a colleague's shared System Data Path) wins. The
    // shipped copy is not deleted by the move, which deletes nothing that
    // the destination does not hold byte for byte: the clean-up removes it.
    ASSERT_EQ(WriteHandOff(chosen_.c_str()), 1);
    FillDataFiles(install_, "install");
    WriteFileBytes(Join(chosen_, "reports.tbl"), "chosen:reports.tbl");
    WriteFileBytes(Join(chosen_, "#blp1.dat"), "chosen:#blp1.dat");
    EXPECT_EQ(Migrate(install_, kUpdateMode), 1);
    EXPECT_EQ(ReadFileBytes(Join(chosen_, "reports.tbl")), "chosen:reports.tbl");
    EXPECT_EQ(ReadFileBytes(Join(chosen_, "#blp1.dat")), "chosen:#blp1.dat");
    EXPECT_EQ(ReadFileBytes(Join(chosen_, "saverprt.win")), "install:saverprt.win");
    EXPECT_EQ(ListDir(install_), "#blp1.dat reports.tbl");
    RemoveLeftoverDataFiles(install_.c_str());
    EXPECT_TRUE(HoldsNoDataFiles(install_));
}

TEST_F(MigrationTest, AnExistingInstallationsDataPutTheDestinationsOwnFilesAside)
{
    // The person's data in use move to a directory that holds other
    // versions of two of them (stale copies of a move that never completed,
    // or a colleague's) and an identical copy of a third: the person's win,
    // the others are kept in the library's folder there, and the update
    // says so (the log names each; unattended, in its result).
    RecordSystemDataPath(recorded_ + "\\");
    ASSERT_EQ(WriteHandOff(chosen_.c_str()), 1);
    FillDataFiles(recorded_, "person");
    WriteFileBytes(Join(chosen_, "reports.tbl"), "stale:reports.tbl");
    WriteFileBytes(Join(chosen_, "#blp1.dat"), "stale:#blp1.dat");
    WriteFileBytes(Join(chosen_, "saverprt.win"), "person:saverprt.win");
    WindowDriver driver;
    EXPECT_EQ(Migrate(install_, kUpdateMode), 1);
    EXPECT_TRUE(HoldsDataFilesOf(chosen_, "person"));
    EXPECT_TRUE(HoldsNoDataFiles(recorded_));
    std::string kept = Join(chosen_, "~INST32 kept files");
    EXPECT_EQ(ListDir(kept), "#blp1.dat reports.tbl ~m");
    EXPECT_EQ(ReadFileBytes(Join(kept, "reports.tbl")), "stale:reports.tbl");
    EXPECT_TRUE(driver.boxes.empty());
    EXPECT_TRUE(g_stepFailed);
    g_stepFailed = false;
}

TEST_F(MigrationTest, DataFilesWhosePathsDoNotFitAreFailedCopiesNeverMissing)
{
    // Full paths of 256 to 259 characters: the platform has them, the
    // library's buffers do not. The move fails and says so; nothing moves.
    for (size_t length = 256; length <= 259; ++length) {
        SCOPED_TRACE(length);
        std::string source = Join(install_, std::string(length - 13 - install_.size(), 's'));
        FreshDir(source);
        FreshDir(chosen_);
        for (const char* name : {"reports.tbl", "tkmaster.dat"})
            WriteFileBytes(Join(source, name), "person");
        ASSERT_EQ(Join(source, "reports.tbl").size(), length);
        WindowDriver driver;
        EXPECT_EQ(Move(source, chosen_, install_), 0);
        ASSERT_FALSE(driver.boxes.empty());
        EXPECT_EQ(driver.boxes[0].text, CopyFailedText(Lower(Join(source, "reports.tbl"))));
        EXPECT_EQ(ListDir(source), "reports.tbl tkmaster.dat");
        EXPECT_EQ(ListDir(chosen_), "");
        RemoveTree(source);
    }
}

TEST_F(MigrationTest, WildcardGroupsMoveButTheSettingsFileNever)
{
    ASSERT_EQ(WriteHandOff(chosen_.c_str()), 1);
    // Seen by the directory search through their generated 8.3 names only:
    // not matches of the groups, so they stay.
    const char* const stays[] = {"TKW.INI", "tkwuser.inibak", "#blq1.dat", "x#blp1.dat"};
    const char* const moves[] = {"TKWUSER.INI", "tkwprint.ini", "TKW2.INI", "#blp1.dat",
                                 "#BLP_report", "#blp.x.y"};
    for (const char* name : stays)
        WriteFileBytes(Join(install_, name), name);
    for (const char* name : moves)
        WriteFileBytes(Join(install_, name), name);
    MakeDirs(Join(install_, "#blpdir"));

    EXPECT_EQ(Migrate(install_, kUpdateMode), 1);
    for (const char* name : stays) {
        // The settings file now names the chosen path, but stays where it is.
        if (std::string(name) != "TKW.INI")
            EXPECT_EQ(ReadFileBytes(Join(install_, name)), name);
        EXPECT_TRUE(Exists(Join(install_, name))) << name;
        EXPECT_FALSE(Exists(Join(chosen_, name))) << name;
    }
    for (const char* name : moves) {
        EXPECT_FALSE(Exists(Join(install_, name))) << name;
        EXPECT_EQ(ReadFileBytes(Join(chosen_, name)), name);
    }
    EXPECT_TRUE(IsDirectory(Join(install_, "#blpdir")));
}

TEST_F(MigrationTest, CompressedSourceArrivesExpanded)
{
    ASSERT_EQ(WriteHandOff(chosen_.c_str()), 1);
    CopyFixture("reports.tbl", Join(install_, "reports.tbl"), true);
    ASSERT_NE(ReadFileBytes(Join(install_, "reports.tbl")), FixtureBytes("reports.tbl"));
    EXPECT_EQ(Migrate(install_, kUpdateMode), 1);
    EXPECT_EQ(ReadFileBytes(Join(chosen_, "reports.tbl")), FixtureBytes("reports.tbl"));
    EXPECT_FALSE(Exists(Join(install_, "reports.tbl")));
}

TEST_F(MigrationTest, SqlDialectTableIsToppedUpFromTheInstallationInEveryCase)
{
    // The recorded path already is the chosen one: nothing moves, but the
    // chosen path still gets the installation's table, expanded.
    RecordSystemDataPath(chosen_);
    ASSERT_EQ(WriteHandOff(chosen_.c_str()), 1);
    CopyFixture("sqldial.tbl", Join(install_, "sqldial.tbl"), true);
    EXPECT_EQ(Migrate(install_, kUpdateMode), 0);
    EXPECT_EQ(ReadFileBytes(Join(chosen_, "sqldial.tbl")), FixtureBytes("sqldial.tbl"));
    EXPECT_TRUE(Exists(Join(install_, "sqldial.tbl")));  // the installation keeps its own

    // A table the chosen path has already is left as it is.
    WriteFileBytes(Join(chosen_, "sqldial.tbl"), "edited by users");
    EXPECT_EQ(Migrate(install_, kUpdateMode), 0);
    EXPECT_EQ(ReadFileBytes(Join(chosen_, "sqldial.tbl")), "edited by users");
}

TEST_F(MigrationTest, FailedCopyKeepsTheSourceAndReportsEachFileOnce)
{
    // The chosen directory does not exist: every copy fails.
    std::string missing = Join(chosen_, "Missing");
    ASSERT_EQ(WriteHandOff(missing.c_str()), 1);
    FillDataFiles(install_, "install");

    WindowDriver driver;
    // No data file reached the chosen path: the move does not count.
    EXPECT_EQ(Migrate(install_, kUpdateMode), 0);

    EXPECT_TRUE(HoldsDataFilesOf(install_, "install"));
    EXPECT_FALSE(Exists(missing));
    // Eight data files and two wildcard matches fail. The data stay in the
    // installation directory, which has its SQL dialect table: nothing to
    // top up.
    ASSERT_EQ(driver.boxes.size(), 10u);
    std::string lowerInstall = Lower(install_);
    EXPECT_EQ(driver.boxes[0].text, CopyFailedText(lowerInstall + "\\reports.tbl"));
    EXPECT_EQ(driver.boxes[0].caption, "Tarnwick Installation");
    EXPECT_EQ(driver.boxes[0].style, (UINT)(MB_OK | MB_ICONHAND));
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(driver.boxes[i].text, CopyFailedText(lowerInstall + "\\" + kDataSet[i]));
}

TEST_F(MigrationTest, UnreadableSourceIsAFailedCopyAndStays)
{
    // A data file in use by another program, and a directory in the place of
    // one: neither may pass for an empty file whose copy succeeded, or the
    // source would be deleted and an empty file would take its place.
    ASSERT_EQ(WriteHandOff(chosen_.c_str()), 1);
    WriteFileBytes(Join(install_, "reports.tbl"), "install:reports.tbl");
    MakeDirs(Join(install_, "saverprt.win"));
    WindowDriver driver;
    {
        LockedFile lock(Join(install_, "reports.tbl"));
        EXPECT_EQ(Migrate(install_, kUpdateMode), 0);
    }
    ASSERT_EQ(driver.boxes.size(), 2u);
    EXPECT_EQ(driver.boxes[0].text, CopyFailedText(Lower(install_) + "\\reports.tbl"));
    EXPECT_EQ(driver.boxes[1].text, CopyFailedText(Lower(install_) + "\\saverprt.win"));
    EXPECT_EQ(ReadFileBytes(Join(install_, "reports.tbl")), "install:reports.tbl");
    EXPECT_TRUE(IsDirectory(Join(install_, "saverprt.win")));
    EXPECT_EQ(ListDir(chosen_), "");
}

TEST_F(MigrationTest, DestinationTooLongToNameKeepsTheSource)
{
    // 250 characters of chosen path: "\reports.tbl" no longer fits 255. (A
    // hand-off file never names a path this long: it is in the path buffer.)
    std::string deep = "D:\\" + std::string(247, 'p');
    ASSERT_EQ(deep.size(), 250u);
    lstrcpyA(g_pathBuffer, deep.c_str());
    WriteFileBytes(Join(install_, "reports.tbl"), "install:reports.tbl");
    WindowDriver driver;
    EXPECT_EQ(Migrate(install_, kUpdateMode), 0);
    EXPECT_EQ(ReadFileBytes(Join(install_, "reports.tbl")), "install:reports.tbl");
    ASSERT_EQ(driver.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes[0].text, CopyFailedText(Lower(install_) + "\\reports.tbl"));
}

TEST_F(MigrationTest, PathsOfMoreThan200CharactersAreCopied)
{
    // Far beyond the 127 characters that OpenFile-based copies could open:
    // a compressed source 200 characters deep arrives expanded 240 deep.
    std::string source = Join(install_, std::string(200 - install_.size() - 1, 's'));
    std::string deep = Join(chosen_, std::string(240 - chosen_.size() - 1 - 12, 'q'));
    MakeDirs(source);
    MakeDirs(deep);
    CopyFixture("reports.tbl", Join(source, "reports.tbl"), true);
    WindowDriver driver;
    EXPECT_EQ(Move(source, deep, source), 1);
    EXPECT_TRUE(driver.boxes.empty());
    EXPECT_EQ(ReadFileBytes(Join(deep, "reports.tbl")), FixtureBytes("reports.tbl"));
    EXPECT_EQ(Join(deep, "reports.tbl").size(), 240u);
    EXPECT_EQ(ListDir(source), "");
}

TEST_F(MigrationTest, InstallationDirectoryOfFullLengthMovesNothing)
{
    // 255 characters: no room for the backslash the paths need.
    std::string full = "C:\\" + std::string(252, 'i');
    ASSERT_EQ(WriteHandOff(chosen_.c_str()), 1);
    lstrcpyA(host_, full.c_str());
    WindowDriver driver;
    EXPECT_EQ(MigrateDataFiles(host_, kUpdateMode), 0);
    EXPECT_EQ(std::string(host_), full);
    EXPECT_TRUE(driver.boxes.empty());
}

TEST_F(MigrationTest, AMoveCountsWhenTheDataReachedTheChosenPath)
{
    // Whether the settings file is to name the chosen path: yes when there
    // was nothing to move or every data file got there. One that can't be
    // copied keeps them all where they were: the copies that did arrive
    // are taken back.
    struct Case {
        const char* label;
        bool reportsInTheWay;   // a directory under reports.tbl's name
        bool tkmasterInTheWay;  // and under tkmaster.dat's
        bool withFiles;         // the installation has data files to move
        int result;
    };
    const Case cases[] = {
        {"nothing to move", false, false, false, 1},
        {"all arrived", false, false, true, 1},
        {"one of two failed", true, false, true, 0},
        {"every one failed", true, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FreshDir(install_);
        FreshDir(chosen_);
        ASSERT_EQ(WriteHandOff(chosen_.c_str()), 1);
        if (c.withFiles) {
            WriteFileBytes(Join(install_, "reports.tbl"), "install:reports.tbl");
            WriteFileBytes(Join(install_, "tkmaster.dat"), "install:tkmaster.dat");
        }
        if (c.reportsInTheWay)
            MakeDirs(Join(chosen_, "reports.tbl"));
        if (c.tkmasterInTheWay)
            MakeDirs(Join(chosen_, "tkmaster.dat"));
        WindowDriver driver;
        EXPECT_EQ(Migrate(install_, kUpdateMode), c.result);
        // A directory in the way is no copy: reported, and the source stays.
        std::vector<std::string> expected;
        for (const char* name : {"reports.tbl", "tkmaster.dat"}) {
            bool inTheWay = std::string(name) == "reports.tbl" ? c.reportsInTheWay
                                                                 : c.tkmasterInTheWay;
            if (!c.withFiles)
                continue;
            if (inTheWay) {
                expected.push_back(CopyFailedText(Lower(install_) + "\\" + name));
                EXPECT_EQ(ReadFileBytes(Join(install_, name)), "install:" + std::string(name));
                EXPECT_TRUE(IsDirectory(Join(chosen_, name)));
            } else if (c.result == 0) {
                EXPECT_EQ(ReadFileBytes(Join(install_, name)), "install:" + std::string(name));
                EXPECT_FALSE(Exists(Join(chosen_, name)));
            } else {
                EXPECT_FALSE(Exists(Join(install_, name)));
                EXPECT_EQ(ReadFileBytes(Join(chosen_, name)), "install:" + std::string(name));
            }
        }
        std::vector<std::string> shown;
        for (const SeenBox& box : driver.boxes)
            shown.push_back(box.text);
        EXPECT_EQ(shown, expected);
    }
}

TEST_F(MigrationTest, ParkingWhereTheParkingPlaceHasTheNameKeepsBothAndStops)
{
    // A setup that stopped half-way left project.tkw parked, and could not
    // bring it back; the installation has a project.tkw of its own now. It
    // can't be parked, and left where it is the host's copy would replace
    // it: the parking is taken back, neither file given up for the other,
    // and the selection says which file is in the way.
    RecordSystemDataPath(install_);
    ASSERT_EQ(WriteHandOff(install_.c_str()), 1);
    FillDataFiles(install_, "install");
    std::string parking = Parking(install_, true);
    WriteFileBytes(Join(parking, "project.tkw"), "left:project.tkw");
    WindowDriver driver;
    EXPECT_EQ(Migrate(install_, kSelectionMode), kParkFailed);
    EXPECT_EQ(std::string(g_parkFailure), Join(install_, "project.tkw"));
    EXPECT_TRUE(HoldsDataFilesOf(install_, "install"));
    EXPECT_EQ(ListDir(parking), "project.tkw ~m");
    EXPECT_EQ(ReadFileBytes(Join(parking, "project.tkw")), "left:project.tkw");
    // The parked file that can't come back over the person's is named.
    ASSERT_EQ(driver.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes[0].text, CopyFailedText(Join(parking, "project.tkw")));
}

TEST_F(MigrationTest, ParkedDataComeBackWhateverTheUpdateKnowsOfTheChoice)
{
    // The library was loaded afresh for the update and finds no hand-off
    // file: the parked data still belong in the installation directory.
    RecordSystemDataPath(install_);
    std::string parking = Parking(install_, true);
    FillDataFiles(parking, "parked");
    WindowDriver driver;
    EXPECT_EQ(Migrate(install_, kUpdateMode), 0);
    EXPECT_TRUE(HoldsDataFilesOf(install_, "parked"));
    EXPECT_EQ(ListDir(parking), "~m");
    EXPECT_TRUE(driver.boxes.empty());
}

TEST_F(MigrationTest, ParkedFilesWinOverWhatTheSetupHasJustShipped)
{
    // A repair in place: the host's copy has put the product's own tables
    // where the person's were parked. Theirs come back over them; the SQL
    // dialect table in use is the shipped one, the person's lives on as the
    // backup.
    struct Case {
        const char* label;
        bool tableParked;   // sqldial.tbl in the parking folder
        bool backupParked;  // sqldial.v62 in the parking folder
        const char* table;  // sqldial.tbl afterwards
        const char* backup; // sqldial.v62 afterwards
    };
    const Case cases[] = {
        // The usual way: backed up, then parked.
        {"backup parked", false, true, "shipped:sqldial.tbl", "person:sqldial.v62"},
        // Never backed up: the parked table becomes the backup.
        {"table parked", true, false, "shipped:sqldial.tbl", "person:sqldial.tbl"},
        // Both: the parked table is a copy an earlier run of the setup
        // shipped, and goes.
        {"both parked", true, true, "shipped:sqldial.tbl", "person:sqldial.v62"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FreshDir(install_);
        RecordSystemDataPath(install_);
        ASSERT_EQ(WriteHandOff(install_.c_str()), 1);
        std::string parking = Parking(install_, true);
        FillDataFiles(parking, "person");
        if (!c.tableParked)
            DeleteFileA(Join(parking, "sqldial.tbl").c_str());
        if (!c.backupParked)
            DeleteFileA(Join(parking, "sqldial.v62").c_str());
        for (const char* name : {"reports.tbl", "saverprt.win", "sqldial.tbl", "project.tkw"})
            WriteFileBytes(Join(install_, name), std::string("shipped:") + name);
        WindowDriver driver;
        EXPECT_EQ(Migrate(install_, kUpdateMode), 1);
        for (const char* name : kDataSet) {
            std::string expected = "person:" + std::string(name);
            if (std::string(name) == "sqldial.tbl")
                expected = c.table;
            else if (std::string(name) == "sqldial.v62")
                expected = c.backup;
            EXPECT_EQ(ReadFileBytes(Join(install_, name)), expected) << name;
        }
        EXPECT_EQ(ListDir(parking), "~m");
        EXPECT_TRUE(driver.boxes.empty());
    }
}

TEST_F(MigrationTest, AParkedFileThatCannotComeBackStaysParkedAndIsReported)
{
    RecordSystemDataPath(install_);
    ASSERT_EQ(WriteHandOff(install_.c_str()), 1);
    std::string parking = Parking(install_, true);
    WriteFileBytes(Join(parking, "reports.tbl"), "person:reports.tbl");
    WriteFileBytes(Join(parking, "saverprt.win"), "person:saverprt.win");
    MakeDirs(Join(install_, "reports.tbl"));  // something in its way
    WindowDriver driver;
    Migrate(install_, kUpdateMode);
    EXPECT_EQ(ReadFileBytes(Join(parking, "reports.tbl")), "person:reports.tbl");
    EXPECT_EQ(ReadFileBytes(Join(install_, "saverprt.win")), "person:saverprt.win");
    ASSERT_EQ(driver.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes[0].text, CopyFailedText(Join(parking, "reports.tbl")));
}

TEST_F(MigrationTest, OneDirectoryUnderTwoSpellingsMovesNothingAndLosesNothing)
{
    // Recorded by its short name, chosen by its long one (and the other way
    // round), or through a "\." level: the data files and templates stay.
    std::string spaced = Join(install_, "Long Name");
    MakeDirs(spaced);
    char shortName[MAX_PATH];
    ASSERT_NE(GetShortPathNameA(spaced.c_str(), shortName, sizeof shortName), 0u);
    const std::pair<std::string, std::string> spellings[] = {
        {shortName, spaced}, {spaced, shortName}, {spaced, spaced + "\\."}};
    for (const auto& spelling : spellings) {
        SCOPED_TRACE(spelling.first + " / " + spelling.second);
        FillDataFiles(spaced, "spaced");
        WriteFileBytes(Join(spaced, "vbcode.bas"), "template");
        WriteFileBytes(Join(spaced, "TKW.INI"),
                       "[TKWin]\r\nSystem Data Path=" + spelling.first + "\r\n");
        ASSERT_EQ(WriteHandOff(spelling.second.c_str()), 1);
        WindowDriver driver;
        lstrcpyA(host_, spaced.c_str());
        MigrateDataFiles(host_, kSelectionMode);
        MigrateDataFiles(host_, kUpdateMode);
        MoveTemplateFiles(host_);
        EXPECT_TRUE(HoldsDataFilesOf(spaced, "spaced"));
        EXPECT_EQ(ReadFileBytes(Join(spaced, "vbcode.bas")), "template");
        EXPECT_TRUE(driver.boxes.empty());
    }
}

class TemplateTest : public MigrationTest {};

TEST_F(TemplateTest, TemplatesReplaceThoseInTheSystemDataPath)
{
    ASSERT_EQ(WriteHandOff(chosen_.c_str()), 1);
    CopyFixture("vbcode.bas", Join(install_, "vbcode.bas"), true);
    WriteFileBytes(Join(install_, "standard.vbt"), "new standard");
    WriteFileBytes(Join(chosen_, "standard.vbt"), "old standard");
    WriteFileBytes(Join(chosen_, "vbproj.vbt"), "old vbproj");
    EXPECT_EQ(MoveTemplateFiles((install_ + "\\").c_str()), 1);
    EXPECT_EQ(ReadFileBytes(Join(chosen_, "vbcode.bas")), FixtureBytes("vbcode.bas"));
    EXPECT_EQ(ReadFileBytes(Join(chosen_, "standard.vbt")), "new standard");
    EXPECT_EQ(ReadFileBytes(Join(chosen_, "vbproj.vbt")), "old vbproj");
    EXPECT_EQ(ListDir(install_), "");
    EXPECT_EQ(ListDir(chosen_), "standard.vbt vbcode.bas vbproj.vbt");
}

TEST_F(TemplateTest, SameDirectoryMovesNothing)
{
    ASSERT_EQ(WriteHandOff((install_ + "\\").c_str()), 1);
    WriteFileBytes(Join(install_, "vbcode.bas"), "template");
    std::string upper = install_;
    CharUpperA(&upper[0]);
    EXPECT_EQ(MoveTemplateFiles(upper.c_str()), 0);
    EXPECT_EQ(ReadFileBytes(Join(install_, "vbcode.bas")), "template");
}

TEST_F(TemplateTest, TemplateInUseIsLeftWholeAndTheSourceKept)
{
    ASSERT_EQ(WriteHandOff(chosen_.c_str()), 1);
    WriteFileBytes(Join(install_, "vbcode.bas"), "new template");
    WriteFileBytes(Join(chosen_, "vbcode.bas"), "template in use");
    WindowDriver driver;
    {
        LockedFile lock(Join(chosen_, "vbcode.bas"));
        EXPECT_EQ(MoveTemplateFiles(install_.c_str()), 1);
    }
    EXPECT_EQ(ReadFileBytes(Join(chosen_, "vbcode.bas")), "template in use");
    EXPECT_EQ(ReadFileBytes(Join(install_, "vbcode.bas")), "new template");
    EXPECT_EQ(ListDir(chosen_), "vbcode.bas");  // no leftover copy beside it
    ASSERT_EQ(driver.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes[0].text, CopyFailedText(Lower(install_) + "\\vbcode.bas"));
}

}  // namespace

namespace {

TEST_F(MigrationTest, NoChosenPathMovesNothingButStillNormalisesTheHostString)
{
    // A freshly loaded library with no hand-off file: nothing was chosen.
    FillDataFiles(install_, "install");
    WriteFileBytes(Join(install_, "vbcode.bas"), "template");
    WindowDriver driver;
    EXPECT_EQ(Migrate(install_, kUpdateMode), 0);
    EXPECT_EQ(std::string(host_), install_ + "\\");
    EXPECT_EQ(MoveTemplateFiles(host_), 0);
    EXPECT_TRUE(HoldsDataFilesOf(install_, "install"));
    EXPECT_EQ(ReadFileBytes(Join(install_, "vbcode.bas")), "template");
    EXPECT_TRUE(driver.boxes.empty());
}

}  // namespace
