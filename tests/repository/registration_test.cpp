// Registering the sample projects in the stand-in project database of the
// System Data Path, on real files.
#include "paths/paths.h"
#include "repository/repository.h"
#include "repository/repository_fixture.h"
#include "support/dbcs.h"

using namespace testing_support;
using namespace repository_testing;

namespace {

// Each test starts from an installation whose path contains a space, with both sample projects'
// info files in place and a hand-off that points at the data directory. The expected traces spell
// every directory upper-cased and with a trailing backslash.
class RegistrationTest : public RepositoryTest {
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        // This replaces the fixture's plain App directory. The expected records spell it
        // "C:\UNIT_REPOSITORY\PROGRAM FILES\APP", so upper-casing is checked on a path with a
        // space.
        app_ = scratch_ + "\\Program Files\\App";
        MakeDirs(app_ + "\\data\\lib");
        MakeDirs(app_ + "\\data\\test");
        InstallLibraries(app_);
        InstallEngineFiles(app_);
        CopyFixture("lib_project.inf", app_ + "\\data\\lib\\project.inf", false);
        CopyFixture("test_project.inf", app_ + "\\data\\test\\project.inf", false);
        // Without the hand-off, registration has no System Data Path to open. The ASSERT stops the
        // test before any registration runs.
        ASSERT_EQ(WriteHandOff(data_.c_str()), 1);
    }

    // The project directories as registered: upper-cased.
    std::string LibDir() const { return Upper(app_ + "\\data\\lib\\"); }
    std::string TestDir() const { return Upper(app_ + "\\data\\test\\"); }
    // CharUpperA upper-cases the by-value copy in place, up to its terminating NUL, so the
    // caller's string is left as it was.
    static std::string Upper(std::string s)
    {
        CharUpperA(&s[0]);
        return s;
    }
    // A single backslash is appended to the data directory in the trace. The FreshDatabase test
    // shows this stays single even when the hand-off already ends in one.
    std::string Open() const { return "kx32 KXOpenProjectFile \"" + data_ + "\\\" -> handle\n"; }
    static std::string Close() { return "kx32 KXCloseProjectFile handle -> 1\n"; }
    std::string Added(const char* name, const std::string& dir) const
    {
        // These are the trace lines for a project not yet recorded. Op 110 answers 0, the info
        // file is read, and op 170 stores the name with its directory. Each call must succeed (1)
        // for the record to appear.
        return std::string("kx32 KXProjectRecOp 110 \"") + name + "\" -> 0\n" +
               "kx32 KXReadProjectInfoFile \"" + dir + "\" -> 1\n" +
               "kx32 KXProjectRecOp 170 \"" + name + "\" \"" + dir + "\" -> 1\n";
    }
    std::string Rewritten(const char* name, const std::string& dir) const
    {
        // These are the trace lines for a project already recorded. Op 110 answers 1 and op 160
        // re-points it to the new directory, with no info file read.
        return std::string("kx32 KXProjectRecOp 110 \"") + name + "\" -> 1\n" +
               "kx32 KXProjectRecOp 160 \"" + name + "\" \"" + dir + "\" -> 1\n";
    }
};

// An earlier installation's LIB record, with every field of its own.
std::string EarlierLibRecord()
{
    // Bytes 530, 552, 553, 565 and 570 lie outside the four named fields. They are made non-zero
    // so the test can tell which ones the rewrite keeps and which it resets.
    std::string record = RecordBytes("LIB", "E:\\OLD\\DATA\\LIB\\", "Earlier library", "5.1");
    record[530] = '\x7f';
    record[552] = 'u';
    record[553] = 's';
    record[565] = '1';
    record[570] = '\x55';
    return record;
}

