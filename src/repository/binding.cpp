// Binding the product's repository library (kx32.dll) and utility library
// (tkutil32.dll) from the installation directory, around one session object
// and a staged copy of the database engine.
#include "module/module_state.h"
#include "paths/paths.h"
#include "repository/repository.h"
#include "transfer/transfer.h"

// The binding: one instance of each, null while unbound.
HMODULE g_repositoryLibrary = NULL;
HMODULE g_utilityLibrary = NULL;
KXInitProc g_KXInit = NULL;
KXOpenProjectFileProc g_KXOpenProjectFile = NULL;
KXCloseProjectFileProc g_KXCloseProjectFile = NULL;
KXProjectRecOpProc g_KXProjectRecOp = NULL;
KXReadProjectInfoFileProc g_KXReadProjectInfoFile = NULL;
KXStopProc g_KXStop = NULL;
SessionMemberProc g_sessionConstructor = NULL;
SessionMemberProc g_sessionDestructor = NULL;
alignas(16) char g_session[kSessionSize];

static const char kRepositoryLibrary[] = "kx32.dll";
static const char kUtilityLibrary[] = "tkutil32.dll";
// Staged in the Windows directory for the repository library's lifetime;
// the clean-up removes them again in this order.
const char kStagedEngineFiles[][kShortNameSize] = {"kw32.dll", "w32mkde.exe", "w32mkrc.dll"};
const int kStagedEngineFileCount = sizeof kStagedEngineFiles / sizeof kStagedEngineFiles[0];
static const char kEngine[] = "Btrieve///////";

static const char kSessionConstructorName[] = "??0TKUSESSION@@QAE@XZ";
static const char kSessionDestructorName[] = "??1TKUSESSION@@QAE@XZ";

int WINAPI InitCallback()
{
    return 1;
}

// out (kLibraryPathSize bytes) = installDir\name; false when it does not fit,
// so that a cut path never loads some other library.
static bool LibraryPath(char* out, const char* installDir, const char* name)
{
    return JoinPath(out, kLibraryPathSize, installDir, name);
}

static FARPROC Resolve(HMODULE library, const char* name)
{
    return GetProcAddress(library, name);
}

static void ReleaseUtilityLibrary()
{
    FreeLibrary(g_utilityLibrary);
    g_utilityLibrary = NULL;
    g_sessionConstructor = NULL;
    g_sessionDestructor = NULL;
}

int WINAPI InitUtilDLL(const char* installDir)
{
    if (g_utilityLibrary != NULL)
        return 1;  // the session is alive already
    char path[kLibraryPathSize];
    if (!LibraryPath(path, installDir, kUtilityLibrary))
        return 0;
    g_utilityLibrary = LoadLibraryA(path);
    if (g_utilityLibrary == NULL)
        return 0;
    g_sessionConstructor = (SessionMemberProc)(void*)Resolve(g_utilityLibrary, kSessionConstructorName);
    g_sessionDestructor = (SessionMemberProc)(void*)Resolve(g_utilityLibrary, kSessionDestructorName);
    // Without its destructor a session could never be ended: such a library
    // is as unusable as one without the constructor.
    if (g_sessionConstructor == NULL || g_sessionDestructor == NULL) {
        ReleaseUtilityLibrary();
        return 0;
    }
    g_sessionConstructor(g_session);
    return 1;
}

// The session ends and the utility library goes.
static void EndSession()
{
    if (g_utilityLibrary == NULL)
        return;
    g_sessionDestructor(g_session);
    ReleaseUtilityLibrary();
}

static void ClearRepositoryEntryPoints()
{
    g_KXInit = NULL;
    g_KXOpenProjectFile = NULL;
    g_KXCloseProjectFile = NULL;
    g_KXProjectRecOp = NULL;
    g_KXReadProjectInfoFile = NULL;
    g_KXStop = NULL;
}

static void ReleaseRepositoryLibrary()
{
    FreeLibrary(g_repositoryLibrary);
    g_repositoryLibrary = NULL;
    ClearRepositoryEntryPoints();
}

// Looks the six entry points up in order; true when every one was found.
static bool ResolveRepositoryEntryPoints()
{
    HMODULE library = g_repositoryLibrary;
    g_KXInit = (KXInitProc)(void*)Resolve(library, "?KXInit@@YGHPADP6GHXZ@Z");
    g_KXOpenProjectFile =
        (KXOpenProjectFileProc)(void*)Resolve(library, "?KXOpenProjectFile@@YGPAXPBD@Z");
    g_KXCloseProjectFile =
        (KXCloseProjectFileProc)(void*)Resolve(library, "?KXCloseProjectFile@@YGHPAX@Z");
    g_KXProjectRecOp =
        (KXProjectRecOpProc)(void*)Resolve(library, "?KXProjectRecOp@@YGHPAXHPAUKXPROJREC@@@Z");
    g_KXReadProjectInfoFile = (KXReadProjectInfoFileProc)(void*)Resolve(
        library, "?KXReadProjectInfoFile@@YGHPAUKXPROJREC@@@Z");
    g_KXStop = (KXStopProc)(void*)Resolve(library, "?KXStop@@YGXXZ");
    return g_KXInit != NULL && g_KXOpenProjectFile != NULL && g_KXCloseProjectFile != NULL &&
           g_KXProjectRecOp != NULL && g_KXReadProjectInfoFile != NULL && g_KXStop != NULL;
}

int WINAPI InitKXDLL(const char* installDir)
{
    if (g_repositoryLibrary != NULL)
        return 1;
    if (!InitUtilDLL(installDir))
        return 0;
    // The repository library's path is shorter than the utility library's,
    // which fitted; checked all the same before anything is staged.
    char path[kLibraryPathSize];
    if (!LibraryPath(path, installDir, kRepositoryLibrary))
        return 0;
    for (int i = 0; i < kStagedEngineFileCount; ++i)
        CopyToWinDir(installDir, kStagedEngineFiles[i]);
    g_repositoryLibrary = LoadLibraryA(path);
    if (g_repositoryLibrary == NULL)
        return 0;  // the session stays alive for a later attempt
    if (!ResolveRepositoryEntryPoints()) {
        // A library that lacks an entry point can't be driven: nothing is
        // ever called through a null pointer, and all that was bound goes.
        ReleaseRepositoryLibrary();
        EndSession();
        return 0;
    }
    char engine[sizeof kEngine];
    CopyString(engine, sizeof engine, kEngine);
    g_KXInit(engine, InitCallback);
    return 1;
}

void WINAPI ExitKXDLL()
{
    if (g_repositoryLibrary != NULL) {
        g_KXStop();
        ReleaseRepositoryLibrary();
    }
    EndSession();
}

bool WINAPI StageFile(const char* installDir, const char* targetDir, const char* fileName)
{
    char from[kPathSize];
    char to[kPathSize];
    if (!JoinPaths(installDir, targetDir, fileName, from, to))
        return false;
    // A target in use can't be replaced: it stays as it was. A staged copy
    // is the library's own, for the clean-up to delete: never read-only,
    // whatever the installed file is.
    bool staged = TransferFile(from, to, true) == kTransferDone;
    if (staged)
        SetFileAttributesA(to, FILE_ATTRIBUTE_NORMAL);
    EndTransfers();
    return staged;
}

void WINAPI CopyToWinDir(const char* installDir, const char* fileName)
{
    char windowsDir[kPathSize];
    if (WindowsDirectory(windowsDir))
        StageFile(installDir, windowsDir, fileName);
}
