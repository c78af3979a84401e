#include <gtest/gtest.h>

#include "module/setup_log.h"
#include "paths/paths.h"
#include "support/test_support.h"

using namespace testing_support;

namespace {

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = ScratchDir('D'); }

    void WriteSettings(const std::string& dir, const std::string& body)
    {
        WriteFileBytes(Join(dir, "TKW.INI"), body);
    }

    // The recorded System Data Path; "kept: " and the value as it is
    // recorded for one no step may use.
    std::string Recorded(const std::string& dir)
    {
        char out[kPathSize];
        FillMemory(out, sizeof out, 'x');
        bool usable = RecordedSystemDataPath(dir.c_str(), out);
        return (usable ? "" : "kept: ") + std::string(out);
    }

    std::string dir_;
};

TEST_F(SettingsFileTest, HasSettingsFileNeedsMoreThanTwoCharactersAndAFile)
{
    EXPECT_FALSE(HasSettingsFile(dir_.c_str()));
    WriteSettings(dir_, "[TKWin]\r\n");
    EXPECT_TRUE(HasSettingsFile(dir_.c_str()));
    EXPECT_TRUE(HasSettingsFile((dir_ + "\\").c_str()));  // doubled backslash is harmless

    // D: alone is two characters: false even with D:\TKW.INI present.
    WriteFileBytes("D:\\TKW.INI", "[TKWin]\r\n");
    EXPECT_FALSE(HasSettingsFile("D:"));
    EXPECT_TRUE(HasSettingsFile("D:\\"));
    DeleteFileA("D:\\TKW.INI");

    // A directory named TKW.INI is not a settings file.
    std::string other = Join(dir_, "other");
    MakeDirs(Join(other, "TKW.INI"));
    EXPECT_FALSE(HasSettingsFile(other.c_str()));
}

TEST_F(SettingsFileTest, RecordedSystemDataPathIsTheStoredValueOrTheDirectory)
{
    EXPECT_EQ(Recorded(dir_), dir_);  // no settings file

    WriteSettings(dir_, "[TKWin]\r\nSystem Data Path=E:\\SHARED\\\r\n");
    EXPECT_EQ(Recorded(dir_), "E:\\SHARED\\");  // exactly as stored

    WriteSettings(dir_, "[TKWin]\r\nTransient Data Path=E:\\T\\\r\n");
    EXPECT_EQ(Recorded(dir_), dir_);  // key missing

    WriteSettings(dir_, "[Other]\r\nSystem Data Path=E:\\X\r\n");
    EXPECT_EQ(Recorded(dir_), dir_);  // other section

    std::string lower = dir_;
    CharLowerA(&lower[0]);
    WriteSettings(dir_, "[TKWin]\r\nSystem Data Path=" + lower + "\r\n");
    EXPECT_EQ(Recorded(dir_), dir_);  // equal but for case: the directory

    EXPECT_EQ(Recorded("D:"), "D:");  // short directories are returned unchanged
    EXPECT_EQ(Recorded(""), "");
}

TEST_F(SettingsFileTest, RecordedValueLongerThanTheSettingsFileRecordsIsNotUsedAsAPath)
{
    // 166 characters and the backslash the value is written with fit the
    // 168-byte value; more, or a value that came back cut, are no path.
    std::string longest = "E:\\" + std::string(163, 'f');
    for (const std::string& fits : {longest, longest + "\\"}) {
        WriteSettings(dir_, "[TKWin]\r\nSystem Data Path=" + fits + "\r\n");
        EXPECT_EQ(Recorded(dir_), fits);
    }
    // Kept as they are recorded, as far as they are read.
    for (const std::string& tooLong :
         {longest + "g", longest + "g\\", longest + std::string(100, 'g')}) {
        WriteSettings(dir_, "[TKWin]\r\nSystem Data Path=" + tooLong + "\r\n");
        EXPECT_EQ(Recorded(dir_), "kept: " + tooLong.substr(0, 168)) << tooLong.size();
    }
}

