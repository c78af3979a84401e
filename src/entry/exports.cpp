// The two entry exports: the order in which each runs its steps.
#include "entry/exports.h"
#include "module/module_state.h"
#include "module/setup_log.h"
#include "module/setup_session.h"
#include "paths/paths.h"
#include "repository/repository.h"
#include "resources/resource_ids.h"
#include "selection/selection.h"
#include "update/update.h"

static const char kScratchDirectoryName[] = "trans";

// The result of either export when another setup of the same user is
// between its two calls: nothing was done, and this setup should end.
const CHAR kAnotherSetupRunning = 3;
// GetSysDataPath: the data could not be put out of the copy's way (or what
// an earlier setup left unfinished could not be settled); the host must not
// copy its files. UpdateAppInfo, unattended: a step could not do its part.
const CHAR kStepFailed = 4;

// The choice could not be written to the hand-off file: the update keeps
// the data where the installation records them.
static void KeepRecordedChoice(HWND owner)
{
    SetUnrecordedChoice(true);
    DeleteHandOff();
    TellUnrecordedChoice(owner);
}

// True when a hand-off file left behind names the System Data Path that
// the installation in `installDir` records.
static bool SettledByAnUnfinishedSetup(const char* installDir)
{
    char recorded[kPathSize];
    return RecordedSystemDataPath(installDir, recorded) && ReadHandOff() &&
           SameDirectory(g_pathBuffer, recorded);
}

INT_PTR WINAPI AskForChoice(HWND owner, const char* installDir)
{
    if (!AskForSysDataPath(owner, installDir)) {
        // A recorded path that can't be used is kept as it is: none is carried.
        if (!RecordedSystemDataPath(installDir, g_pathBuffer))
            g_pathBuffer[0] = '\0';
        WriteHandOff(g_pathBuffer);
        return 0;
    }
    // The dialog records the choice itself, on OK and on Cancel.
    return DialogBoxParamA(g_module, MAKEINTRESOURCEA(IDD_CHOOSE_SYSDATAPATH), owner,
                           (DLGPROC)SysDlgProc, (LPARAM)installDir);
}

// Settles this installation's System Data Path. One question; on Yes the
// Choose System Data Path dialog, otherwise the path the installation
// already records. Then the SQL dialect table is backed up and the data of
// an installation that keeps them in its own directory are put out of the
// copy's way.
CHAR WINAPI GetSysDataPath(HWND owner, LPSTR, LPSTR, LPSTR installDir, LPSTR)
{
    BeginCall(kGetSysDataPathCall, installDir);
    if (!BeginSetup()) {
        RefuseSecondSetup(owner);
        return kAnotherSetupRunning;
    }
    // The person went Back and chose another directory, or a setup that
    // stopped between its two calls prepared another installation: that
    // one gets its data back before anything else.
    char previous[kPathSize];
    if (HandOffInstallation(previous) && !SameDirectory(previous, installDir))
        UndoPreparation(previous);
    // A move a killed setup left half-way is settled first, whatever the
    // answer now.
    SettleUnfinishedMove(installDir);
    SetUnrecordedChoice(false);
    // A choice left by an earlier setup that stopped half-way is none of
    // this one's: should the dialog fail, no step may take it. But when
    // the installation records that choice already, that setup (this one,
    // stopped and run again) got as far as its update, and backed the SQL
    // dialect table up.
    bool unfinished = SettledByAnUnfinishedSetup(installDir);
    DeleteHandOff();
    if (!CopyString(g_pathBuffer, kPathSize, installDir))
        g_pathBuffer[0] = '\0';
    // Called again (the person went Back) or run again after a setup that
    // stopped half-way: what was parked comes back before anything else.
    RestoreParkedDataFiles(installDir, true);
    TellKeptFiles(owner);
    INT_PTR dialogResult = 0;
    if (IsUnattended()) {
        // A refused answer: nothing is created, recorded or moved.
        if (!AnswerUnattended(installDir))
            return 2;
    } else {
        dialogResult = AskForChoice(owner, installDir);
    }
    // Unattended, a choice that could not be recorded is a refused answer.
    if (HandOffFailed()) {
        KeepRecordedChoice(owner);
        dialogResult = IsUnattended() ? 2 : dialogResult;
    }
    if (!unfinished)
        BackupSqlDialectTable(installDir);
    // Nothing of the person's may stay in the copy's way: a file another
    // program holds is asked about until it is free or the person gives up.
    while (MigrateDataFiles(installDir, kSelectionMode) == kParkFailed) {
        if (!RetryAfterBusyFile(owner, g_parkFailure)) {
            // The setup ends here: the table's backup is taken back too,
            // and no later setup takes this one's choice for a step done.
            UndoSqlDialectBackup(installDir);
            DeleteHandOff();
            return kStepFailed;
        }
    }
    // The dialog always ends with 0; -1 means it could not be created.
    return dialogResult != 0 ? (CHAR)(dialogResult & 0xFF) : 1;
}

// The update sequence: after the host has copied the product's files into the
// installation directory. No step's failure stops the ones after it, and the
// host is told that the update is done, except in an unattended run, where
// no one saw a box: 4 when a step could not do its part (the more a host
// must act on, so it wins), else 2 when a file stayed where it was.
CHAR WINAPI UpdateAppInfo(HWND owner, LPSTR, LPSTR, LPSTR installDir, LPSTR)
{
    BeginCall(kUpdateAppInfoCall, installDir);
    if (!BeginSetup()) {
        RefuseSecondSetup(owner);
        return kAnotherSetupRunning;
    }
    SettleUnfinishedMove(installDir);
    // No choice of this setup's for this installation (none made, one that
    // never reached the hand-off file, one made for another installation):
    // the steps work with the place the installation records.
    TakeChoice(installDir);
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
    TellKeptFiles(owner);
    EndSetup();
    if (!IsUnattended())
        return 1;
    return g_stepFailed ? 4 : g_copyFailed ? 2 : 1;
}
