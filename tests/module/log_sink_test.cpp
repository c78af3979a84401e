// The log's second place: a host that keeps a log of its own (Windows
// Installer's) receives each finished line, whether or not a log file is
// named, and the file receives the very same line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/setup_log.h"
#include "support/test_support.h"

using namespace testing_support;

namespace {

std::vector<std::string> g_received;

void Receive(const char* line)
{
    g_received.push_back(line);
}

// The line without its time stamp ("2026-12-13 08:20:16 ").
std::string Unstamped(const std::string& line)
{
    return line.size() > 20 ? line.substr(20) : line;
}

class LogSink : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_received.clear();
        g_logSink = Receive;
        SetEnvironmentVariableA("INST32_SYSTEM_DATA_PATH", NULL);
    }
    void TearDown() override
    {
        g_logSink = NULL;
        SetEnvironmentVariableA("INST32_LOG", NULL);
    }
};

TEST_F(LogSink, ReceivesEachLineWithoutALogFile)
{
    SetEnvironmentVariableA("INST32_LOG", NULL);
    BeginCall(kOtherHostCall, "CheckSysDataPath C:\\Tarnwick [6.3]\\");
    LogLine("SYSDATAPATH \"%s\": refused", "Data\\rel");
    LogError(ERROR_SHARING_VIOLATION, "%s: FAILED", "C:\\TKDATA\\reports.tbl");
    ASSERT_EQ(g_received.size(), 3u);
    EXPECT_EQ(Unstamped(g_received[0]), "INST32 CheckSysDataPath C:\\Tarnwick [6.3]\\");
    EXPECT_EQ(Unstamped(g_received[1]), "INST32 SYSDATAPATH \"Data\\rel\": refused");
    // The system's text follows the code, and no line end is passed on.
    EXPECT_EQ(Unstamped(g_received[2]).rfind("INST32 C:\\TKDATA\\reports.tbl: FAILED: error 32: ",
                                             0),
              0u);
    for (const std::string& line : g_received)
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
}

TEST_F(LogSink, GetsWhatTheLogFileGets)
{
    std::string dir = ScratchDir();
    std::string log = Join(dir, "setup.log");
    SetEnvironmentVariableA("INST32_LOG", log.c_str());
    BeginCall(kUpdateAppInfoCall, "C:\\Program Files\\Tarnwick");
    LogLine("%s", std::string(1100, 'x').c_str());
    std::string file = ReadFileBytes(log);
    std::string expected;
    for (const std::string& line : g_received)
        expected += line + "\r\n";
    ASSERT_EQ(g_received.size(), 2u);
    EXPECT_EQ(file, expected);
}

TEST_F(LogSink, NothingOnceItIsCleared)
{
    g_logSink = NULL;
    BeginCall(kGetSysDataPathCall, "C:\\Program Files\\Tarnwick");
    EXPECT_TRUE(g_received.empty());
}

}  // namespace
