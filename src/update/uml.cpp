// Integration scripts for the external UML modelling tool, installed into
// the tool's user-options script directory when "GDHOME" says where it is.
#include "module/module_state.h"
#include "module/setup_log.h"
#include "paths/path_checks.h"
#include "paths/paths.h"
#include "update/update.h"

static const char kToolHomeVariable[] = "GDHOME";
static const char kScriptSubdirectory[] = "\\GDDatabase\\methods\\UML.gdmeth\\scripts\\userOpts";
// A table of names, not of pointers: the DLL carries no relocation for each.
static const char kUmlScripts[][34] = {
    "UO_Export_to_Orlimet_product.pm",
    "UO_Import_from_Orlimet_product.pm",
    "OLTObject.pm",
};
static const int kUmlScriptCount = sizeof kUmlScripts / sizeof kUmlScripts[0];

// dir = the tool's script directory with its trailing backslash; false when
// the tool is not installed or the directory's name does not fit, in which
// case nothing may be created or copied.
static bool UmlScriptDirectory(char* dir)
{
    DWORD length = GetEnvironmentVariableA(kToolHomeVariable, dir, kPathSize);
    if (length == 0 || length >= (DWORD)kPathSize)
        return false;
    // Only an installed tool, in a directory of its own: a relative value
    // would put scripts below the current directory, and a file or a missing
    // directory is no tool at all.
    if (!IsAbsolutePath(dir) || HasForbiddenCharacter(dir) || !IsExistingDirectory(dir))
        return false;
    // The whole directory, with the backslash the script names follow, must
    // fit before anything is created.
    if (!AppendString(dir, kPathSize, kScriptSubdirectory) || lstrlenA(dir) + 1 >= kPathSize)
        return false;
    // One level only: the tool's own tree must already be there.
    CreateDirectoryA(dir, NULL);
    return AppendString(dir, kPathSize, "\\");
}

int WINAPI InstallUmlToolScripts(const char* installDir)
{
    char scriptDir[kPathSize];
    if (!UmlScriptDirectory(scriptDir))
        return 0;
    char sourceDir[kPathSize];
    if (!CopyString(sourceDir, sizeof sourceDir, installDir))
        return 1;
    CharLowerA(scriptDir);
    CharLowerA(sourceDir);
    for (int i = 0; i < kUmlScriptCount; ++i) {
        char from[kSourcePathSize];
        char to[kPathSize];
        // The script stays in the installation directory.
        // A script that is there and did not arrive (the log names it):
        // the tool lacks it, and the step has not done its part.
        if (!(NameFileCopy(sourceDir, scriptDir, kUmlScripts[i], from, to) &&
              CopyFileExpanding(from, to)) && from[0] != '\0')
            g_stepFailed = true;
    }
    return 1;
}
