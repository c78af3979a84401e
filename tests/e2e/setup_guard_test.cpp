// The one-setup guard across processes: a setup's two calls in two
// processes of its own, another setup meanwhile, and the guard's name taken
// by something that is not the library's. Run as a ctest of their own
// (e2e_setup_guard), in this order: the first needs the guard's name free,
// which no process that has called the library leaves it.
#include <gtest/gtest.h>

#include "e2e/installation.h"
#include "support/host.h"
#include "support/standins.h"
#include "support/test_support.h"

using namespace testing_support;

namespace {

const char kSessionName[] = "Local\\INST32 setup session";

// An installation whose data are in D:\e2e\TkData, as TKW.INI records.
void WriteInstallationWithDataElsewhere(const Workstation& w)
{
    MakeDirs(w.install);
    MakeDirs(w.data);
    WriteFileBytes(Join(w.install, "TKW.INI"), "[TKWin]\r\nSystem Data Path=" + w.data + "\\\r\n");
    for (const char* name : {"reports.tbl", "tkmaster.dat"})
        WriteFileBytes(Join(w.data, name), std::string(name) + ", edited");
}

// Another program owns an object of the guard's name (an event): the guard
// can't be had, and rather than let any setup through it refuses every one
// (result 3 from both calls, with windows a box), touching nothing.
TEST(SetupGuard, ANameTakenBySomethingElseRefusesEverySetup)
{
    HANDLE squatter = CreateEventA(NULL, TRUE, FALSE, kSessionName);
    ASSERT_NE(squatter, (HANDLE)NULL) << "the guard's name is in use already";
    ASSERT_NE(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    for (bool unattended : {true, false}) {
        SCOPED_TRACE(unattended ? "unattended, a new path given" : "with windows");
        Workstation w;
        WriteInstallationWithDataElsewhere(w);
        std::string moved = Join(w.root, "Moved");
        std::string settings = ReadFileBytes(Join(w.install, "TKW.INI"));
        std::string data = Tree(w.data);

        std::string said = RunSetupProcess(w.install, unattended ? moved : "no", "a setup");

        EXPECT_NE(said.find("result\tGetSysDataPath\t3"), std::string::npos) << said;
        EXPECT_NE(said.find("result\tUpdateAppInfo\t3"), std::string::npos) << said;
        EXPECT_EQ(said.find("box\tAnother Tarnwick setup is running.") != std::string::npos,
                  !unattended)
            << said;
        EXPECT_FALSE(Exists(moved));
        EXPECT_FALSE(Exists(HandOffPath()));
        EXPECT_EQ(ReadFileBytes(Join(w.install, "TKW.INI")), settings);
        EXPECT_EQ(Tree(w.data), data);
    }
    CloseHandle(squatter);
}

// A host whose two calls run in two processes (its window's and an
// elevated one, as Windows Installer runs them) hands the second the
// identifier that the first call set in its environment: that process
// continues the setup, while one of another setup is refused.
TEST(SetupGuard, TheTwoCallsOfOneSetupMayRunInTwoProcesses)
{
    Workstation w;
    MakeDirs(w.install);
    for (const char* name : {"reports.tbl", "tkmaster.dat"})
        WriteFileBytes(Join(w.install, name), std::string(name) + ", edited");
    WriteFileBytes(Join(w.install, "TKW.INI"), "[TKWin]\r\n");

    // This process asks, with no identifier given: the library makes one.
    ScopedEnvironment none("INST32_SETUP", NULL);
    ScopedEnvironment answer("INST32_SYSTEM_DATA_PATH", w.data.c_str());
    std::string setup;
    {
        Host host;
        ASSERT_TRUE(host.loaded());
        std::string dir = w.install;
        EXPECT_EQ(host.GetSysDataPath(dir), 1);
        char identifier[64] = "";
        GetEnvironmentVariableA("INST32_SETUP", identifier, sizeof identifier);
        setup = identifier;
    }
    ASSERT_NE(setup, "");
    HostCopy(w.image, w.install);
    std::string parked = Tree(Join(w.install, "~INST32 parked data"));
    EXPECT_NE(parked, "");

    // Another setup's process, while this one lives: refused, nothing moved.
    std::string said = RunSetupProcess(w.install, w.data, "another setup", "u");
    EXPECT_NE(said.find("result\tUpdateAppInfo\t3"), std::string::npos) << said;
    EXPECT_EQ(Tree(Join(w.install, "~INST32 parked data")), parked);
    EXPECT_FALSE(Exists(Join(w.data, "reports.tbl")));

    // The setup's own second process updates.
    said = RunSetupProcess(w.install, w.data, setup.c_str(), "u");
    EXPECT_NE(said.find("result\tUpdateAppInfo\t1"), std::string::npos) << said;
    for (const char* name : {"reports.tbl", "tkmaster.dat"})
        EXPECT_EQ(ReadFileBytes(Join(w.data, name)), std::string(name) + ", edited");
    EXPECT_FALSE(Exists(Join(w.install, "~INST32 parked data")));
    EXPECT_NE(ReadFileBytes(Join(w.install, "TKW.INI")).find("System Data Path=" + w.data),
              std::string::npos);

    // Its update ended the setup: another may begin.
    said = RunSetupProcess(w.install, "KEEP", "another setup", "g");
    EXPECT_NE(said.find("result\tGetSysDataPath\t1"), std::string::npos) << said;
}

}  // namespace
