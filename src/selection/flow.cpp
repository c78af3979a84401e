// The question that opens the choice of a System Data Path, and the backup of
// the SQL dialect table that the choice is followed by.
#include "module/data_set.h"
#include "module/module_state.h"
#include "module/setup_log.h"
#include "paths/paths.h"
#include "transfer/transfer.h"
#include "update/update.h"
#include "selection/selection.h"

static const char kFreshQuestion[] =
    "Setup can create a separate data directory, called the System Data Path, where  files "
    "that are updated can be stored.  By default, system data files are stored in the "
    "install directory.\n\nDo you wish to create a separate System Data Path ?";
static const char kExistingQuestionHead[] =
    "The selected directory contains a copy of the Tarnwick which uses '";
static const char kExistingQuestionTail[] =
    "' as the System Data Path.  The System Data Path is used to store files that can be "
    "modified.\n\nDo you wish to change the System Data Path ?";

// Texts, not pointers: the DLL carries no relocation for them.
static const char kAnswerLines[][24] = {"question answered No", "question answered Yes"};

// The question for an existing installation names the path it records.
static bool ExistingInstallationQuestion(const char* installDir, char* text)
{
    // A value that can't be used is named as it is recorded.
    char recorded[kPathSize];
    RecordedSystemDataPath(installDir, recorded);
    return ConcatStrings(text, kMessageSize, kExistingQuestionHead, recorded,
                         kExistingQuestionTail);
}

bool WINAPI AskForSysDataPath(HWND owner, const char* installDir)
{
    if (lstrlenA(installDir) < 3)
        return false;
    char text[kMessageSize];
    UINT style = MB_YESNO | MB_ICONQUESTION;
    if (!HasSettingsFile(installDir)) {
        CopyString(text, sizeof text, kFreshQuestion);
    } else {
        // An installation keeps its choice unless asked otherwise: No is
        // the default button.
        style |= MB_DEFBUTTON2;
        if (!ExistingInstallationQuestion(installDir, text))
            return false;
    }
    bool yes = MessageBoxA(owner, text, kSetupCaption, style) == IDYES;
    LogLine(kAnswerLines[yes]);
    return yes;
}

// recorded, table and backup (kPathSize bytes each) = the System Data Path
// the settings file records, not the one chosen in this call (that is where
// the person's edited table is), and the SQL dialect table and its backup
// there. False for a recorded place no step can use: nothing there is
// touched.
static bool SqlDialectPaths(const char* installDir, char* recorded, char* table, char* backup)
{
    return RecordedSystemDataPath(installDir, recorded) &&
           JoinPath(table, kPathSize, recorded, kSqlDialectTable) &&
           JoinPath(backup, kPathSize, recorded, kSqlDialectBackup);
}

void WINAPI BackupSqlDialectTable(const char* installDir)
{
    // A setup of this installation that has not finished took the backup
    // already: another one now would replace the person's table with the
    // table that setup shipped.
    char parking[kPathSize];
    if (OwnFolder(installDir, kParkingFolderName, false, parking))
        return;
    char recorded[kPathSize];
    char table[kPathSize];
    char backup[kPathSize];
    if (!SqlDialectPaths(installDir, recorded, table, backup) || !IsRegularFile(table))
        return;
    // An earlier backup is replaced only by its own bytes; a different one
    // (an earlier version's table, edited) is put aside, never lost.
    if (DropDuplicate(backup, table) != kDropGone && !KeepAside(backup, recorded))
        return;
    // Then the parking folder stands for the backup until the update ends,
    // even with nothing parked in it (stopped in between, a setup run again
    // finds no table to back up).
    if (MoveFileA(table, backup))
        OwnFolder(installDir, kParkingFolderName, true, parking);
}

void WINAPI UndoSqlDialectBackup(const char* installDir)
{
    // The parking folder stands for a backup this setup (or one that
    // stopped before its update) took: without it the backup is an earlier
    // upgrade's, and stays.
    char parking[kPathSize];
    if (!OwnFolder(installDir, kParkingFolderName, false, parking))
        return;
    char recorded[kPathSize];
    char table[kPathSize];
    char backup[kPathSize];
    // Nothing shipped yet in the table's place: the person's table goes
    // back into use.
    if (SqlDialectPaths(installDir, recorded, table, backup) && !PathExists(table) &&
        MoveFileA(backup, table))
        LogLine("%s back in use", table);
    RemoveOwnFolder(parking);
}

void WINAPI UndoPreparation(const char* installDir)
{
    SettleUnfinishedMove(installDir);
    RestoreParkedDataFiles(installDir, true);
    UndoSqlDialectBackup(installDir);
}

void WINAPI TellKeptFiles(HWND owner)
{
    char text[kMessageSize];
    if (g_keptFolder[0] != '\0' &&
        ConcatStrings(text, sizeof text, "Setup kept files that differ from your data in ",
                      g_keptFolder, "."))
        Tell(owner, text, MB_OK | MB_ICONINFORMATION);
    g_keptFolder[0] = '\0';
}

void WINAPI RefuseSecondSetup(HWND owner)
{
    Tell(owner,
         "Another Tarnwick setup is running.  Finish that setup, then run this one again.",
         MB_OK | MB_ICONSTOP);
}

void WINAPI TellUnrecordedChoice(HWND owner)
{
    Tell(owner,
         "Setup could not record the System Data Path in installr.tmp (your temporary "
         "folder): a program is using it.  Your data stay where they are.",
         MB_OK | MB_ICONEXCLAMATION);
}

bool WINAPI RetryAfterBusyFile(HWND owner, const char* file)
{
    char text[kMessageSize];
    ConcatStrings(text, sizeof text, "Can't move ", file,
                  ": in use.  Close Tarnwick, then choose Retry.");
    return Tell(owner, text, MB_RETRYCANCEL | MB_ICONEXCLAMATION) == IDRETRY;
}
