// The settings file's three keys and the scratch directory, on real files.
#include <gtest/gtest.h>

#include "module/module_state.h"
#include "paths/paths.h"
#include "support/test_support.h"
#include "support/dbcs.h"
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
    {"no hand-off file, empty path buffer", "{C}\\App\\", NULL, NULL, 0,
     "C:\\UNIT_UPDATE\\APP\\DATA\\<ROOT>", kAbsent, "\\trans\\"},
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

// The "System Data Path" value is built in 168 bytes too; a longer path is
// not written cut, while the 256-byte "Transient Data Path" still is.
TEST_F(SettingsTest, SystemDataPathTooLongForItsValueIsNotWritten)
{
    MakeDirs(c_ + "\\App");
    std::string fits = DirOfLength(d_, 166);    // 166 + "\\" = 167 characters
    std::string tooLong = DirOfLength(d_, 167);
    std::string ini = c_ + "\\App\\TKW.INI";

    ASSERT_EQ(WriteHandOff(fits.c_str()), 1);
    WriteSettingsFile((c_ + "\\App\\").c_str(), 1);
    EXPECT_EQ(Setting(ini, "System Data Path"), fits + "\\");

    ASSERT_EQ(WriteHandOff(tooLong.c_str()), 1);
    WriteSettingsFile((c_ + "\\App\\").c_str(), 1);
    EXPECT_EQ(Setting(ini, "System Data Path"), fits + "\\") << "kept, never cut";
    EXPECT_EQ(Setting(ini, "Transient Data Path"), tooLong + "\\trans\\");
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

    // A path that does not fit 168 bytes is not created under a cut name.
    std::string tooLong = DirOfLength(d_, 162);  // + "\\trans" = 168 characters
    MakeDirs(tooLong);
    ASSERT_EQ(WriteHandOff(tooLong.c_str()), 1);
    EXPECT_EQ(CreateScratchDirectory("trans"), 1);
    EXPECT_EQ(ListDir(tooLong), "");
    std::string fits = DirOfLength(d_ + "\\f", 161);
    MakeDirs(fits);
    ASSERT_EQ(WriteHandOff(fits.c_str()), 1);
    EXPECT_EQ(CreateScratchDirectory("trans"), 1);
    EXPECT_EQ(ListDir(fits), "trans\\");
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
