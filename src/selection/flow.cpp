// The question that opens the choice of a System Data Path, and the backup of
// the SQL dialect table that the choice is followed by.
#include "module/data_set.h"
#include "module/module_state.h"
#include "module/setup_log.h"
#include "paths/paths.h"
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

bool AskForSysDataPath(HWND owner, const char* installDir)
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

void BackupSqlDialectTable(const char* installDir)
{
    // A setup of this installation that has not finished took the backup
    // already: another one now would replace the person's table with the
    // table that setup shipped.
    char parking[kPathSize];
    if (OwnFolder(installDir, kParkingFolderName, false, parking))
        return;
    // The path the settings file records, not the one chosen in this call:
    // that is where the users' edited table is.
    char recorded[kPathSize];
    if (!RecordedSystemDataPath(installDir, recorded))
        return;  // a place no step can use: nothing there is touched
    char table[kPathSize];
    char backup[kPathSize];
    if (!JoinPath(table, sizeof table, recorded, kSqlDialectTable) || !PathExists(table) ||
        !JoinPath(backup, sizeof backup, recorded, kSqlDialectBackup))
        return;
    // One step: an earlier backup is replaced, never lost with no new one.
    // Then the parking folder stands for the backup until the update ends,
    // even with nothing parked in it (stopped in between, a setup run again
    // finds no table to back up).
    if (MoveFileExA(table, backup, MOVEFILE_REPLACE_EXISTING))
        OwnFolder(installDir, kParkingFolderName, true, parking);
}

void RefuseSecondSetup(HWND owner)
{
    Tell(owner,
         "Another Tarnwick setup is running.  Finish that setup, then run this one again.",
         MB_ICONSTOP);
}

void TellUnrecordedChoice(HWND owner)
{
    Tell(owner,
         "Setup could not record the System Data Path in the file installr.tmp of your "
         "temporary folder: another program is using that file.  Your data stay where they "
         "are.\n\nClose that program, then run Setup again to change the System Data Path.",
         MB_ICONEXCLAMATION);
}
