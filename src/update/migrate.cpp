// Moving the product's data files between the installation directory, the
// Windows directory and the System Data Path, and its templates to the
// System Data Path.
#include "module/module_state.h"
#include "module/setup_log.h"
#include "paths/path_checks.h"
#include "paths/paths.h"
#include "transfer/transfer.h"
#include "update/update.h"

// How the recorded and the chosen path compare, as logged.
static const char kComparisons[][10] = {"different", "the same"};

// Trims and then appends exactly one backslash; false when it does not fit.
static bool NormaliseDirectory(char* dir)
{
    TrimTrailingSeparator(dir);
    return EnsureTrailingSeparator(dir);
}

// Calls `action(dir, name, context)` for every file of the data set in
// `dir`: the named data files (whether there or not), then the person's own
// settings files (TKW*.INI but the installation's TKW.INI) and the #blp
// files.
static void ForEachDataFile(const char* dir, MatchingFileAction action, void* context)
{
    for (int i = 0; i < kDataFileCount; ++i)
        action(dir, kDataFiles[i], context);
    ForEachMatchingFile(dir, kUserIniPattern, action, context);
    ForEachMatchingFile(dir, kDataFilePattern, action, context);
}

static bool IsSettingsFile(const char* name)
{
    return lstrcmpiA(name, kSettingsFileName) == 0;
}

// One move of the data set from one directory to another.
struct DataSetMove {
    const char* dst;
    int failed;     // files that could not be copied (reported)
    bool persons;   // the sources are the person's data in use, not a fresh
                    // installation's shipped copies
    bool shipped;   // the destination holds the host's copies: they give way
};

// A file of the destination's own under a name the person's data take:
// kept when it holds the same bytes; otherwise the person's data in use
// win, and it is put aside (a colleague's file, a stale copy of a move
// that never completed) rather than taken for theirs. The host's fresh
// copies there give way to the person's. A fresh installation's shipped
// copies give way to the destination's file.
static bool MakeWayFor(DataSetMove* move, const char* from, const char* to)
{
    if (!move->persons || move->shipped || !IsRegularFile(to) || CompareFiles(from, to) > 0)
        return true;
    if (!KeepAside(to, move->dst))
        return false;
    g_stepFailed = true;  // reported once the move is over, and unattended in the result
    return true;
}

// Each file is copied, the destination's own file of that name dealt with
// first (MakeWayFor), and what arrived is noted in the move's journal, so
// that the move can be completed or taken back as one, also by a later run
// should this one be killed.
static void CopyForMove(const char* src, const char* name, void* context)
{
    DataSetMove* move = (DataSetMove*)context;
    char from[kSourcePathSize];
    char to[kPathSize];
    if (IsSettingsFile(name))
        return;
    if (!NameFileCopy(src, move->dst, name, from, to)) {
        if (from[0] != '\0')
            ++move->failed;  // the destination could not be named: reported
        return;
    }
    if (MakeWayFor(move, from, to)) {
        // Every outcome but a failure is noted, a copy or a second name this
        // run made with its mark; a source gone, or the same file under
        // another name, the deletion rule settles as nothing to do. A copy
        // that can't be noted stays: no later move takes it for the
        // person's file.
        TransferResult result = TransferFile(from, to, move->shipped);
        if (result != kTransferFailed &&
            NoteMovingFile(name, result == kTransferDone || result == kTransferLinked ? kMadeMark
                                                                                     : '\0'))
            return;
    }
    ShowCopyFailure(from);
    ++move->failed;
}

// The installation's SQL dialect table goes to `dst` when `dst` has none;
// the one in the installation directory stays.
static void TopUpSqlDialectTable(const char* installDir, const char* dst)
{
    char from[kSourcePathSize];
    char to[kPathSize];
    if (NameFileCopy(installDir, dst, kSqlDialectTable, from, to))
        CopyDataFile(from, to);
}

