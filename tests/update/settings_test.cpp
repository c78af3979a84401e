// The settings file's three keys and the scratch directory, on real files.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <vector>

#include "module/module_state.h"
#include "module/setup_log.h"
#include "paths/paths.h"
#include "support/test_support.h"
#include "support/dbcs.h"
#include "support/window_driver.h"
#include "update/update.h"

using namespace testing_support;

namespace {

const char kAbsent[] = "<absent>";

std::string Setting(const std::string& ini, const char* key)
{
    char value[512];
    GetPrivateProfileStringA("TKWin", key, kAbsent, value, sizeof value, ini.c_str());
    return value;
}

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IsolateTemp();
        g_pathBuffer[0] = '\0';
        c_ = ScratchDir('C');
        d_ = ScratchDir('D');
    }
    void TearDown() override
    {
        DeleteFileA("D:\\TKW.INI");
        RemoveDirectoryA("D:\\trans");
    }
    std::string c_;
    std::string d_;
};

// A directory of exactly `length` characters below `base`.
std::string DirOfLength(const std::string& base, size_t length)
{
    std::string dir = base + "\\";
    while (dir.size() < length)
        dir += (dir.size() % 60 == 59) ? '\\' : 'x';
    dir.resize(length);
    if (dir.back() == '\\')
        dir.back() = 'y';
    return dir;
}

struct SettingsCase {
    const char* label;
    const char* installDir;    // "{C}" and "{D}" stand for the scratch dirs
    const char* existingIni;   // content of TKW.INI before, or NULL
    const char* handOff;       // the hand-off file's line, or NULL for none
    int moved;
    const char* defaultDataPath;
    const char* systemDataPath;
    const char* transientDataPath;
};

std::string Expand(const char* text, const std::string& c, const std::string& d)
{
    std::string s = text;
    for (size_t at; (at = s.find("{C}")) != std::string::npos;)
        s.replace(at, 3, c);
    for (size_t at; (at = s.find("{D}")) != std::string::npos;)
        s.replace(at, 3, d);
    return s;
}

const SettingsCase kSettingsCases[] = {
    {"fresh installation, files moved", "{C}\\App\\", NULL, "{D}\\Data", 1,
     "C:\\UNIT_UPDATE\\APP\\DATA\\<ROOT>", "{D}\\Data\\", "{D}\\Data\\trans\\"},
    {"fresh installation given without backslash", "{C}\\App", NULL, "{D}\\Data\\", 1,
     "C:\\UNIT_UPDATE\\APP\\DATA\\<ROOT>", "{D}\\Data\\", "{D}\\Data\\trans\\"},
    {"fresh installation, nothing moved", "{C}\\App\\", NULL, "{D}\\Data", 0,
     "C:\\UNIT_UPDATE\\APP\\DATA\\<ROOT>", kAbsent, "{D}\\Data\\trans\\"},
    {"reinstallation keeps default and system path",
     "{C}\\App\\",
     "[TKWin]\r\nDefault Data Path=E:\\OLD\\DATA\\<ROOT>\r\nSystem Data Path=E:\\OLD\\\r\n"
     "Transient Data Path=E:\\OLD\\trans\\\r\n",
     "{D}\\Data", 0, "E:\\OLD\\DATA\\<ROOT>", "E:\\OLD\\", "{D}\\Data\\trans\\"},
    {"reinstallation with moved files rewrites the system path",
     "{C}\\App\\", "[TKWin]\r\nDefault Data Path=E:\\OLD\\DATA\\<ROOT>\r\n", "{D}\\Data", 1,
     "E:\\OLD\\DATA\\<ROOT>", "{D}\\Data\\", "{D}\\Data\\trans\\"},
    {"system data path at a drive root", "{C}\\App\\", NULL, "D:\\", 1,
     "C:\\UNIT_UPDATE\\APP\\DATA\\<ROOT>", "D:\\", "D:\\\\trans\\"},
    {"installation at a drive root", "D:\\", NULL, "{D}\\Data", 1, "D:\\\\DATA\\<ROOT>",
     "{D}\\Data\\", "{D}\\Data\\trans\\"},
    // No System Data Path to work with: nothing without a drive is written.
    {"no hand-off file, empty path buffer", "{C}\\App\\", NULL, NULL, 0,
     "C:\\UNIT_UPDATE\\APP\\DATA\\<ROOT>", kAbsent, kAbsent},
    {"no hand-off file, empty path buffer, a settings file there", "{C}\\App\\",
     "[TKWin]\r\nSystem Data Path=DATA\r\nTransient Data Path=E:\\T\\\r\n", NULL, 1,
     kAbsent, "DATA", "E:\\T\\"},
};

