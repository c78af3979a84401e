// Moving the product's data files between the installation directory, the
// Windows directory and the System Data Path, and its templates to the
// System Data Path.
#include "module/module_state.h"
#include "module/setup_log.h"
#include "paths/paths.h"
#include "transfer/transfer.h"
#include "update/update.h"

const char* const kDataFiles[] = {
    "reports.tbl", "saverprt.win", "sqldial.tbl", "unfcdtyp.tbl",
    "project.tkw", "projuser.mas", "tkmaster.dat", "sqldial.v62",
};
const int kDataFileCount = sizeof kDataFiles / sizeof kDataFiles[0];

const char* const kTemplateFiles[] = {
    "vbtabst.frx", "vbcntrls.vbt", "vbcode.bas",  "vbmdiwin.frx",
    "vbmdiwin.vbt", "vbproj.vbt",  "vbrline.frx", "vbrline.vbt",
    "vbtabns.frx", "vbtabns.vbt",  "standard.vbt", "vbtabst.vbt",
};
const int kTemplateFileCount = sizeof kTemplateFiles / sizeof kTemplateFiles[0];

const char kDataFilePattern[] = "#blp*.*";
const char kUserIniPattern[] = "TKW*.INI";
static const char kSqlDialectTable[] = "sqldial.tbl";
// How the recorded and the chosen path compare, as logged.
static const char kComparisons[][10] = {"different", "the same"};

// Where the data of an installation that keeps them in its own directory
// wait while the host copies over them: a directory of the library's own in
// that installation directory. Nothing of anyone else's is ever in it, and
// data left there by a setup that stopped half-way stay with the
// installation they belong to, for the next update of it to bring back.
static const char kParkingDirName[] = "Parked by setup";

// Trims and then appends exactly one backslash; false when it does not fit.
static bool NormaliseDirectory(char* dir)
{
    TrimTrailingSeparator(dir);
    return EnsureTrailingSeparator(dir);
}

// What a name in the destination that is a file of its own does to the
// source of the same name.
enum ExistingFile {
    kExistingFileWins,  // the source goes: the destination has the file
    kBothStay,          // parking: neither is given up for the other
};

// How the data files of one move fared: how many were there to move, and
// how many of those the destination now holds.
struct MoveTally {
    ExistingFile existing;
    int tried;
    int arrived;
};

// Moves one data file: copied unless `dst` already has it as a file, then
// the source goes, but only when the destination holds a whole file of its
// own. A directory under the file's name in `dst` holds no copy of it, and
// the destination being the source itself under another spelling is never a
// reason to delete it. Whether `dst` has the file is settled by the copy
// itself, which never replaces one: one look-up of the new name per file.
static void MoveDataFile(const char* src, const char* dst, const char* name, MoveTally* tally)
{
    char from[kPathSize];
    char to[kPathSize];
    if (!NameFileCopy(src, dst, name, from, to)) {
        if (from[0] != '\0')
            ++tally->tried;  // the destination could not be named: reported
        return;
    }
    ++tally->tried;
    switch (CopyDataFile(from, to)) {
    case kTransferDone:
        break;
    case kTransferPresent:
        if (tally->existing == kBothStay)
            return;
        break;
    case kTransferSameFile:
        ++tally->arrived;  // already where it belongs
        return;
    default:
        return;  // failed (reported), or the source went meanwhile
    }
    ++tally->arrived;
    DeleteFileA(from);
}

struct MatchingMove {
    const char* dst;
    const char* excluded;
    MoveTally* tally;
};

static void MoveMatchingFile(const char* src, const char* name, void* context)
{
    const MatchingMove* move = (const MatchingMove*)context;
    if (move->excluded == NULL || lstrcmpiA(name, move->excluded) != 0)
        MoveDataFile(src, move->dst, name, move->tally);
}

// Moves every file in `src` that matches `pattern`, except `excluded`.
static void MoveMatchingFiles(const char* src, const char* dst, const char* pattern,
                              const char* excluded, MoveTally* tally)
{
    MatchingMove move = {dst, excluded, tally};
    ForEachMatchingFile(src, pattern, MoveMatchingFile, &move);
}

// The installation's SQL dialect table goes to `dst` when `dst` has none;
// the one in the installation directory stays.
static void TopUpSqlDialectTable(const char* installDir, const char* dst)
{
    char from[kPathSize];
    char to[kPathSize];
    if (NameFileCopy(installDir, dst, kSqlDialectTable, from, to))
        CopyDataFile(from, to);
}

// MoveDataFiles with the rule for a file the destination already has.
// 0 when both are one directory, and when every data file there was to move
// failed to reach `dst`: the data did not get there.
static int MoveDataFilesWith(char* src, char* dst, const char* installDir, ExistingFile existing)
{
    TrimTrailingSeparator(src);
    TrimTrailingSeparator(dst);
    CharLowerA(src);
    CharLowerA(dst);
    // A directory with no room for its backslash can't hold the files.
    if (!EnsureTrailingSeparator(src) || !EnsureTrailingSeparator(dst))
        return 0;
    int result = 0;
    // What a killed run's copy out of `src` left there goes now (the
    // copies into `dst` clear that directory's).
    RemoveTransferLeftovers(src);
    if (!SameDirectory(src, dst)) {
        MoveTally tally = {existing, 0, 0};
        for (int i = 0; i < kDataFileCount; ++i)
            MoveDataFile(src, dst, kDataFiles[i], &tally);
        MoveMatchingFiles(src, dst, kUserIniPattern, kSettingsFileName, &tally);
        MoveMatchingFiles(src, dst, kDataFilePattern, NULL, &tally);
        result = tally.tried == 0 || tally.arrived > 0 ? 1 : 0;
    }
    TopUpSqlDialectTable(installDir, dst);
    EndTransfers();
    return result;
}