// The data set moves whole or stays whole: every file is copied first.
// When all of them are in the destination and the journal is on the disk,
// the settings file of an existing installation (`settingsDir`, or "" for
// none) names the destination, and only then do the sources go: whenever
// the setup is stopped, the settings name a place that holds every file,
// and a later run completes the move. When one can't be copied (reported
// by message 213), or the settings file can't be written, the copies this
// move made are taken back and the data stay where they were, whole. A
// source that can't be reached (a drive not connected) moves nothing. 0
// when both are one directory or the move did not complete.
static int MoveDataSet(char* src, char* dst, const char* installDir, const char* settingsDir,
                       const char* chosen)
{
    TrimTrailingSeparator(src);
    TrimTrailingSeparator(dst);
    CharLowerA(src);
    CharLowerA(dst);
    // A directory with no room for its backslash can't hold the files.
    if (!EnsureTrailingSeparator(src) || !EnsureTrailingSeparator(dst))
        return 0;
    // A killed run's temporary files go now (a move by second names makes
    // none to clear the destination's).
    RemoveTransferLeftovers(src);
    RemoveTransferLeftovers(dst);
    int result = 0;
    const char* dataDir = dst;
    if (!SameDirectory(src, dst)) {
        DataSetMove move = {dst, 0, settingsDir[0] != '\0', SameDirectory(dst, installDir)};
        // The System Data Path an installation records can't be reached (a
        // drive not connected): message 213 names it, nothing moves, and
        // TKW.INI keeps naming it.
        bool journal = false;
        if (!IsExistingDirectory(src)) {
            // Nothing there to move (a fresh installation's directory not
            // made yet), or a recorded place that can't be reached.
            if (move.persons) {
                ShowCopyFailure(src);
                ++move.failed;
            }
        } else if ((journal = BeginMove(installDir, src, dst))) {
            // Never into or out of an existing installation's own directory:
            // the host writes its copies over the names there, and a second
            // name a killed run left would carry that write into the data.
            AllowLinks(!move.persons || !(move.shipped || SameDirectory(src, installDir)));
            ForEachDataFile(src, CopyForMove, &move);
            AllowLinks(false);
        } else {
            ShowCopyFailure(src);  // no journal, no move: the data stay
            ++move.failed;
        }
        result = move.failed == 0 && (!journal || SealMove()) &&
                 (settingsDir[0] == '\0' || RecordSystemDataPath(settingsDir, chosen));
        if (journal)
            EndMove(result != 0);
        if (!result)
            dataDir = src;  // the data stay: so does the SQL dialect table's place
    }
    TopUpSqlDialectTable(installDir, dataDir);
    EndTransfers();
    return result;
}

int WINAPI MoveDataFiles(char* src, char* dst, const char* installDir)
{
    return MoveDataSet(src, dst, installDir, "", "");
}

// out (kPathSize bytes) = the installation's parking folder of its own;
// with `create` it is made when there is none.
static bool ParkingFolder(const char* installDir, bool create, char* out)
{
    return OwnFolder(installDir, kParkingFolderName, create, out);
}

char g_parkFailure[kPathSize];
// A parking that could not complete is being taken back: nothing the host
// shipped is in the way, and a file there is the person's (kept, with the
// parked one of that name).
static bool s_takingBack;
// The parked data come back before the host's copy (GetSysDataPath).
static bool s_beforeHostCopy;

// A rename within the installation directory: instant, atomic, and needing
// no room on the disk, so parking can neither fail half-way for want of
// space nor leave a file in two places. A file another program holds open
// can't be renamed: it is noted, and the whole parking is taken back.
static void ParkDataFile(const char* installDir, const char* name, void* parking)
{
    char from[kPathSize];
    char to[kPathSize];
    if (IsSettingsFile(name) || !JoinPaths(installDir, (const char*)parking, name, from, to))
        return;
    // A file that stays would be in the copy's way: held open, or a name
    // parked already that could not come back (both files stay).
    if (MoveFileA(from, to))
        LogLine("parked %s", from);
    else if (IsRegularFile(from))
        CopyString(g_parkFailure, kPathSize, from);  // the person is told
}