class SettingsTableTest : public SettingsTest,
                          public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(SettingsTableTest, WritesEachKeyByItsRule)
{
    const SettingsCase& row = GetParam();
    MakeDirs(c_ + "\\App");
    std::string installDir = Expand(row.installDir, c_, d_);
    std::string ini = installDir.size() == 3 ? installDir + "TKW.INI" : c_ + "\\App\\TKW.INI";
    if (row.existingIni != NULL)
        WriteFileBytes(ini, row.existingIni);
    if (row.handOff != NULL)
        ASSERT_EQ(WriteHandOff(Expand(row.handOff, c_, d_).c_str()), 1);

    EXPECT_EQ(WriteSettingsFile(installDir.c_str(), row.moved), 1);

    EXPECT_EQ(Setting(ini, "Default Data Path"), Expand(row.defaultDataPath, c_, d_));
    EXPECT_EQ(Setting(ini, "System Data Path"), Expand(row.systemDataPath, c_, d_));
    EXPECT_EQ(Setting(ini, "Transient Data Path"), Expand(row.transientDataPath, c_, d_));
}

INSTANTIATE_TEST_SUITE_P(Rows, SettingsTableTest, ::testing::ValuesIn(kSettingsCases),
                         RowLabel());

TEST_F(SettingsTest, KeysAreWrittenInOrderIntoAFreshFile)
{
    MakeDirs(c_ + "\\App");
    ASSERT_EQ(WriteHandOff((d_ + "\\Data").c_str()), 1);
    WriteSettingsFile((c_ + "\\App\\").c_str(), 1);
    EXPECT_EQ(ReadFileBytes(c_ + "\\App\\TKW.INI"),
              "[TKWin]\r\nDefault Data Path=C:\\UNIT_UPDATE\\APP\\DATA\\<ROOT>\r\n"
              "System Data Path=D:\\unit_update\\Data\\\r\n"
              "Transient Data Path=D:\\unit_update\\Data\\trans\\\r\n");
}

// The settings-file path is built in 168 bytes: an installation directory
// of 159 characters still gets its file, one of 160 gets none at all.
TEST_F(SettingsTest, InstallationDirectoryAtTheSettingsPathLimit)
{
    ASSERT_EQ(WriteHandOff((d_ + "\\Data").c_str()), 1);
    std::string fits = DirOfLength(c_ + "\\fits", 159);
    std::string tooLong = DirOfLength(c_ + "\\long", 160);
    MakeDirs(fits);
    MakeDirs(tooLong);

    WriteSettingsFile((fits + "\\").c_str(), 1);
    WriteSettingsFile((tooLong + "\\").c_str(), 1);

    EXPECT_EQ(Setting(fits + "\\TKW.INI", "System Data Path"), d_ + "\\Data\\");
    EXPECT_FALSE(Exists(tooLong + "\\TKW.INI"));
    EXPECT_EQ(ListDir(tooLong), "");
}

