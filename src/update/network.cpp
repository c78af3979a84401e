// The network layer: the variant of the product's network library that suits
// this workstation becomes "kw32.dll" in the installation directory.
#include "module/module_state.h"
#include "module/setup_log.h"
#include "paths/path_checks.h"
#include "paths/paths.h"
#include "repository/repository.h"
#include "update/update.h"

static const char kNetWareVariant[] = "kwnove32.dll";
static const char kBasicVariant[] = "kwbasi32.dll";
// The name the repository library's engine staging knows it by too.
static const char* const kNetworkLibrary = kStagedEngineFiles[0];  // "kw32.dll"
static const char kNetWareClient[] = "calwin32.dll";
static const char kNetWareVersionExport[] = "NWGetNWCallsVersion";

// The PATH variable can be far longer than a path: read it into a buffer of
// its own rather than onto the stack.
static char s_searchPath[32768];

// dir (kPathSize bytes) = the directory of the running program, the setup.
static bool ProgramDirectory(char* dir)
{
    DWORD length = GetModuleFileNameA(NULL, dir, kPathSize);
    if (length == 0 || length >= (DWORD)kPathSize)
        return false;
    // Cut at the last backslash: the program's file name goes.
    char* separator = LastSeparator(dir);
    if (separator == NULL)
        return false;
    *separator = '\0';
    return true;
}

// True when `dir` is where nothing but the setup and what came with it (a
// downloads folder, say) lives: the setup program's directory or the current
// directory, however PATH spells them. When either can't be told, every
// directory is suspect.
static bool IsSetupsOwnDirectory(const char* dir)
{
    char program[kPathSize];
    char current[kPathSize];
    DWORD length = GetCurrentDirectoryA(sizeof current, current);
    if (!ProgramDirectory(program) || length == 0 || length >= sizeof current)
        return true;
    return SameDirectory(dir, program) || SameDirectory(dir, current);
}

// client (kPathSize bytes) = dir\calwin32.dll when that file exists.
static bool ClientIn(const char* dir, char* client)
{
    return JoinPath(client, kPathSize, dir, kNetWareClient) && IsRegularFile(client);
}

// Looks for the client in the directories of PATH, in order, skipping the
// relative ones (they depend on the current directory) and the setup's own.
static bool ClientOnSearchPath(char* client)
{
    DWORD length = GetEnvironmentVariableA("PATH", s_searchPath, sizeof s_searchPath);
    if (length == 0 || length >= sizeof s_searchPath)
        return false;
    char* entry = s_searchPath;
    while (*entry != '\0') {
        char* end = entry;
        while (*end != '\0' && *end != ';')  // ';' is never a trail byte
            ++end;
        bool last = *end == '\0';
        *end = '\0';
        if (IsAbsolutePath(entry) && !IsSetupsOwnDirectory(entry) && ClientIn(entry, client))
            return true;
        if (last)
            break;
        entry = end + 1;
    }
    return false;
}

// Where a NetWare client installs its calls library: the system directory,
// the Windows directory, then the directories of PATH. Never the setup
// program's directory or the current directory, which the platform's own
// search would try first: a DLL planted beside a downloaded setup would be
// loaded into a process with administrator's rights. The system and Windows
// directories are the workstation's own and are searched whatever the
// current directory is.
static bool FindNetWareClient(char* client)
{
    char dir[kPathSize];
    UINT length = GetSystemDirectoryA(dir, sizeof dir);
    if (length != 0 && length < sizeof dir && ClientIn(dir, client))
        return true;
    if (WindowsDirectory(dir) && ClientIn(dir, client))
        return true;
    return ClientOnSearchPath(client);
}

bool WINAPI IsNetWareClientPresent()
{
    char path[kPathSize];
    if (!FindNetWareClient(path))
        return false;
    // Loaded by the full path found, so that the answer is about that very
    // file; its own dependencies are looked for beside it first.
    HMODULE client = LoadLibraryExA(path, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (client == NULL)
        return false;
    bool present = GetProcAddress(client, kNetWareVersionExport) != NULL;
    FreeLibrary(client);
    return present;
}

// path = installDir (with exactly one trailing backslash) + name.
static bool InstallationFile(const char* installDir, const char* name, char* path)
{
    char dir[kPathSize];
    if (!CopyString(dir, sizeof dir, installDir))
        return false;
    TrimTrailingSeparator(dir);
    return EnsureTrailingSeparator(dir) && JoinPath(path, kPathSize, dir, name);
}

int WINAPI InstallNetworkLayer(const char* installDir)
{
    const char* variantName = IsNetWareClientPresent() ? kNetWareVariant : kBasicVariant;
    char variant[kPathSize];
    char installed[kPathSize];
    // One line for the usual outcome, written before the rename; a second
    // only when the rename then fails.
    if (InstallationFile(installDir, variantName, variant) &&
        InstallationFile(installDir, kNetworkLibrary, installed) && PathExists(variant)) {
        LogLine("network layer: %s", variantName);
        // One replacing rename, so that the present kw32.dll is never
        // deleted ahead of a rename that then does not happen.
        if (MoveFileExA(variant, installed, MOVEFILE_REPLACE_EXISTING))
            return 0;
    }
    // Nothing to install (the host did not ship the variant), or a rename
    // that failed: the kw32.dll already in place, if any, stays, and the
    // product may not find its network layer.
    g_stepFailed = true;
    LogError(GetLastError(), "network layer: %s not installed", variantName);
    return -1;
}