// Before the host's copy: the data files go into the parking folder, all
// of them or none (kParkFailed, g_parkFailure names the file).
static int ParkDataFiles(const char* installDir)
{
    char parking[kPathSize];
    if (!ParkingFolder(installDir, true, parking)) {
        CopyString(g_parkFailure, kPathSize, installDir);
        return kParkFailed;
    }
    ForEachDataFile(installDir, ParkDataFile, parking);
    if (g_parkFailure[0] == '\0')
        return 1;
    s_takingBack = true;
    RestoreParkedDataFiles(installDir);
    s_takingBack = false;
    return kParkFailed;
}

// A parked file comes back, over a file of that name the setup has just
// shipped: it is the person's. One that can't come back stays parked, for
// the next update, and is reported.
static void RestoreParkedFile(const char* parking, const char* name, void* installDir)
{
    char from[kPathSize];
    char to[kPathSize];
    if (lstrcmpiA(name, kSqlDialectTable) == 0 ||
        !JoinPaths(parking, (const char*)installDir, name, from, to) || !PathExists(from))
        return;
    // Before the host's copy, a file under a parked name was made since the
    // park (the person working on after a setup that stopped half-way): it
    // is put aside, never replaced. After it, it is the host's fresh copy.
    if (s_beforeHostCopy && !s_takingBack && IsRegularFile(to))
        KeepAside(to, (const char*)installDir);
    if (MoveFileExA(from, to, s_takingBack ? 0 : MOVEFILE_REPLACE_EXISTING))
        LogLine("brought back %s", to);
    else
        ShowCopyFailure(from);
}

// The SQL dialect table keeps its own rule: the shipped table is the one in
// use, and the person's lives on as the backup. A parked table whose place
// is taken becomes that backup unless there is one; then it goes when it is
// a copy of the table in use (shipped again by a setup run twice), and is
// put aside otherwise, never deleted.
static void RestoreParkedSqlDialectTable(const char* parking, const char* installDir)
{
    char from[kPathSize];
    char to[kPathSize];
    char backup[kPathSize];
    if (!JoinPaths(parking, installDir, kSqlDialectTable, from, to) || !PathExists(from) ||
        !JoinPath(backup, sizeof backup, installDir, kSqlDialectBackup))
        return;
    if (!MoveFileA(from, to) && IsRegularFile(to) && !MoveFileA(from, backup) &&
        DropDuplicate(from, to) != kDropGone)
        KeepAside(from, installDir);
}

int WINAPI RestoreParkedDataFiles(const char* installDir, bool beforeHostCopy)
{
    s_beforeHostCopy = beforeHostCopy;
    char parking[kPathSize];
    if (!ParkingFolder(installDir, false, parking))
        return 1;  // nothing parked: nothing to bring back
    ForEachDataFile(parking, RestoreParkedFile, (void*)installDir);
    RestoreParkedSqlDialectTable(parking, installDir);
    return 1;
}

// A file parked from the directory of an installation that keeps its data
// elsewhere: gone when the data hold its bytes or it is what the host has
// shipped again; otherwise kept aside, never taken for either.
static void SettleParkedFile(const char* parking, const char* name, void* installDir)
{
    char parked[kPathSize];
    char kept[kPathSize];
    char shipped[kPathSize];
    if (!JoinPaths(parking, g_pathBuffer, name, parked, kept) ||
        !JoinPath(shipped, sizeof shipped, (const char*)installDir, name))
        return;
    if (DropDuplicate(parked, kept) != kDropGone && DropDuplicate(parked, shipped) != kDropGone)
        KeepAside(parked, (const char*)installDir);
}

void WINAPI SettleParkedDataFiles(const char* installDir)
{
    char parking[kPathSize];
    if (ParkingFolder(installDir, false, parking))
        ForEachDataFile(parking, SettleParkedFile, (void*)installDir);
}

// After a move that could not complete, the steps that follow work with the
// place the data stayed in, not with the one chosen: the templates, the
// scratch directory, the project database and the clean-up all follow the
// data.
static void KeepDataWhereTheyAre(const char* dataDir)
{
    LogLine("the data files stay in %s: the move could not complete", dataDir);
    CopyString(g_pathBuffer, kPathSize, dataDir);
    if (!WriteHandOff(dataDir))
        DeleteHandOff();  // no file: every later step keeps the path buffer
}