// The "System Data Path" value is built in 168 bytes too. A longer path
// never comes from the hand-off file; held in the path buffer, it is not
// written cut, while the 256-byte "Transient Data Path" still is.
TEST_F(SettingsTest, SystemDataPathTooLongForItsValueIsNotWritten)
{
    MakeDirs(c_ + "\\App");
    std::string fits = DirOfLength(d_, 166);    // 166 + "\\" = 167 characters
    std::string tooLong = DirOfLength(d_, 167);
    std::string ini = c_ + "\\App\\TKW.INI";

    ASSERT_EQ(WriteHandOff(fits.c_str()), 1);
    WriteSettingsFile((c_ + "\\App\\").c_str(), 1);
    EXPECT_EQ(Setting(ini, "System Data Path"), fits + "\\");

    DeleteFileA(HandOffPath().c_str());
    lstrcpyA(g_pathBuffer, tooLong.c_str());
    WriteSettingsFile((c_ + "\\App\\").c_str(), 1);
    EXPECT_EQ(Setting(ini, "System Data Path"), fits + "\\") << "kept, never cut";
    EXPECT_EQ(Setting(ini, "Transient Data Path"), tooLong + "\\trans\\");
}

// --- TKW.INI replaced whole or not at all ----------------------------------

// The library's folder in the installation directory that the new settings
// are written into before they replace TKW.INI.
const char kSettingsFolder[] = "~INST32 settings";

const char kEarlierSettings[] =
    "[TKWin]\r\nDefault Data Path=E:\\OLD\\DATA\\<ROOT>\r\nSystem Data Path=E:\\OLD\\\r\n"
    "Transient Data Path=E:\\OLD\\trans\\\r\n[Other]\r\nKey=kept\r\n";

// kEarlierSettings after an update that moved the data to D:\unit_update\Data.
const char kUpdatedSettings[] =
    "[TKWin]\r\nDefault Data Path=E:\\OLD\\DATA\\<ROOT>\r\n"
    "System Data Path=D:\\unit_update\\Data\\\r\n"
    "Transient Data Path=D:\\unit_update\\Data\\trans\\\r\n[Other]\r\nKey=kept\r\n";

// A fresh settings file of C:\unit_update\App after the same update.
const char kFreshSettings[] =
    "[TKWin]\r\nDefault Data Path=C:\\UNIT_UPDATE\\APP\\DATA\\<ROOT>\r\n"
    "System Data Path=D:\\unit_update\\Data\\\r\n"
    "Transient Data Path=D:\\unit_update\\Data\\trans\\\r\n";

class SettingsFileReplaced : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        app_ = c_ + "\\App";
        ini_ = app_ + "\\TKW.INI";
        MakeDirs(app_);
        ASSERT_EQ(WriteHandOff((d_ + "\\Data").c_str()), 1);
    }
    void Update() { EXPECT_EQ(WriteSettingsFile((app_ + "\\").c_str(), 1), 1); }

    std::string app_, ini_;
};

struct InTheWayCase {
    const char* label;
    bool existing;        // a TKW.INI with kEarlierSettings is there
    const char* name;     // what of the person's is in the installation directory
    const char* inTheWay; // "dir": a folder; "file": a file in use
};

class SettingsInTheWay : public SettingsFileReplaced,
                         public ::testing::WithParamInterface<InTheWayCase> {};

// The person's files and folders under the names a copy of the settings
// might take are none of the library's: they stay as they are, and the
// settings are written all the same.
TEST_P(SettingsInTheWay, AreLeftAloneAndTheSettingsWritten)
{
    const InTheWayCase& row = GetParam();
    if (row.existing)
        WriteFileBytes(ini_, kEarlierSettings);
    std::string theirs = Join(app_, row.name);
    bool file = std::string(row.inTheWay) == "file";
    if (file)
        WriteFileBytes(theirs, "the person's own");
    else {
        MakeDirs(theirs);
        WriteFileBytes(Join(theirs, "TKW.INI"), "the person's own");
    }
    std::string before = ListDir(app_);
    {
        std::unique_ptr<LockedFile> inUse(file ? new LockedFile(theirs) : NULL);
        Update();
    }
    EXPECT_EQ(ReadFileBytes(ini_), row.existing ? kUpdatedSettings : kFreshSettings);
    EXPECT_EQ(ReadFileBytes(file ? theirs : Join(theirs, "TKW.INI")), "the person's own");
    EXPECT_EQ(ListDir(theirs), file ? "" : "tkw.ini");
    std::string after = ListDir(app_);
    EXPECT_EQ(row.existing ? after : after.replace(after.find("tkw.ini "), 8, ""), before);
    RemoveTree(theirs);
}

