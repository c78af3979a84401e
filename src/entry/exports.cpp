#include "entry/exports.h"
#include "entry/module_state.h"
#include "repository/repository.h"
#include "update/update.h"

static const char kScratchDirectoryName[] = "trans";

// The update sequence: after the host has copied the product's files into the
// installation directory. No step's failure stops the ones after it, and the
// host is always told that the update is done.
CHAR WINAPI UpdateAppInfo(HWND, LPSTR, LPSTR, LPSTR installDir, LPSTR)
{
    // Also gives the host's string its trailing backslash, which the steps
    // up to the clean-up rely on and the clean-up takes away again.
    int moved = MigrateDataFiles(installDir, kUpdateMode);
    MoveTemplateFiles(installDir);
    CreateScratchDirectory(kScratchDirectoryName);
    // The settings file records the System Data Path only when data files
    // actually moved between two directories.
    WriteSettingsFile(installDir, moved);
    // Puts kw32.dll in place, which the registration then stages for the
    // repository library.
    InstallNetworkLayer(installDir);
    RegisterSampleProjects(installDir);
    InstallUmlToolScripts(installDir);
    // Deletes the hand-off file and the staged engine files, and takes the
    // trailing backslash off the host's string again.
    FinishInstallation(installDir);
    return 1;
}
