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
        EXPECT_EQ(ListDir(app), "tkw.ini");
    }
    EXPECT_TRUE(driver.boxes.empty());
}

TEST(UpdateAppInfo, ASecondCallWorksWithTheSystemDataPathTheFirstLeft)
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

    // The host copies again, into what looks like a fresh installation; the
    // hand-off file is gone by now.
    DeleteFileA(Join(app, "TKW.INI").c_str());
    WriteFileBytes(Join(app, "TKWUSER.INI"), "user settings");
    WriteFileBytes(Join(app, "kwbasi32.dll"), "second basic");
    installDir = app;
    EXPECT_EQ(CallUpdateAppInfo(installDir), 1);

    EXPECT_EQ(installDir, app);
    EXPECT_EQ(ReadFileBytes(Join(data, "reports.tbl")), "first reports");
    EXPECT_EQ(ReadFileBytes(Join(data, "TKWUSER.INI")), "user settings");
    EXPECT_EQ(ListDir(data), "reports.tbl tkwuser.ini trans\\");
    EXPECT_EQ(ReadFileBytes(Join(app, "kw32.dll")), "second basic");
    EXPECT_EQ(ListDir(app), "kw32.dll tkw.ini");
    EXPECT_TRUE(driver.boxes.empty());
}

}  // namespace
