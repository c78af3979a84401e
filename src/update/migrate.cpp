// Moving the product's data files between the installation directory, the
// Windows directory and the System Data Path, and its templates to the
// System Data Path.
#include "module/module_state.h"
#include "paths/paths.h"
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

// Trims and then appends exactly one backslash; false when it does not fit.
static bool NormaliseDirectory(char* dir)
{
    TrimTrailingSeparator(dir);
    return EnsureTrailingSeparator(dir);
}

// Moves one data file: copied unless `dst` already has it (the file there
// wins), then the source goes, but only when the destination now holds the
// file and no copy failed on the way.
static void MoveDataFile(const char* src, const char* dst, const char* name)
{
    char from[kPathSize];
    char to[kPathSize];
    if (!NameFileCopy(src, dst, name, from, to))
        return;
    if (!PathExists(to) && !CopyFileExpanding(from, to))
        return;
    if (PathExists(to))
        DeleteFileA(from);
}

struct MatchingMove {
    const char* dst;
    const char* excluded;
};

static void MoveMatchingFile(const char* src, const char* name, void* context)
{
    const MatchingMove* move = (const MatchingMove*)context;
    if (move->excluded == NULL || lstrcmpiA(name, move->excluded) != 0)
        MoveDataFile(src, move->dst, name);
}

// Moves every file in `src` that matches `pattern`, except `excluded`.
static void MoveMatchingFiles(const char* src, const char* dst, const char* pattern,
                              const char* excluded)
{
    MatchingMove move = {dst, excluded};
    ForEachMatchingFile(src, pattern, MoveMatchingFile, &move);
}

// The installation's SQL dialect table goes to `dst` when `dst` has none;
// the one in the installation directory stays.
static void TopUpSqlDialectTable(const char* installDir, const char* dst)
{
    char from[kPathSize];
    char to[kPathSize];
    if (NameFileCopy(installDir, dst, kSqlDialectTable, from, to) && !PathExists(to))
        CopyFileExpanding(from, to);
}

int MoveDataFiles(char* src, char* dst, const char* installDir)
{
    TrimTrailingSeparator(src);
    TrimTrailingSeparator(dst);
    CharLowerA(src);
    CharLowerA(dst);
    // A directory with no room for its backslash can't hold the files.
    if (!EnsureTrailingSeparator(src) || !EnsureTrailingSeparator(dst))
        return 0;
    int result = 0;
    if (lstrcmpiA(src, dst) != 0) {
        result = 1;
        for (int i = 0; i < kDataFileCount; ++i)
            MoveDataFile(src, dst, kDataFiles[i]);
        MoveMatchingFiles(src, dst, kUserIniPattern, kSettingsFileName);
        MoveMatchingFiles(src, dst, kDataFilePattern, NULL);
    }
    TopUpSqlDialectTable(installDir, dst);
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
    // Without a hand-off file a freshly loaded library knows of no chosen
    // path; "\" (the current drive's root) is no place for the data files.
    if (chosen[0] == '\0')
        return 0;
    if (!NormaliseDirectory(recorded) || !NormaliseDirectory(chosen))
        return 0;

    bool recordedIsInstallDir = lstrcmpiA(recorded, installDir) == 0;
    bool chosenIsInstallDir = lstrcmpiA(chosen, installDir) == 0;
    char src[kPathSize];
    char dst[kPathSize];
    if (mode == kSelectionMode) {
        // Before the host's copy only an installation that keeps its data in
        // its own directory is at risk of having them overwritten.
        if (!existing || !recordedIsInstallDir)
            return 0;
        CopyString(src, sizeof src, installDir);
        if (chosenIsInstallDir) {
            if (!WindowsDirectory(dst))
                return 0;
        } else {
            CopyString(dst, sizeof dst, chosen);
        }
    } else {
        if (existing && recordedIsInstallDir && chosenIsInstallDir) {
            if (!WindowsDirectory(src))
                return 0;
            CopyString(dst, sizeof dst, installDir);
        } else {
            CopyString(src, sizeof src, recorded);
            CopyString(dst, sizeof dst, chosen);
        }
    }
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
    if (lstrcmpiA(src, dst) == 0)
        return 0;
    for (int i = 0; i < kTemplateFileCount; ++i) {
        char from[kPathSize];
        char to[kPathSize];
        // A template always replaces the one in the System Data Path.
        if (NameFileCopy(src, dst, kTemplateFiles[i], from, to) && CopyFileExpanding(from, to) &&
            PathExists(to))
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
