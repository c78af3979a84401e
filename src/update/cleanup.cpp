// The last step of an update: data files that the host's copy left in the
// installation directory while the System Data Path is elsewhere, the
// hand-off file and the database-engine files staged in the Windows
// directory are removed.
#include "module/module_state.h"
#include "module/setup_log.h"
#include "paths/paths.h"
#include "repository/repository.h"
#include "update/update.h"

// True when `kept` is a file of its own beside `surplus`, not `surplus`
// itself under another spelling of its directory.
static bool IsSeparateCopy(const char* surplus, const char* kept)
{
    BY_HANDLE_FILE_INFORMATION a;
    BY_HANDLE_FILE_INFORMATION b;
    if (!FileIdentity(surplus, &a) || !FileIdentity(kept, &b))
        return false;
    // A directory under the file's name in the System Data Path holds no copy.
    if (b.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return false;
    return !SameIdentity(a, b);
}

// Deletes dir + name, but only while the System Data Path (the path buffer)
// holds a copy of its own: a data file whose copy there failed is the
// installation's only one and must stay where it is.
static void RemoveSurplusFile(const char* dir, const char* name)
{
    char surplus[kPathSize];
    char kept[kPathSize];
    if (g_pathBuffer[0] == '\0' || !JoinPaths(dir, g_pathBuffer, name, surplus, kept))
        return;
    if (IsSeparateCopy(surplus, kept) && DeleteFileA(surplus))
        LogLine("%s deleted: %s has it", surplus, kept);
}

static void RemoveSurplusMatch(const char* dir, const char* name, void*)
{
    RemoveSurplusFile(dir, name);
}

void WINAPI RemoveLeftoverDataFiles(const char* dir)
{
    char marker[kPathSize];
    if (!JoinPath(marker, sizeof marker, dir, kDataFiles[0]) || !PathExists(marker))
        return;
    for (int i = 0; i < kDataFileCount; ++i)
        RemoveSurplusFile(dir, kDataFiles[i]);
    ForEachMatchingFile(dir, kDataFilePattern, RemoveSurplusMatch, NULL);
}

// Deletes the staged engine files; the result is that of the last deletion.
static int DeleteStagedFiles()
{
    char windowsDir[kPathSize];
    if (!WindowsDirectory(windowsDir))
        return HFILE_ERROR;
    int result = HFILE_ERROR;
    for (int i = 0; i < kStagedEngineFileCount; ++i) {
        char staged[kPathSize];
        OFSTRUCT info;
        result = JoinPath(staged, sizeof staged, windowsDir, kStagedEngineFiles[i])
                     ? OpenFile(staged, &info, OF_DELETE)
                     : HFILE_ERROR;
        LogLine("staged %s deleted: %d", kStagedEngineFiles[i], result != HFILE_ERROR);
    }
    return result;
}

int WINAPI FinishInstallation(char* installDir)
{
    ReadHandOff();
    // Gives the host its string back without the backslash the first step
    // added (a drive root keeps its one).
    TrimTrailingSeparator(g_pathBuffer);
    TrimTrailingSeparator(installDir);
    // What was parked first, while the host's copies are there to compare
    // it with: a copy an earlier setup shipped is no file of the person's.
    if (!SameDirectory(installDir, g_pathBuffer)) {
        SettleParkedDataFiles(installDir);
        RemoveLeftoverDataFiles(installDir);
    }
    int result = DeleteStagedFiles();
    // The setup is over: its parking folder goes, unless a parked file
    // could not come back; then it waits there for the next setup. Until
    // the very end, the parking folder or the hand-off file is there to tell
    // a setup run again after this one was stopped that the SQL dialect
    // table is backed up already: the hand-off file goes last.
    char parking[kPathSize];
    if (OwnFolder(installDir, kParkingFolderName, false, parking))
        RemoveOwnFolder(parking);
    DeleteHandOff();
    return result;
}
