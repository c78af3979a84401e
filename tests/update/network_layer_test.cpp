#include <gtest/gtest.h>

#include "support/standins.h"
#include "support/test_support.h"
#include "update/update.h"

using namespace testing_support;

namespace {

// Three distinct contents, so reading kw32.dll afterwards tells which file took its place.
const char kNetWare[] = "NetWare variant";
const char kBasic[] = "basic variant";
const char kPrevious[] = "kw32 of an earlier installation";

enum class Client { kNone, kWithVersion, kWithoutVersion };

// One row of the table: the workstation's client, the files planted before the call, and the
// expected outcome.
struct NetworkCase {
    const char* name;
    Client client;
    bool netWareVariant;  // kwnove32.dll shipped
    bool basicVariant;    // kwbasi32.dll shipped
    bool previous;        // kw32.dll already there
    const char* kw32;     // what kw32.dll holds afterwards (NULL: missing)
    const char* listing;  // the installation directory afterwards
    // Expected return of InstallNetworkLayer: 0 when the suiting variant became kw32.dll, -1 when
    // that variant was not shipped.
    int result;
};

// For kNone this only clears the search path; otherwise the returned object keeps the client in
// place for as long as it lives, so the caller must hold it across the call.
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
    // With a client that has the version export, kwnove32.dll becomes kw32.dll and kwbasi32.dll
    // stays; in every other case the basic variant is used. In "only the other variant" the
    // NetWare client needs kwnove32.dll, which is absent, so the result is -1 and the earlier
    // kw32.dll is kept.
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
    // The expected listings assume App starts empty in each row; "nothing at all" expects an empty
    // listing.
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
        // A NULL kw32 means kw32.dll should not exist, so only the listing is checked.
        if (c.kw32 != NULL)
            EXPECT_EQ(ReadFileBytes(Join(app, "kw32.dll")), c.kw32);
    }
}

TEST(InstallNetworkLayer, TakesTheDirectoryWithOrWithoutItsBackslash)
{
    // Zero, one or two trailing backslashes must all name the same directory and give the same
    // kw32.dll.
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
        // The lock lives only in this block, so it is released before the files are read back
        // below.
        LockedFile held(Join(app, "kwbasi32.dll"));
        // Only failure is required here, not the particular nonzero code.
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
        // After the check the client is not left loaded in the process.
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
        // The file is found but fails to load, so it adds no trace lines: the two pairs below come
        // from the two builds above.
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
    // Precondition: a load by name picks the DLL-directory copy, which has the export. This shows
    // a name-based probe would answer true here.
    bool nameFindsTheOther = byName != NULL && GetProcAddress(byName, "NWGetNWCallsVersion");
    if (byName != NULL)
        FreeLibrary(byName);
    bool present = IsNetWareClientPresent();
    // Reset before the asserts, so a failing assertion does not leave the DLL directory set for
    // later tests.
    SetDllDirectoryA(NULL);
    ASSERT_TRUE(nameFindsTheOther) << "the loader did not prefer the DLL directory";
    // False shows the probe loaded the export-less file the search found, not the DLL-directory
    // copy.
    EXPECT_FALSE(present);
}

}  // namespace

namespace {

// Where a planted or a real calwin32.dll may lie.
enum class Place { kBesideHost, kCurrentDir, kSystemDir, kWindowsDir, kDirOnPath };

// What goes on PATH in front of what is there.
enum class OnPath { kNothing, kHostDir, kCurrentDir, kCurrentDirOtherSpelling, kDot, kScratch };

struct ProbeCase {
    const char* label;
    Place place;
    OnPath onPath;
    bool netWare;  // the client is taken for NetWare's, and loaded to ask it
};

std::string ModuleDir()
{
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, sizeof path);
    std::string dir = path;
    // Directory of the host executable, without a trailing backslash.
    return dir.substr(0, dir.find_last_of('\\'));
}

std::string SystemDir()
{
    char dir[MAX_PATH];
    GetSystemDirectoryA(dir, sizeof dir);
    return dir;
}

class NetWareProbe : public ::testing::TestWithParam<ProbeCase> {
protected:
    // Removes copies left in the Windows directory and beside the host, so only this case's
    // planted copy can be found; the current directory is saved for TearDown.
    void SetUp() override
    {
        RemoveNetWareClientFromPath();
        DeleteFileA(Join(WindowsDir(), "calwin32.dll").c_str());
        DeleteFileA(Join(ModuleDir(), "calwin32.dll").c_str());
        scratch = ScratchDir();
        GetCurrentDirectoryA(sizeof previousDir, previousDir);
    }
    void TearDown() override
    {
        SetCurrentDirectoryA(previousDir);
        // The planted copy is removed so that a copy in the system or Windows directory does not
        // carry over into later cases.
        if (!planted.empty())
            DeleteFileA(planted.c_str());
    }

