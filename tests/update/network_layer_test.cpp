#include <gtest/gtest.h>

#include "support/standins.h"
#include "support/test_support.h"
#include "update/update.h"

using namespace testing_support;

namespace {

const char kNetWare[] = "NetWare variant";
const char kBasic[] = "basic variant";
const char kPrevious[] = "kw32 of an earlier installation";

enum class Client { kNone, kWithVersion, kWithoutVersion };

struct NetworkCase {
    const char* name;
    Client client;
    bool netWareVariant;  // kwnove32.dll shipped
    bool basicVariant;    // kwbasi32.dll shipped
    bool previous;        // kw32.dll already there
    const char* kw32;     // what kw32.dll holds afterwards (NULL: missing)
    const char* listing;  // the installation directory afterwards
    int result;
};

std::unique_ptr<NetWareClientOnPath> PlaceClient(Client client)
{
    if (client == Client::kNone) {
        RemoveNetWareClientFromPath();
        return nullptr;
    }
    return std::make_unique<NetWareClientOnPath>(client == Client::kWithVersion
                                                     ? NetWareClientBuild::kWithVersionExport
                                                     : NetWareClientBuild::kWithoutVersionExport);
}

TEST(InstallNetworkLayer, PutsTheVariantThatSuitsTheWorkstationInPlace)
{
    const NetworkCase cases[] = {
        {"no client", Client::kNone, true, true, true, kBasic, "kw32.dll kwnove32.dll", 0},
        {"no client, first installation", Client::kNone, true, true, false, kBasic,
         "kw32.dll kwnove32.dll", 0},
        {"NetWare client", Client::kWithVersion, true, true, true, kNetWare,
         "kw32.dll kwbasi32.dll", 0},
        {"client without the version export", Client::kWithoutVersion, true, true, true, kBasic,
         "kw32.dll kwnove32.dll", 0},
        {"neither variant", Client::kNone, false, false, true, kPrevious, "kw32.dll", -1},
        {"neither variant, NetWare client", Client::kWithVersion, false, false, true, kPrevious,
         "kw32.dll", -1},
        {"only the other variant", Client::kWithVersion, false, true, true, kPrevious,
         "kw32.dll kwbasi32.dll", -1},
        {"nothing at all", Client::kNone, false, false, false, NULL, "", -1},
    };
    for (const NetworkCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string app = ScratchDir() + "\\App";
        MakeDirs(app);
        if (c.netWareVariant)
            WriteFileBytes(Join(app, "kwnove32.dll"), kNetWare);
        if (c.basicVariant)
            WriteFileBytes(Join(app, "kwbasi32.dll"), kBasic);
        if (c.previous)
            WriteFileBytes(Join(app, "kw32.dll"), kPrevious);
        auto client = PlaceClient(c.client);
        EXPECT_EQ(InstallNetworkLayer((app + "\\").c_str()), c.result);
        EXPECT_EQ(ListDir(app), c.listing);
        if (c.kw32 != NULL)
            EXPECT_EQ(ReadFileBytes(Join(app, "kw32.dll")), c.kw32);
    }
}

TEST(InstallNetworkLayer, TakesTheDirectoryWithOrWithoutItsBackslash)
{
    const char* spellings[] = {"", "\\", "\\\\"};
    for (const char* tail : spellings) {
        std::string app = ScratchDir() + "\\App";
        MakeDirs(app);
        WriteFileBytes(Join(app, "kwbasi32.dll"), kBasic);
        EXPECT_EQ(InstallNetworkLayer((app + tail).c_str()), 0) << "tail '" << tail << "'";
        EXPECT_EQ(ReadFileBytes(Join(app, "kw32.dll")), kBasic) << "tail '" << tail << "'";
    }
}

TEST(InstallNetworkLayer, KeepsTheInstalledLibraryWhenTheVariantCanNotTakeItsPlace)
{
    // The variant is held open by another program, so it can't be renamed:
    // the kw32.dll in place must not be lost on the way.
    std::string app = ScratchDir() + "\\App";
    MakeDirs(app);
    WriteFileBytes(Join(app, "kwbasi32.dll"), kBasic);
    WriteFileBytes(Join(app, "kw32.dll"), kPrevious);
    {
        LockedFile held(Join(app, "kwbasi32.dll"));
        EXPECT_NE(InstallNetworkLayer(app.c_str()), 0);
    }
    EXPECT_EQ(ReadFileBytes(Join(app, "kw32.dll")), kPrevious);
    EXPECT_EQ(ReadFileBytes(Join(app, "kwbasi32.dll")), kBasic);
}

TEST(IsNetWareClientPresent, AsksTheClientOnTheSearchPathAndLetsItGo)
{
    std::string trace = ScratchDir() + "\\trace.txt";
    ScopedEnvironment tracing("INST32_STANDIN_TRACE", trace.c_str());
    RemoveNetWareClientFromPath();
    EXPECT_FALSE(IsNetWareClientPresent());
    {
        NetWareClientOnPath client(NetWareClientBuild::kWithVersionExport);
        EXPECT_TRUE(IsNetWareClientPresent());
        EXPECT_EQ(GetModuleHandleA("calwin32.dll"), (HMODULE)NULL);
    }
    {
        NetWareClientOnPath client(NetWareClientBuild::kWithoutVersionExport);
        EXPECT_FALSE(IsNetWareClientPresent());
        EXPECT_EQ(GetModuleHandleA("calwin32.dll"), (HMODULE)NULL);
    }
    {
        // Found, but not a library that loads.
        NetWareClientOnPath client(NetWareClientBuild::kWithVersionExport);
        WriteFileBytes(client.path(), "not a library");
        EXPECT_FALSE(IsNetWareClientPresent());
    }
    // Loaded and let go again each time; the version is never asked for.
    EXPECT_EQ(ReadFileBytes(trace),
              "calwin32 DllMain PROCESS_ATTACH\ncalwin32 DllMain PROCESS_DETACH\n"
              "calwin32 DllMain PROCESS_ATTACH\ncalwin32 DllMain PROCESS_DETACH\n");
}

TEST(IsNetWareClientPresent, LoadsTheVeryFileTheSearchFound)
{
    // The library loader would look in the DLL directory before the system
    // directory, where the search finds the client: a client without the
    // version export there, and one with it in the DLL directory.
    std::string dllDir = ScratchDir() + "\\dlls";
    MakeDirs(dllDir);
    CopyFileA(NetWareClientLibrary(NetWareClientBuild::kWithVersionExport).c_str(),
              Join(dllDir, "calwin32.dll").c_str(), FALSE);
    SetDllDirectoryA(dllDir.c_str());
    NetWareClientOnPath client(NetWareClientBuild::kWithoutVersionExport);
    HMODULE byName = LoadLibraryA("calwin32.dll");
    bool nameFindsTheOther = byName != NULL && GetProcAddress(byName, "NWGetNWCallsVersion");
    if (byName != NULL)
        FreeLibrary(byName);
    bool present = IsNetWareClientPresent();
    SetDllDirectoryA(NULL);
    ASSERT_TRUE(nameFindsTheOther) << "the loader did not prefer the DLL directory";
    EXPECT_FALSE(present);
}

}  // namespace
