#include "entry/exports.h"
#include "entry/module_state.h"
#include "update/update.h"

// The update sequence: after the host has copied the product's files into the
// installation directory. No step's failure stops the ones after it, and the
// host is always told that the update is done.
CHAR WINAPI UpdateAppInfo(HWND, LPSTR, LPSTR, LPSTR installDir, LPSTR)
{
    // Also gives the host's string its trailing backslash, which the steps
    // up to the clean-up rely on and the clean-up takes away again.
    int moved = MigrateDataFiles(installDir, kUpdateMode);
    MoveTemplateFiles(installDir);
    // TODO(repository): CreateScratchDirectory("trans") and
    // WriteSettingsFile(installDir, moved) belong here, once they exist.
    (void)moved;
    // Puts kw32.dll in place, which the registration stages for the
    // repository library.
    InstallNetworkLayer(installDir);
    // TODO(repository): RegisterSampleProjects(installDir) belongs here.
    InstallUmlToolScripts(installDir);
    FinishInstallation(installDir);
    return 1;
}