    std::string scratch;
    std::string planted;
    char previousDir[MAX_PATH] = "";
};

TEST_P(NetWareProbe, LoadsTheClientOnlyFromWhereANetWareClientInstallsIt)
{
    const ProbeCase& c = GetParam();
    std::string current = Join(scratch, "cwd");
    std::string onPath = Join(scratch, "bin");
    MakeDirs(current);
    MakeDirs(onPath);
    // A current directory of its own, so that it is never the host's.
    SetCurrentDirectoryA(current.c_str());
    std::string dir = c.place == Place::kBesideHost   ? ModuleDir()
                      : c.place == Place::kCurrentDir ? current
                      : c.place == Place::kSystemDir  ? SystemDir()
                      : c.place == Place::kWindowsDir ? WindowsDir()
                                                      : onPath;
    planted = Join(dir, "calwin32.dll");
    ASSERT_TRUE(CopyFileA(NetWareClientLibrary(NetWareClientBuild::kWithVersionExport).c_str(),
                          planted.c_str(), FALSE))
        << planted;

    // The current directory upper-cased, with a trailing backslash, checks that a differently
    // spelt PATH entry is still recognized as the current directory.
    std::string upper = current;
    CharUpperA(&upper[0]);
    std::string front = c.onPath == OnPath::kHostDir      ? ModuleDir()
                        : c.onPath == OnPath::kCurrentDir ? current
                        : c.onPath == OnPath::kCurrentDirOtherSpelling ? upper + "\\"
                        : c.onPath == OnPath::kDot                     ? "."
                        : c.onPath == OnPath::kScratch                 ? onPath
                                                                       : "";
    // Large enough for the longest value an environment variable can hold.
    char path[32768];
    GetEnvironmentVariableA("PATH", path, sizeof path);
    // The chosen entry goes in front of the existing PATH; for kNothing this only adds an empty
    // leading entry.
    ScopedEnvironment searchPath("PATH", (front + ";" + path).c_str());
    std::string trace = Join(scratch, "trace.txt");
    ScopedEnvironment tracing("INST32_STANDIN_TRACE", trace.c_str());

    std::string app = Join(scratch, "App");
    MakeDirs(app);
    WriteFileBytes(Join(app, "kwnove32.dll"), kNetWare);
    WriteFileBytes(Join(app, "kwbasi32.dll"), kBasic);
    EXPECT_EQ(InstallNetworkLayer((app + "\\").c_str()), 0);
    // Rows the client counts for get the NetWare variant; every other row gets the basic one.
    EXPECT_EQ(ReadFileBytes(Join(app, "kw32.dll")), c.netWare ? kNetWare : kBasic);
    // A planted library never enters the process: its DllMain never runs.
    EXPECT_EQ(ReadFileBytes(trace), c.netWare ? "calwin32 DllMain PROCESS_ATTACH\n"
                                                "calwin32 DllMain PROCESS_DETACH\n"
                                              : "<missing>");
    // Whether or not it was loaded, the client must not stay loaded after the install.
    EXPECT_EQ(GetModuleHandleA("calwin32.dll"), (HMODULE)NULL);
}

// The host's directory and the current directory are rejected however they reach the search, even
// through PATH. The system directory, the Windows directory and an unrelated PATH directory are
// accepted.
const ProbeCase kProbeCases[] = {
    {"beside the host program", Place::kBesideHost, OnPath::kNothing, false},
    {"in the current directory", Place::kCurrentDir, OnPath::kNothing, false},
    {"beside the host program on PATH", Place::kBesideHost, OnPath::kHostDir, false},
    {"in the current directory on PATH", Place::kCurrentDir, OnPath::kCurrentDir, false},
    {"in the current directory on PATH spelt otherwise", Place::kCurrentDir,
     OnPath::kCurrentDirOtherSpelling, false},
    {"in the current directory on PATH as a dot", Place::kCurrentDir, OnPath::kDot, false},
    {"in the system directory", Place::kSystemDir, OnPath::kNothing, true},
    {"in the Windows directory", Place::kWindowsDir, OnPath::kNothing, true},
    {"in a directory on PATH", Place::kDirOnPath, OnPath::kScratch, true},
};

// RowLabel names each instantiated case after its label.
INSTANTIATE_TEST_SUITE_P(Places, NetWareProbe, ::testing::ValuesIn(kProbeCases), RowLabel());

}  // namespace
