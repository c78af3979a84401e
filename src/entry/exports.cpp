// The two entry exports: the order in which each runs its steps.
#include "entry/exports.h"
#include "module/module_state.h"
#include "module/setup_log.h"
#include "paths/paths.h"
#include "repository/repository.h"
#include "resources/resource_ids.h"
#include "selection/selection.h"
#include "update/update.h"

static const char kScratchDirectoryName[] = "trans";

// Settles this installation's System Data Path. One question; on Yes the
// Choose System Data Path dialog, otherwise the path the installation
// already records. Then the SQL dialect table is backed up and the data of
// an existing installation are moved out of the copy's way.
CHAR WINAPI GetSysDataPath(HWND owner, LPSTR, LPSTR, LPSTR installDir, LPSTR)
{
    BeginCall(kGetSysDataPathCall, installDir);
    // A choice left by an earlier installation that stopped half-way is
    // none of this one's: should the dialog fail, no step may take it.
    DeleteHandOff();
    if (!CopyString(g_pathBuffer, kPathSize, installDir))
        g_pathBuffer[0] = '\0';
    INT_PTR dialogResult = 0;
    if (IsUnattended()) {
        // A refused answer: nothing is created, recorded or moved.
        if (!AnswerUnattended(installDir))
            return 2;
    } else if (AskForSysDataPath(owner, installDir)) {
        // The dialog records the choice itself, on OK and on Cancel.
        dialogResult = DialogBoxParamA(g_module, MAKEINTRESOURCEA(IDD_CHOOSE_SYSDATAPATH), owner,
                                       (DLGPROC)SysDlgProc, (LPARAM)installDir);
    } else {
        RecordedSystemDataPath(installDir, g_pathBuffer);
        WriteHandOff(g_pathBuffer);
    }
    BackupSqlDialectTable(installDir);
    MigrateDataFiles(installDir, kSelectionMode);
    // The dialog always ends with 0; -1 means it could not be created.
    return dialogResult != 0 ? (CHAR)(dialogResult & 0xFF) : 1;
}

// The update sequence: after the host has copied the product's files into the
// installation directory. No step's failure stops the ones after it, and the
// host is told that the update is done, except in an unattended run that
// left a file behind: no one was there to read message 213.
CHAR WINAPI UpdateAppInfo(HWND, LPSTR, LPSTR, LPSTR installDir, LPSTR)
{
    BeginCall(kUpdateAppInfoCall, installDir);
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
    return IsUnattended() && g_copyFailed ? 2 : 1;
}