const InTheWayCase kInTheWayCases[] = {
    {"a folder named like an earlier release's copy", true, "~TKW.INI.new", "dir"},
    {"a file named like an earlier release's copy, in use", true, "~TKW.INI.new", "file"},
    {"the same, no settings file yet", false, "~TKW.INI.new", "file"},
    {"a folder of the person's named like the library's", true, kSettingsFolder, "dir"},
    {"a file named like the library's folder, in use", false, kSettingsFolder, "file"},
};

INSTANTIATE_TEST_SUITE_P(Rows, SettingsInTheWay, ::testing::ValuesIn(kInTheWayCases),
                         RowLabel());

// TKW.INI that can't be replaced stays as it was, byte for byte; the person
// is told once, naming the file, however many writes of the call failed;
// the step counts as failed and nothing is left beside the file.
TEST_F(SettingsFileReplaced, ASettingsFileThatCanNotBeReplacedIsReported)
{
    for (bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "read by the running product" : "held by a program sharing nothing");
        WriteFileBytes(ini_, kEarlierSettings);
        WindowDriver driver;
        g_stepFailed = false;
        {
            HANDLE product = shared ? CreateFileA(ini_.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                                  NULL, OPEN_EXISTING, 0, NULL)
                                    : INVALID_HANDLE_VALUE;
            std::unique_ptr<LockedFile> locked(shared ? NULL : new LockedFile(ini_));
            EXPECT_FALSE(RecordSystemDataPath((app_ + "\\").c_str(), (d_ + "\\Data").c_str()));
            Update();
            if (product != INVALID_HANDLE_VALUE)
                CloseHandle(product);
        }
        EXPECT_EQ(ReadFileBytes(ini_), kEarlierSettings);
        EXPECT_EQ(ListDir(app_), "tkw.ini");
        EXPECT_TRUE(g_stepFailed);
        ASSERT_EQ(driver.boxes.size(), 1u);
        EXPECT_EQ(driver.boxes[0].caption, "Setup");
        EXPECT_NE(driver.boxes[0].text.find("TKW.INI"), std::string::npos);
    }
}

TEST_F(SettingsFileReplaced, ACopyLeftByAKilledRunIsNeverTakenForTheSettings)
{
    for (bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "settings file there" : "no settings file yet");
        FreshDir(app_);
        if (existing)
            WriteFileBytes(ini_, kEarlierSettings);
        // Cut in the middle of a key, read-only as a copy of a read-only
        // settings file would be, in the library's folder.
        char folder[kPathSize];
        ASSERT_TRUE(OwnFolder(app_.c_str(), kSettingsFolder, true, folder));
        std::string copy = Join(folder, "TKW.INI");
        WriteFileBytes(copy, "[TKWin]\r\nDefault Data Path=X:\\LEFT\\<ROOT>\r\nSystem Data Pa");
        SetReadOnly(copy, true);
        Update();
        EXPECT_EQ(ReadFileBytes(ini_), existing ? kUpdatedSettings : kFreshSettings);
        EXPECT_EQ(ListDir(app_), "tkw.ini");
    }
}