TEST_F(SettingsFileTest, AValueNoStepCanUseIsKeptAsItIsRecorded)
{
    std::string file = Join(dir_, "TKW.INI");
    const struct {
        std::string value;
        std::string recorded;  // "@" stands for the directory itself
    } cases[] = {
        {"", "@"},
        {"DATA", "kept: DATA"},
        {"..\\DATA", "kept: ..\\DATA"},
        {"E:DATA", "kept: E:DATA"},
        {"E:\\a|b", "kept: E:\\a|b"},
        {"E:\\NUL", "kept: E:\\NUL"},
        {"E:\\DATA\\com1.dat", "kept: E:\\DATA\\com1.dat"},
        {"E:/DATA", "kept: E:/DATA"},
        // Written by another tool: the data it names are not stranded.
        {"E:\\DATA\\..\\OTHER", "E:\\DATA\\..\\OTHER"},
        {"\\\\server", "kept: \\\\server"},
        {file, "kept: " + file},
        // Its drive depends on the program that reads it.
        {"\\ROOTED\\", "kept: \\ROOTED\\"},
        {"\\\\server\\share\\", "\\\\server\\share\\"},
        {"Q:\\NOT\\CONNECTED", "Q:\\NOT\\CONNECTED"},
        {dir_, "@"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        WriteSettings(dir_, "[TKWin]\r\nSystem Data Path=" + c.value + "\r\n");
        EXPECT_EQ(Recorded(dir_), c.recorded == "@" ? dir_ : c.recorded);
    }
}

TEST_F(SettingsFileTest, LongDirectoryWithoutKeyKeepsItself)
{
    // Longer than a profile value may be: the default that comes back cut
    // must not be taken for a recorded path.
    std::string longDir = Join(dir_, std::string(180, 'L'));
    MakeDirs(longDir);
    WriteSettings(longDir, "[TKWin]\r\n");
    EXPECT_EQ(Recorded(longDir), longDir);
}

class HandOffTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        temp_ = IsolateTemp();
        g_pathBuffer[0] = '\0';
    }
    std::string temp_;
};

TEST_F(HandOffTest, FileLivesInTheTemporaryDirectoryWithADoubledBackslash)
{
    char path[kPathSize];
    ASSERT_TRUE(HandOffFilePath(path));
    EXPECT_EQ(std::string(path), temp_ + "\\installr.tmp");
}

TEST_F(HandOffTest, WritesThePathAndCrLfAndReadsItBack)
{
    EXPECT_EQ(WriteHandOff("C:\\DATA"), 1);
    EXPECT_EQ(ReadFileBytes(temp_ + "installr.tmp"), "C:\\DATA\r\n");
    EXPECT_EQ(ReadHandOff(), 1);
    EXPECT_STREQ(g_pathBuffer, "C:\\DATA");

    EXPECT_EQ(WriteHandOff("D:\\DATA\\"), 1);  // a trailing backslash is kept
    EXPECT_EQ(ReadFileBytes(temp_ + "installr.tmp"), "D:\\DATA\\\r\n");
}

TEST_F(HandOffTest, TwoLinesOfAPathsFullLengthAreWrittenWhole)
{
    // A fresh installation's 255-character directory is both the choice
    // (no separate path) and the installation the choice is made for.
    std::string install = "C:\\" + std::string(252, 'i');
    ASSERT_EQ(install.size(), 255u);
    g_callInstallDir = install.c_str();
    EXPECT_EQ(WriteHandOff(install.c_str()), 1);
    g_callInstallDir = NULL;
    EXPECT_EQ(ReadFileBytes(temp_ + "installr.tmp"), install + "\r\n" + install + "\r\n");
}

TEST_F(HandOffTest, AnEmptyPathLeavesNoHandOffFile)
{
    ASSERT_EQ(WriteHandOff("C:\\DATA"), 1);
    EXPECT_EQ(WriteHandOff(""), 0);
    EXPECT_FALSE(HandOffFailed());
    EXPECT_FALSE(Exists(temp_ + "installr.tmp"));
    lstrcpyA(g_pathBuffer, "C:\\BEFORE");
    EXPECT_EQ(ReadHandOff(), 0);
    EXPECT_STREQ(g_pathBuffer, "C:\\BEFORE");
}

TEST_F(HandOffTest, AnEmptyFileHoldsNoChoice)
{
    WriteFileBytes(temp_ + "installr.tmp", "");
    lstrcpyA(g_pathBuffer, "C:\\BEFORE");
    EXPECT_EQ(ReadHandOff(), 0);
    EXPECT_STREQ(g_pathBuffer, "C:\\BEFORE");
}

TEST_F(HandOffTest, MissingFileReadsAsZeroAndKeepsThePathBuffer)
{
    lstrcpyA(g_pathBuffer, "C:\\BEFORE");
    EXPECT_EQ(ReadHandOff(), 0);
    EXPECT_STREQ(g_pathBuffer, "C:\\BEFORE");
}

