// The network-layer, UML-script and clean-up steps on directories whose
// names end in a double-byte character with trail byte 0x5C, under code page
// 932 (the *_cp932 tests).
#include <gtest/gtest.h>

#include "module/module_state.h"
#include "paths/paths.h"
#include "support/standins.h"
#include "support/test_support.h"
#include "support/window_driver.h"
#include "support/dbcs.h"
#include "update/update.h"

using namespace testing_support;

namespace {


TEST(DbcsUpdateSteps, WorkInDirectoriesEndingInATrailByte5C)
{
    SKIP_UNLESS_CODE_PAGE_932();
    IsolateTemp();
    std::string install = Join(ScratchDir('C'), "App" DBCS_KANA_A DBCS_HYOU);
    std::string second = ScratchDir('D');
    std::string chosen = Join(second, "Data" DBCS_KANA_A DBCS_HYOU);
    // Wine 8 cuts the last double-byte character off an environment value
    // read back with GetEnvironmentVariableA, so GDHOME stays single-byte.
    std::string tool = Join(second, "Tool");
    MakeDirs(install);
    MakeDirs(chosen);
    InstallUmlTool(tool);
    ASSERT_TRUE(IsDirectory(install));
    WriteFileBytes(Join(install, "kwbasi32.dll"), "basic");
    WriteFileBytes(Join(install, "OLTObject.pm"), "object script");
    for (const char* dir : {install.c_str(), chosen.c_str()}) {
        WriteFileBytes(Join(dir, "reports.tbl"), "reports");
        WriteFileBytes(Join(dir, "#blp1.dat"), "blp");
    }
    ASSERT_EQ(WriteHandOff(chosen.c_str()), 1);
    ScopedEnvironment home("GDHOME", tool.c_str());
    WindowDriver driver;
    char host[kPathSize + 1];
    lstrcpyA(host, (install + "\\").c_str());

    EXPECT_EQ(InstallNetworkLayer(host), 0);
    EXPECT_EQ(InstallUmlToolScripts(host), 1);
    FinishInstallation(host);

    EXPECT_TRUE(driver.boxes.empty());
    EXPECT_EQ(std::string(host), install);
    EXPECT_EQ(ReadFileBytes(Join(install, "kw32.dll")), "basic");
    EXPECT_EQ(ReadFileBytes(Join(UmlScriptDir(tool), "OLTObject.pm")), "object script");
    EXPECT_EQ(ListDir(install), "kw32.dll oltobject.pm");
    EXPECT_EQ(ListDir(chosen), "#blp1.dat reports.tbl");
}

}  // namespace
