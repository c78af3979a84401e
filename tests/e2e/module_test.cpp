// The built INST32.dll as a host meets it: loaded by path, its exports
// looked up by name, nothing done before an export is called.
#include <gtest/gtest.h>

#include "support/host.h"
#include "support/test_support.h"

using namespace testing_support;

namespace {

DWORD WINAPI DoNothing(LPVOID)
{
    return 0;
}

TEST(Module, LoadsWithItsFourExportsAndDoesNothingOnItsOwn)
{
    std::string temp = IsolateTemp();
    Host host;
    ASSERT_TRUE(host.loaded()) << Inst32DllPath();
    const char* const exports[] = {"GetSysDataPath", "UpdateAppInfo", "SysDlgProc",
                                   "?OFNHookProc@@YGIPAXIIJ@Z"};
    for (const char* name : exports)
        EXPECT_NE(GetProcAddress(host.module(), name), nullptr) << name;
    char moduleName[MAX_PATH];
    ASSERT_NE(GetModuleFileNameA(host.module(), moduleName, sizeof moduleName), 0u);
    EXPECT_EQ(lstrcmpiA(moduleName, Inst32DllPath().c_str()), 0);
    // Loading alone writes nothing.
    EXPECT_EQ(ListDir(temp), "");
}

TEST(Module, SurvivesThreadNotificationsAndReloading)
{
    for (int round = 0; round < 2; ++round) {
        Host host;
        ASSERT_TRUE(host.loaded());
        HANDLE thread = CreateThread(NULL, 0, DoNothing, NULL, 0, NULL);
        ASSERT_NE(thread, nullptr);
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
}

}  // namespace