TEST_F(HandOffTest, ReadsTheFirstLineOnlyWhenItIsAWholeFullPath)
{
    // A first line that is no path the dialog could have recorded reads as
    // no hand-off file: result 0, the path buffer as it was. The longest is
    // what the settings file can record.
    const std::string longest = "C:\\" + std::string(163, 'z');  // 166 characters
    struct Case {
        std::string content;
        int result;
        std::string expected;
    } cases[] = {
        {"C:\\ONE\r\nC:\\TWO\r\n", 1, "C:\\ONE"},
        {"C:\\UNIX\n", 1, "C:\\UNIX"},
        {"C:\\NOEND", 1, "C:\\NOEND"},
        {"\\ROOTED\r\n", 0, "C:\\BEFORE"},  // its drive is the reader's
        {"\\\\server\\share\\DATA\r\n", 1, "\\\\server\\share\\DATA"},
        {longest + "\r\n", 1, longest},
        {longest, 1, longest},
        {longest + "\\\r\n", 1, longest + "\\"},
        {longest + "z\r\n", 0, "C:\\BEFORE"},
        {longest + "z", 0, "C:\\BEFORE"},
        {longest + "z\\\r\n", 0, "C:\\BEFORE"},
        {"C:\\" + std::string(252, 'z') + "\r\n", 0, "C:\\BEFORE"},
        {"C:\\" + std::string(300, 'z') + "\r\n", 0, "C:\\BEFORE"},
        {"\r\n", 0, "C:\\BEFORE"},
        {std::string("C:\\DATA\0\\MORE\r\n", 15), 0, "C:\\BEFORE"},
        {"C:\\DATA\r", 0, "C:\\BEFORE"},
        {"DATA\r\n", 0, "C:\\BEFORE"},
        {"C:DATA\r\n", 0, "C:\\BEFORE"},
        {"C:\\DA*TA\r\n", 0, "C:\\BEFORE"},
        // What the dialog refuses: a device, a dot level, a share's root cut short.
        {"C:\\NUL\r\n", 0, "C:\\BEFORE"},
        {"C:\\DATA\\con.txt\\MORE\r\n", 0, "C:\\BEFORE"},
        {"\\\\server\\LPT1\r\n", 0, "C:\\BEFORE"},
        {"C:\\DATA\\..\\MORE\r\n", 0, "C:\\BEFORE"},
        {"C:\\.\\MORE\r\n", 0, "C:\\BEFORE"},
        {"C:\\DATA\\. .\r\n", 0, "C:\\BEFORE"},
        {"\\\\server\r\n", 0, "C:\\BEFORE"},
        {"\\\\server\\share\r\n", 1, "\\\\server\\share"},
        {"C:\\nulla\\v6.2\\\r\n", 1, "C:\\nulla\\v6.2\\"},
        {"\xFF\xFE\x01\x02", 0, "C:\\BEFORE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content.substr(0, 20));
        WriteFileBytes(temp_ + "installr.tmp", c.content);
        lstrcpyA(g_pathBuffer, "C:\\BEFORE");
        EXPECT_EQ(ReadHandOff(), c.result);
        EXPECT_EQ(std::string(g_pathBuffer), c.expected);
    }
}

TEST_F(HandOffTest, UnwritableHandOffFileGivesZero)
{
    ASSERT_EQ(WriteHandOff("C:\\OLD"), 1);
    {
        LockedFile lock(temp_ + "installr.tmp");
        EXPECT_EQ(WriteHandOff("C:\\NEW"), 0);
    }
    EXPECT_EQ(ReadFileBytes(temp_ + "installr.tmp"), "C:\\OLD\r\n");
}

TEST_F(HandOffTest, TemporaryDirectoryTooLongOrMissingGivesZero)
{
    // A temporary path that does not fit 256 bytes: nothing is written
    // anywhere, and nothing is read.
    std::string longTemp = "C:\\" + std::string(250, 't');
    SetEnvironmentVariableA("TMP", longTemp.c_str());
    SetEnvironmentVariableA("TEMP", longTemp.c_str());
    char path[kPathSize];
    EXPECT_FALSE(HandOffFilePath(path));
    EXPECT_EQ(WriteHandOff("C:\\DATA"), 0);
    lstrcpyA(g_pathBuffer, "C:\\BEFORE");
    EXPECT_EQ(ReadHandOff(), 0);
    EXPECT_STREQ(g_pathBuffer, "C:\\BEFORE");

    // Fits the temporary path, but not with "\installr.tmp" behind it.
    std::string nearlyTooLong = "C:\\" + std::string(240, 't');
    SetEnvironmentVariableA("TMP", nearlyTooLong.c_str());
    SetEnvironmentVariableA("TEMP", nearlyTooLong.c_str());
    EXPECT_FALSE(HandOffFilePath(path));
    EXPECT_EQ(WriteHandOff("C:\\DATA"), 0);

    SetEnvironmentVariableA("TMP", "Q:\\NO\\SUCH\\DIR");
    SetEnvironmentVariableA("TEMP", "Q:\\NO\\SUCH\\DIR");
    EXPECT_EQ(WriteHandOff("C:\\DATA"), 0);
    EXPECT_EQ(ReadHandOff(), 0);
}

}  // namespace