TEST_F(RegistrationTest, RewritesARecordedProjectAndAddsANewOne)
{
    // The database is seeded with a single LIB record from another drive, so LIB takes the rewrite
    // path and TEST takes the add path.
    WriteFileBytes(data_ + "\\project.tkw", EarlierLibRecord());

    // The installation directory is given here with its trailing backslash. The other tests pass
    // it without one.
    EXPECT_EQ(RegisterSampleProjects((app_ + "\\").c_str()), 1);

    // The libraries are bound once around both projects, while each project gets its own
    // open/close pair of the project file.
    EXPECT_EQ(Trace(), kBindTrace + Open() + Rewritten("LIB", LibDir()) + Close() + Open() +
                           Added("TEST", TestDir()) + Close() + kReleaseTrace);
    std::vector<StoredRecord> records = ReadDatabase(data_);
    ASSERT_EQ(records.size(), 2u);
    // LIB: re-pointed, two fields reset, every other byte as it was stored.
    std::string expected = EarlierLibRecord();
    std::string dir = LibDir();
    // The new 46-byte directory plus one NUL (offsets 245 to 291) covers the old 16-byte
    // "E:\OLD\DATA\LIB\". Only offset 552 becomes NUL, so 553 keeps its 's', and 530 and 570 are
    // untouched.
    expected.replace(245, dir.size() + 1, dir + '\0');
    expected[552] = '\0';
    expected[565] = '0';
    EXPECT_EQ(records[0].bytes, expected);
    // The literal spelling also checks that scratch_ itself was upper-cased.
    EXPECT_EQ(records[0].directory, "C:\\UNIT_REPOSITORY\\PROGRAM FILES\\APP\\DATA\\LIB\\");
    // TEST: built from its info file.
    EXPECT_EQ(records[1].name, "TEST");
    EXPECT_EQ(records[1].directory, "C:\\UNIT_REPOSITORY\\PROGRAM FILES\\APP\\DATA\\TEST\\");
    EXPECT_EQ(records[1].description, "Sample test project");
    EXPECT_EQ(records[1].version, "6.2");
    // A newly added record gets the same values at 552 and 565 that a rewrite resets to.
    EXPECT_EQ(records[1].bytes[552], '\0');
    EXPECT_EQ(records[1].bytes[565], '0');
}

TEST_F(RegistrationTest, FreshDatabaseGetsBothProjectsWhateverTheFormOfThePaths)
{
    // Each row pairs an installation directory with a hand-off, both without a trailing backslash
    // in the first row and both with one in the second. The expected trace and records are
    // identical for both rows.
    struct {
        std::string installDir;
        std::string handOff;
    } rows[] = {{app_, data_}, {app_ + "\\", data_ + "\\"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.installDir + " " + row.handOff);
        // Deleting the database makes the second row start empty again, instead of finding the
        // first row's records and rewriting them.
        DeleteFileA((data_ + "\\project.tkw").c_str());
        ASSERT_EQ(WriteHandOff(row.handOff.c_str()), 1);

        EXPECT_EQ(RegisterSampleProjects(row.installDir.c_str()), 1);

        // Clearing the trace keeps the second row from seeing the first row's lines.
        EXPECT_EQ(Trace(true), kBindTrace + Open() + Added("LIB", LibDir()) + Close() + Open() +
                                   Added("TEST", TestDir()) + Close() + kReleaseTrace);
        std::vector<StoredRecord> records = ReadDatabase(data_);
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].name, "LIB");
        EXPECT_EQ(records[0].description, "Sample model library");
        EXPECT_EQ(records[0].directory, LibDir());
        EXPECT_EQ(records[1].name, "TEST");
    }
}