int WINAPI MigrateDataFiles(char* installDir, int mode)
{
    g_parkFailure[0] = '\0';
    bool existing = HasSettingsFile(installDir);
    char recorded[kPathSize];
    RecordedSystemDataPath(installDir, recorded);
    ReadHandOff();
    char* chosen = g_pathBuffer;
    // The host's string gets its trailing backslash whatever follows: the
    // later steps of an update rely on it.
    if (!NormaliseDirectory(installDir))
        return 0;
    // Parked data of an installation that keeps its data in its own
    // directory are the person's: they come back first, over what the host
    // has just copied, whatever has been chosen since. Where the data are
    // elsewhere, what was parked is no copy in use: the clean-up settles it.
    bool keepsItsOwnData = existing && SameDirectory(recorded, installDir);
    if (mode == kUpdateMode && keepsItsOwnData)
        RestoreParkedDataFiles(installDir);
    // Without a hand-off file a freshly loaded library knows of no chosen
    // path; "\" (the current drive's root) is no place for the data files.
    if (chosen[0] == '\0')
        return 0;
    if (!NormaliseDirectory(recorded) || !NormaliseDirectory(chosen))
        return 0;

    // One directory may be spelled in many ways (8.3 names, another drive
    // letter, "\." levels): what the file system says decides.
    LogLine("System Data Path recorded %s, chosen %s: %s", recorded, chosen,
            kComparisons[SameDirectory(recorded, chosen)]);
    if (mode == kSelectionMode) {
        // Before the host's copy the data are only put out of its way, never
        // moved elsewhere: the person may still go Back and choose again,
        // and a move that can't complete must not leave them anywhere but
        // where the settings say. A data file an installation keeps
        // elsewhere left in its directory is put out of the way too: after
        // the copy, what is there is the host's alone.
        return existing ? ParkDataFiles(installDir) : 0;
    }
    if (keepsItsOwnData && SameDirectory(chosen, installDir))
        return 1;  // brought back above
    char src[kPathSize];
    char dst[kPathSize];
    CopyString(src, sizeof src, recorded);
    CopyString(dst, sizeof dst, chosen);
    int moved = MoveDataSet(src, dst, installDir, existing ? installDir : "", chosen);
    if (!moved && !SameDirectory(recorded, chosen))
        KeepDataWhereTheyAre(recorded);
    return moved;
}

int WINAPI MoveTemplateFiles(const char* installDir)
{
    ReadHandOff();
    if (g_pathBuffer[0] == '\0')
        return 0;  // no chosen path: the templates stay where the host put them
    char dst[kPathSize];
    char src[kPathSize];
    CopyString(dst, sizeof dst, g_pathBuffer);
    if (!CopyString(src, sizeof src, installDir))
        return 0;
    CharLowerA(src);
    CharLowerA(dst);
    if (!EnsureTrailingSeparator(src) || !EnsureTrailingSeparator(dst))
        return 0;
    if (SameDirectory(src, dst))
        return 0;
    for (int i = 0; i < kTemplateFileCount; ++i) {
        char from[kSourcePathSize];
        char to[kPathSize];
        // A template always replaces the one in the System Data Path, but
        // never itself reached through another name.
        // A copy reported done is whole under its final name.
        if (NameFileCopy(src, dst, kTemplateFiles[i], from, to) && !IsSameFile(from, to) &&
            CopyFileExpanding(from, to))
            DeleteFileA(from);
    }
    return 1;
}

void WINAPI ForEachMatchingFile(const char* dir, const char* pattern, MatchingFileAction action,
                         void* context)
{
    char search[kPathSize];
    if (!JoinPath(search, sizeof search, dir, pattern))
        return;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(search, &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            MatchesPattern(found.cFileName, pattern))
            action(dir, found.cFileName, context);
    } while (FindNextFileA(find, &found));
    FindClose(find);
}
