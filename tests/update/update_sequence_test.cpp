#include <gtest/gtest.h>

#include "entry/exports.h"
#include "module/module_state.h"
#include "paths/paths.h"
#include "support/standins.h"
#include "support/test_support.h"
#include "support/window_driver.h"

using namespace testing_support;

namespace {

CHAR CallUpdateAppInfo(std::string& installDir)
{
    char buffer[257];
    lstrcpyA(buffer, installDir.c_str());
    char host[3][8] = {"a", "b", "c"};
    CHAR result = UpdateAppInfo(NULL, host[0], host[1], buffer, host[2]);
    installDir = buffer;
    return result;
}

TEST(UpdateAppInfo, ReportsSuccessWhenEveryStepFails)
{
    // No hand-off file, an empty path buffer, and an installation directory
    // without any of the product's files: only the settings file appears.
    IsolateTemp();
    std::string app = ScratchDir() + "\\App";
    MakeDirs(app);
    g_pathBuffer[0] = '\0';
    ScopedEnvironment home("GDHOME", NULL);
    RemoveNetWareClientFromPath();
    WindowDriver driver;
    for (int call = 1; call <= 2; ++call) {
        SCOPED_TRACE(call);
        std::string installDir = app + "\\";
        EXPECT_EQ(CallUpdateAppInfo(installDir), 1);
        EXPECT_EQ(installDir, app);
        // With no choice made, the installation directory is the System
        // Data Path, as the keep answer has it.
        EXPECT_EQ(ListDir(app), "tkw.ini trans\\");
    }
    EXPECT_TRUE(driver.boxes.empty());
}

// Called again with no choice left (the hand-off file went with the first
// call), or called alone as a rollback would: the steps work with the System
// Data Path the installation records, as the keep answer does.
TEST(UpdateAppInfo, ASecondCallWorksWithTheSystemDataPathTheInstallationRecords)
{
    IsolateTemp();
    std::string root = ScratchDir();
    std::string app = root + "\\App", data = root + "\\Data";
    MakeDirs(app);
    MakeDirs(data);
    WriteHandOff(data.c_str());
    ScopedEnvironment home("GDHOME", NULL);
    RemoveNetWareClientFromPath();
    WindowDriver driver;

    WriteFileBytes(Join(app, "reports.tbl"), "first reports");
    WriteFileBytes(Join(app, "kwbasi32.dll"), "first basic");
    std::string installDir = app;
    EXPECT_EQ(CallUpdateAppInfo(installDir), 1);
    EXPECT_FALSE(Exists(HandOffPath()));
    std::string settings = ReadFileBytes(Join(app, "TKW.INI"));

    // The host copies again; the path buffer is emptied as a library loaded
    // afresh has it.
    g_pathBuffer[0] = '\0';
    WriteFileBytes(Join(app, "kwbasi32.dll"), "second basic");
    installDir = app;
    EXPECT_EQ(CallUpdateAppInfo(installDir), 1);

    EXPECT_EQ(installDir, app);
    EXPECT_EQ(ReadFileBytes(Join(app, "TKW.INI")), settings);
    EXPECT_NE(settings.find("Transient Data Path=" + data + "\\trans\\"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(Join(data, "reports.tbl")), "first reports");
    EXPECT_EQ(ListDir(data), "reports.tbl trans\\");
    EXPECT_EQ(ReadFileBytes(Join(app, "kw32.dll")), "second basic");
    EXPECT_EQ(ListDir(app), "kw32.dll tkw.ini");
    EXPECT_TRUE(driver.boxes.empty());
}

}  // namespace