// A project whose info file is missing is not added; the other one is.
TEST_F(RegistrationTest, MissingInfoFileSkipsOnlyThatProject)
{
    // Each round restores both info files and then removes one, so the rounds do not depend on
    // each other.
    for (const char* missing : {"lib", "test"}) {
        SCOPED_TRACE(missing);
        DeleteFileA((data_ + "\\project.tkw").c_str());
        CopyFixture("lib_project.inf", app_ + "\\data\\lib\\project.inf", false);
        CopyFixture("test_project.inf", app_ + "\\data\\test\\project.inf", false);
        DeleteFileA((app_ + "\\data\\" + missing + "\\project.inf").c_str());
        bool libMissing = std::string(missing) == "lib";

        EXPECT_EQ(RegisterSampleProjects(app_.c_str()), 1);

        // When the info file cannot be read (0), no op 170 follows. The project is skipped and
        // registration still returns 1.
        std::string notAdded = std::string("kx32 KXProjectRecOp 110 \"") +
                               (libMissing ? "LIB" : "TEST") + "\" -> 0\n" +
                               "kx32 KXReadProjectInfoFile \"" +
                               (libMissing ? LibDir() : TestDir()) + "\" -> 0\n";
        EXPECT_EQ(Trace(true),
                  kBindTrace + Open() + (libMissing ? notAdded : Added("LIB", LibDir())) +
                      Close() + Open() + (libMissing ? Added("TEST", TestDir()) : notAdded) +
                      Close() + kReleaseTrace);
        std::vector<StoredRecord> records = ReadDatabase(data_);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].name, libMissing ? "TEST" : "LIB");
    }
}

// Nothing at the System Data Path: LIB still opens (and fails) and closes,
// TEST makes no repository call at all.
TEST_F(RegistrationTest, NothingAtTheSystemDataPath)
{
    // This subdirectory of data_ is never created, so the project file cannot be opened there.
    std::string missing = data_ + "\\Missing";
    ASSERT_EQ(WriteHandOff(missing.c_str()), 1);

    EXPECT_EQ(RegisterSampleProjects(app_.c_str()), 1);

    // LIB's open returns null and close is still called with null, returning 0. TEST makes no call
    // at all, yet the release lines still follow.
    EXPECT_EQ(Trace(), std::string(kBindTrace) + "kx32 KXOpenProjectFile \"" + missing + "\\\" -> null\n" +
                           "kx32 KXCloseProjectFile null -> 0\n" + kReleaseTrace);
    // Registration does not create the missing System Data Path.
    EXPECT_FALSE(Exists(missing));
}

TEST_F(RegistrationTest, FailedBindingTouchesNoProject)
{
    // Without the utility library the binding fails before anything loads. No DllMain line and no
    // project file appear, and the result is 0.
    DeleteFileA((app_ + "\\tkutil32.dll").c_str());

    EXPECT_EQ(RegisterSampleProjects(app_.c_str()), 0);

    EXPECT_EQ(Trace(), "");
    EXPECT_FALSE(Exists(data_ + "\\project.tkw"));
}

// Each registration step binds afresh, with a new session object, and finds
// what the one before recorded.
TEST_F(RegistrationTest, SecondRegistrationBindsAfresh)
{
    // The first registration records both projects. The trace is then cleared so only the second
    // run is compared.
    ASSERT_EQ(RegisterSampleProjects(app_.c_str()), 1);
    Trace(true);

    EXPECT_EQ(RegisterSampleProjects(app_.c_str()), 1);

    // The full bind trace appears again, so the second run loads the libraries anew. Both projects
    // now take the rewrite path.
    EXPECT_EQ(Trace(), kBindTrace + Open() + Rewritten("LIB", LibDir()) + Close() + Open() +
                           Rewritten("TEST", TestDir()) + Close() + kReleaseTrace);
    // The rewrite adds no duplicates.
    EXPECT_EQ(ReadDatabase(data_).size(), 2u);
}

