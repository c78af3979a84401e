// The network layer: the variant of the product's network library that suits
// this workstation becomes "kw32.dll" in the installation directory.
#include "module/module_state.h"
#include "paths/paths.h"
#include "update/update.h"

static const char kNetWareVariant[] = "kwnove32.dll";
static const char kBasicVariant[] = "kwbasi32.dll";
static const char kNetworkLibrary[] = "kw32.dll";
static const char kNetWareClient[] = "calwin32.dll";
static const char kNetWareVersionExport[] = "NWGetNWCallsVersion";

bool IsNetWareClientPresent()
{
    OFSTRUCT found;
    if (OpenFile(kNetWareClient, &found, OF_EXIST) == HFILE_ERROR)
        return false;
    // Loaded by the path the search found, so that the answer is about that
    // very file and no other DLL of the name enters the installer's process.
    HMODULE client = LoadLibraryA(found.szPathName);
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

int InstallNetworkLayer(const char* installDir)
{
    const char* variantName = IsNetWareClientPresent() ? kNetWareVariant : kBasicVariant;
    char variant[kPathSize];
    char installed[kPathSize];
    if (!InstallationFile(installDir, variantName, variant) ||
        !InstallationFile(installDir, kNetworkLibrary, installed))
        return -1;
    if (!PathExists(variant))
        return -1;  // nothing to install: the present kw32.dll stays
    // One replacing rename: when it fails, the kw32.dll already in place is
    // kept rather than deleted ahead of a rename that then does not happen.
    return MoveFileExA(variant, installed, MOVEFILE_REPLACE_EXISTING) ? 0 : -1;
}