int MoveDataFiles(char* src, char* dst, const char* installDir)
{
    return MoveDataFilesWith(src, dst, installDir, kExistingFileWins);
}

// out (kPathSize bytes) = the installation's parking directory.
static bool ParkingDirectory(const char* installDir, char* out)
{
    return JoinPath(out, kPathSize, installDir, kParkingDirName);
}

// Before the host's copy: the data files go to the parking directory. A
// name it already holds (left by a setup that stopped half-way) is not
// parked: both files stay.
static int ParkDataFiles(const char* installDir)
{
    char src[kPathSize];
    char parking[kPathSize];
    if (!ParkingDirectory(installDir, parking) || !CopyString(src, sizeof src, installDir))
        return 0;
    CreateDirectoryA(parking, NULL);
    LogLine("parking the data files in %s", parking);
    return MoveDataFilesWith(src, parking, installDir, kBothStay);
}

// After the host's copy: whatever is parked comes back, a file the host has
// just copied winning over the parked one; the parking directory goes once
// it is empty.
static int RestoreParkedDataFiles(const char* installDir)
{
    char parking[kPathSize];
    char dst[kPathSize];
    if (!ParkingDirectory(installDir, parking) || !CopyString(dst, sizeof dst, installDir))
        return 0;
    if (!PathExists(parking))
        return 1;  // nothing parked: nothing to bring back
    LogLine("restoring the data files parked in %s", parking);
    int result = MoveDataFiles(parking, dst, installDir);
    RemoveDirectoryA(parking);
    return result;
}

int MigrateDataFiles(char* installDir, int mode)
{
    bool existing = HasSettingsFile(installDir);
    char recorded[kPathSize];
    RecordedSystemDataPath(installDir, recorded);
    ReadHandOff();
    char* chosen = g_pathBuffer;
    // The host's string gets its trailing backslash whatever follows: the
    // later steps of an update rely on it.
    if (!NormaliseDirectory(installDir))
        return 0;
    // Parked data belong in the installation directory, whatever has been
    // chosen since: they come back first.
    int restored = mode == kUpdateMode ? RestoreParkedDataFiles(installDir) : 0;
    // Without a hand-off file a freshly loaded library knows of no chosen
    // path; "\" (the current drive's root) is no place for the data files.
    if (chosen[0] == '\0')
        return 0;
    if (!NormaliseDirectory(recorded) || !NormaliseDirectory(chosen))
        return 0;

    // One directory may be spelled in many ways (8.3 names, another drive
    // letter, "\." levels): what the file system says decides.
    bool recordedIsInstallDir = SameDirectory(recorded, installDir);
    bool chosenIsInstallDir = SameDirectory(chosen, installDir);
    LogLine("System Data Path recorded %s, chosen %s: %s", recorded, chosen,
            kComparisons[SameDirectory(recorded, chosen)]);
    bool keepsItsOwnData = existing && recordedIsInstallDir && chosenIsInstallDir;
    char src[kPathSize];
    char dst[kPathSize];
    if (mode == kSelectionMode) {
        // Before the host's copy only an installation that keeps its data in
        // its own directory is at risk of having them overwritten.
        if (!existing || !recordedIsInstallDir)
            return 0;
        if (keepsItsOwnData)
            return ParkDataFiles(installDir);
        CopyString(src, sizeof src, installDir);
    } else {
        if (keepsItsOwnData)
            return restored;
        CopyString(src, sizeof src, recorded);
    }
    CopyString(dst, sizeof dst, chosen);
    return MoveDataFiles(src, dst, installDir);
}

int MoveTemplateFiles(const char* installDir)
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
        char from[kPathSize];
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

// Case-insensitive match of a whole name against a pattern of literal
// characters, "*" (any run) and "?" (any one character). As on the platform,
// a trailing ".*" also matches a name without an extension.
static bool MatchesFrom(const char* name, const char* pattern)
{
    for (; *pattern != '\0'; ++pattern, ++name) {
        if (*pattern == '*') {
            for (const char* rest = name;; ++rest) {
                if (MatchesFrom(rest, pattern + 1))
                    return true;
                if (*rest == '\0')
                    return false;
            }
        }
        if (*name == '\0')
            return false;
        if (*pattern != '?' && CharUpperA((LPSTR)(UINT_PTR)(BYTE)*pattern) !=
                                   CharUpperA((LPSTR)(UINT_PTR)(BYTE)*name))
            return false;
    }
    return *name == '\0';
}

bool MatchesPattern(const char* name, const char* pattern)
{
    if (MatchesFrom(name, pattern))
        return true;
    char shortened[kPathSize];
    int length = lstrlenA(pattern);
    if (length < 2 || lstrcmpA(pattern + length - 2, ".*") != 0 ||
        !CopyString(shortened, sizeof shortened, pattern))
        return false;
    shortened[length - 2] = '\0';
    return MatchesFrom(name, shortened);
}

void ForEachMatchingFile(const char* dir, const char* pattern, MatchingFileAction action,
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