TEST_F(SettingsFileReplaced, TheSettingsFileKeepsItsAttributes)
{
    WriteFileBytes(ini_, kEarlierSettings);
    SetFileAttributesA(ini_.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
    Update();
    EXPECT_EQ(ReadFileBytes(ini_), kUpdatedSettings);
    EXPECT_EQ(GetFileAttributesA(ini_.c_str()) & FILE_ATTRIBUTE_HIDDEN,
              (DWORD)FILE_ATTRIBUTE_HIDDEN);
    SetFileAttributesA(ini_.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(SettingsFileReplaced, RecordSystemDataPathChangesThatKeyOnly)
{
    std::string installDir = app_ + "\\";
    WriteFileBytes(ini_, kEarlierSettings);
    EXPECT_TRUE(RecordSystemDataPath(installDir.c_str(), (d_ + "\\Data").c_str()));
    std::string recorded = kEarlierSettings;
    recorded.replace(recorded.find("E:\\OLD\\\r\n"), 7, d_ + "\\Data\\");
    EXPECT_EQ(ReadFileBytes(ini_), recorded);
    EXPECT_TRUE(RecordSystemDataPath(installDir.c_str(), "D:\\"));
    EXPECT_EQ(Setting(ini_, "System Data Path"), "D:\\");
    EXPECT_EQ(ListDir(app_), "tkw.ini");

    // Refused, and the settings file as it was: a path the value can't
    // hold.
    std::string before = ReadFileBytes(ini_);
    EXPECT_FALSE(RecordSystemDataPath(installDir.c_str(), DirOfLength(d_, 167).c_str()));
    EXPECT_EQ(ReadFileBytes(ini_), before);

    // No settings file: none is made with this one key, which would cost the
    // new one its "Default Data Path".
    DeleteFileA(ini_.c_str());
    EXPECT_FALSE(RecordSystemDataPath(installDir.c_str(), (d_ + "\\Data").c_str()));
    EXPECT_EQ(ListDir(app_), "");
}

// The settings writer as a setup killed at any moment would run it: over
// and over, alternating between two System Data Paths, until it is ended.
// Run by the test below as a process of its own.
TEST(SettingsWriterProcess, DISABLED_WritesUntilKilled)
{
    char installDir[MAX_PATH];
    ASSERT_NE(GetEnvironmentVariableA("INST32_SETTINGS_WRITER", installDir, sizeof installDir), 0u);
    HANDLE running = OpenEventA(EVENT_MODIFY_STATE, FALSE, "inst32_settings_writer");
    ASSERT_NE(running, (HANDLE)NULL);
    for (int i = 0;; ++i) {
        WriteHandOff(i % 2 ? "D:\\unit_update\\Data" : "D:\\unit_update\\Other\\Data");
        WriteSettingsFile(installDir, 1);
        if (i == 1)
            SetEvent(running);
    }
}

// Ended at whatever moment, the writer leaves TKW.INI as one of the two
// whole files it writes, never a mix of them or a cut one; the next write
// removes whatever the killed one left beside it.
TEST_F(SettingsFileReplaced, AKilledWriteLeavesTheOldOrTheNewFileWhole)
{
    std::string wholes[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(WriteHandOff(i ? "D:\\unit_update\\Data" : "D:\\unit_update\\Other\\Data"), 1);
        Update();
        wholes[i] = ReadFileBytes(ini_);
    }
    char program[MAX_PATH];
    GetModuleFileNameA(NULL, program, sizeof program);
    std::string command = std::string("\"") + program +
                          "\" --gtest_also_run_disabled_tests"
                          " --gtest_filter=SettingsWriterProcess.DISABLED_WritesUntilKilled";
    SetEnvironmentVariableA("INST32_SETTINGS_WRITER", (app_ + "\\").c_str());
    HANDLE running = CreateEventA(NULL, TRUE, FALSE, "inst32_settings_writer");
    for (int kill = 0; kill < 12; ++kill) {
        SCOPED_TRACE(kill);
        ResetEvent(running);
        STARTUPINFOA startup = {sizeof startup};
        PROCESS_INFORMATION process;
        ASSERT_TRUE(CreateProcessA(NULL, &command[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup,
                                   &process));
        // The moment of the kill moves on a little each time.
        if (WaitForSingleObject(running, 60000) == WAIT_OBJECT_0)
            Sleep(kill % 4);
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        std::string left = ReadFileBytes(ini_);
        EXPECT_TRUE(left == wholes[0] || left == wholes[1]) << left;
    }
    CloseHandle(running);
    SetEnvironmentVariableA("INST32_SETTINGS_WRITER", NULL);
    ASSERT_EQ(WriteHandOff("D:\\unit_update\\Data"), 1);
    Update();
    EXPECT_EQ(ReadFileBytes(ini_), wholes[1]);
    // No copy is left anywhere: at most an empty folder of the library's
    // name, from a kill between taking its mark away and removing it.
    std::regex emptyFolder(" ~inst32 settings\\d*\\\\(?= |$)");
    EXPECT_EQ(std::regex_replace(Tree(app_), emptyFolder, ""), "tkw.ini");
}

TEST_F(SettingsTest, ScratchDirectoryIsCreatedInTheSystemDataPath)
{
    struct {
        std::string handOff;
        std::string expected;
    } rows[] = {
        {d_ + "\\Data", d_ + "\\Data\\trans"},
        {d_ + "\\Data\\", d_ + "\\Data\\trans"},
        {"D:\\", "D:\\trans"},
    };
    MakeDirs(d_ + "\\Data");
    for (const auto& row : rows) {
        ASSERT_EQ(WriteHandOff(row.handOff.c_str()), 1);
        EXPECT_EQ(CreateScratchDirectory("trans"), 1) << row.handOff;
        EXPECT_TRUE(IsDirectory(row.expected)) << row.handOff;
        RemoveDirectoryA(row.expected.c_str());
    }
}

TEST_F(SettingsTest, ScratchDirectoryFailuresAreSilent)
{
    // Nothing to create in: no hand-off file, empty path buffer.
    EXPECT_EQ(CreateScratchDirectory("trans"), 0);

    // A file of that name stays a file.
    MakeDirs(d_ + "\\Data");
    WriteFileBytes(d_ + "\\Data\\trans", "not a directory");
    ASSERT_EQ(WriteHandOff((d_ + "\\Data").c_str()), 1);
    EXPECT_EQ(CreateScratchDirectory("trans"), 1);
    EXPECT_EQ(ReadFileBytes(d_ + "\\Data\\trans"), "not a directory");

    // A System Data Path that does not exist: one level only, so nothing.
    ASSERT_EQ(WriteHandOff((d_ + "\\Missing").c_str()), 1);
    EXPECT_EQ(CreateScratchDirectory("trans"), 1);
    EXPECT_FALSE(Exists(d_ + "\\Missing"));

    // The longest path the settings file can record gets its scratch
    // directory; one whose scratch directory can't be named gets none under
    // a cut name.
    std::string longest = DirOfLength(d_, 166);
    MakeDirs(longest);
    ASSERT_EQ(WriteHandOff((longest + "\\").c_str()), 1);
    EXPECT_EQ(CreateScratchDirectory("trans"), 1);
    EXPECT_EQ(ListDir(longest), "trans\\");
    std::string tooLong = DirOfLength(d_ + "\\t", 250);  // + "\\trans" = 256 characters
    MakeDirs(tooLong);
    DeleteFileA(HandOffPath().c_str());
    lstrcpyA(g_pathBuffer, tooLong.c_str());
    EXPECT_EQ(CreateScratchDirectory("trans"), 1);
    EXPECT_EQ(ListDir(tooLong), "");
}

// Under code page 932: directories whose last character has the trail byte
// 0x5C, and a character with a lower-case trail byte that upper-casing must
// leave alone.
class DbcsSettings : public SettingsTest {};

TEST_F(DbcsSettings, DirectoriesEndingInATrailByte5C)
{
    SKIP_UNLESS_CODE_PAGE_932();
    std::string app = c_ + "\\App" DBCS_KANA_LOWER DBCS_HYOU;
    std::string data = d_ + "\\Data" DBCS_HYOU;
    MakeDirs(app);
    MakeDirs(data);
    ASSERT_EQ(WriteHandOff(data.c_str()), 1);

    EXPECT_EQ(CreateScratchDirectory("trans"), 1);
    EXPECT_EQ(WriteSettingsFile((app + "\\").c_str(), 1), 1);

    EXPECT_TRUE(IsDirectory(data + "\\trans"));
    std::string ini = app + "\\TKW.INI";
    EXPECT_EQ(Setting(ini, "Default Data Path"),
              "C:\\UNIT_UPDATE\\APP" DBCS_KANA_LOWER DBCS_HYOU "\\DATA\\<ROOT>");
    EXPECT_EQ(Setting(ini, "System Data Path"), data + "\\");
    EXPECT_EQ(Setting(ini, "Transient Data Path"), data + "\\trans\\");
}

}  // namespace
