#pragma once
// The product's repository and utility libraries, bound at run time from the
// installation directory, the database engine files staged for them, and the
// registration of the sample projects.
#include <windows.h>

// Known fields of a project record (offsets into its kRecordSize bytes).
const int kRecordNameOffset = 0;         // project name, NUL-terminated
const int kRecordDirectoryOffset = 245;  // project directory, NUL-terminated
const int kRecordResetByteOffset = 552;  // set to 0 on registration
const int kRecordStateCharOffset = 565;  // set to '0' on registration

// KXProjectRecOp operation codes.
const int kFindProject = 110;
const int kRewriteProject = 160;
const int kAddProject = 170;

// The engine files staged into the Windows directory, in order.
extern const char* const kStagedEngineFiles[];
extern const int kStagedEngineFileCount;

int InitKXDLL(const char* installDir);
void ExitKXDLL();
int InitUtilDLL(const char* installDir);
void CopyToWinDir(const char* installDir, const char* fileName);
// CopyToWinDir with the target directory given: installDir\fileName copied
// (expanded when LZ-compressed) to targetDir\fileName, replacing a file
// there unless it is in use; true when it was copied.
bool StageFile(const char* installDir, const char* targetDir, const char* fileName);
int WINAPI InitCallback();

int RegisterSampleProjects(const char* installDir);
void RegisterSampleProject(const char* installDir, const char* name, const char* subdirectory);