// A project directory that does not fit its 260-byte buffer is never cut
// into another: that project is left alone, without a repository call.
TEST_F(RegistrationTest, ProjectDirectoryTooLongIsLeftAlone)
{
    // The binding and the hand-off are set up directly, so RegisterSampleProject can be called per
    // project without RegisterSampleProjects.
    ASSERT_EQ(InitKXDLL(app_.c_str()), 1);
    ReadHandOff();
    std::string base = scratch_ + "\\";
    // With its backslash and "data\\test\\", 259 characters.
    std::string fits = base + std::string(259 - 11 - base.size(), 'F');
    std::string tooLong = fits + "x";
    Trace(true);

    // One character more leaves no room for the NUL. Not even an open appears in the trace.
    RegisterSampleProject((tooLong + "\\").c_str(), "TEST", "data\\test\\");
    EXPECT_EQ(Trace(true), "");

    // The path that fits is used in full. It fails only at the info file read, because no project
    // exists there.
    RegisterSampleProject((fits + "\\").c_str(), "TEST", "data\\test\\");
    EXPECT_EQ(Trace(), Open() + "kx32 KXProjectRecOp 110 \"TEST\" -> 0\n" +
                           "kx32 KXReadProjectInfoFile \"" + Upper(fits + "\\data\\test\\") +
                           "\" -> 0\n" + Close());
    // The binding was made by hand, so it is released here. TearDown then finds both library
    // handles cleared.
    ExitKXDLL();
}

// Under code page 932: an installation directory and a System Data Path
// whose last character has the trail byte 0x5C, and a character with a
// lower-case trail byte that upper-casing must leave alone.
class DbcsRegistration : public RepositoryTest {};

TEST_F(DbcsRegistration, PathsEndingInATrailByte5C)
{
    SKIP_UNLESS_CODE_PAGE_932();
    // The installation path ends in the character whose trail byte is 0x5C, so a byte-wise check
    // for a trailing backslash would see one that is not there.
    std::string app = scratch_ + "\\App" DBCS_KANA_LOWER DBCS_HYOU;
    std::string data = data_ + DBCS_HYOU;
    MakeDirs(app + "\\data\\lib");
    MakeDirs(app + "\\data\\test");
    MakeDirs(data);
    InstallLibraries(app + "\\");
    InstallEngineFiles(app + "\\");
    CopyFixture("lib_project.inf", app + "\\data\\lib\\project.inf", false);
    CopyFixture("test_project.inf", app + "\\data\\test\\project.inf", false);
    ASSERT_EQ(WriteHandOff(data.c_str()), 1);

    EXPECT_EQ(RegisterSampleProjects(app.c_str()), 1);

    // Only the ASCII letters are upper-cased. Both double-byte characters appear in the expected
    // path exactly as written.
    std::string upper = "C:\\UNIT_REPOSITORY\\APP" DBCS_KANA_LOWER DBCS_HYOU;
    // The backslash is appended even though the last byte of data is already 0x5C, which shows it
    // was not taken for a separator.
    std::string open = "kx32 KXOpenProjectFile \"" + data + "\\\" -> handle\n";
    std::string close = "kx32 KXCloseProjectFile handle -> 1\n";
    std::string lib = upper + "\\DATA\\LIB\\";
    std::string test = upper + "\\DATA\\TEST\\";
    EXPECT_EQ(Trace(), kBindTrace + open + "kx32 KXProjectRecOp 110 \"LIB\" -> 0\n" +
                           "kx32 KXReadProjectInfoFile \"" + lib + "\" -> 1\n" +
                           "kx32 KXProjectRecOp 170 \"LIB\" \"" + lib + "\" -> 1\n" + close +
                           open + "kx32 KXProjectRecOp 110 \"TEST\" -> 0\n" +
                           "kx32 KXReadProjectInfoFile \"" + test + "\" -> 1\n" +
                           "kx32 KXProjectRecOp 170 \"TEST\" \"" + test + "\" -> 1\n" + close +
                           kReleaseTrace);
    EXPECT_EQ(ReadDatabase(data + "\\").size(), 2u);
    // Registration also stages the engine files into the Windows directory. Each staged file must
    // hold the content installed under its own name.
    for (const char* name : kStagedFiles)
        EXPECT_EQ(ReadFileBytes(Join(WindowsDir(), name)), EngineFileContent(name)) << name;
}

}  // namespace
