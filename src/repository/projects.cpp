// Recording the product's sample projects in the project database of the
// System Data Path, through the bound repository library.
#include "module/module_state.h"
#include "module/setup_log.h"
#include "paths/paths.h"
#include "repository/repository.h"

static const char kLibProject[] = "LIB";
static const char kLibSubdirectory[] = "data\\lib\\";
static const char kTestProject[] = "TEST";
static const char kTestSubdirectory[] = "data\\test\\";

// proj_path: the System Data Path with one trailing backslash, letter case
// as it is.
static bool ProjectDatabasePath(char* out)
{
    return CopyString(out, kProjectPathSize, g_pathBuffer) &&
           EnsureTrailingSeparator(out, kProjectPathSize);
}

// installDir\subdirectory, upper-cased.
static bool ProjectDirectory(char* out, const char* installDir, const char* subdirectory)
{
    if (!JoinPath(out, kProjectPathSize, installDir, subdirectory))
        return false;
    CharUpperA(out);
    return true;
}

// Finds the project by name and re-points it, or adds it from its info file.
// 0 when the repository library refused it.
static int RecordProject(void* projectFile, const char* name, const char* projectDir)
{
    char record[kRecordSize];
    ZeroMemory(record, sizeof record);
    CopyString(record + kRecordNameOffset, kRecordDirectoryOffset - kRecordNameOffset, name);
    char* directoryField = record + kRecordDirectoryOffset;
    const int directoryFieldSize = kRecordResetByteOffset - kRecordDirectoryOffset;
    int code = kRewriteProject;
    int result = g_KXProjectRecOp(projectFile, kFindProject, record);
    if (result == 0) {
        CopyString(directoryField, directoryFieldSize, projectDir);
        result = g_KXReadProjectInfoFile(record);
        code = kAddProject;
    }
    CopyString(directoryField, directoryFieldSize, projectDir);
    record[kRecordStateCharOffset] = '0';
    record[kRecordResetByteOffset] = 0;
    if (result != 0)
        result = g_KXProjectRecOp(projectFile, code, record);
    return result;
}

void WINAPI RegisterSampleProject(const char* installDir, const char* name,
                                  const char* subdirectory)
{
    char projPath[kProjectPathSize];
    char projectDir[kProjectPathSize];
    int result = 0;
    projectDir[0] = '\0';
    // A path that does not fit is never cut into another one: that
    // project is left alone, and not registered.
    if (ProjectDatabasePath(projPath) && ProjectDirectory(projectDir, installDir, subdirectory)) {
        // The test project is only registered where a System Data Path exists.
        if (lstrcmpA(name, kTestProject) == 0 && !PathExists(projPath))
            return;
        // Null when the project database can't be opened (held open by the
        // running product, say).
        void* projectFile = g_KXOpenProjectFile(projPath);
        if (projectFile != NULL)
            result = RecordProject(projectFile, name, projectDir);
        g_KXCloseProjectFile(projectFile);
    }
    if (result == 0)
        g_stepFailed = true;
    LogLine("project %s at %s registered: %d", name, projectDir, result != 0);
}

int WINAPI RegisterSampleProjects(const char* installDir)
{
    // Without a chosen System Data Path the project database would be opened
    // in the current drive's root: nothing is registered.
    ReadHandOff();
    if (g_pathBuffer[0] == '\0')
        return 0;
    if (!InitKXDLL(installDir)) {
        g_stepFailed = true;
        LogLine("no repository library: no project registered");
        return 0;
    }
    RegisterSampleProject(installDir, kLibProject, kLibSubdirectory);
    RegisterSampleProject(installDir, kTestProject, kTestSubdirectory);
    ExitKXDLL();
    return 1;
}
