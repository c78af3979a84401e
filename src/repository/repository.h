#pragma once
// The product's repository and utility libraries, bound at run time from the
// installation directory, the database engine files staged for them, and the
// registration of the sample projects.
#include "module/module_state.h"

const int kRecordSize = 576;  // a project record

// Known fields of a project record (offsets into its kRecordSize bytes).
const int kRecordNameOffset = 0;         // project name, NUL-terminated
const int kRecordDirectoryOffset = 245;  // project directory, NUL-terminated
const int kRecordResetByteOffset = 552;  // set to 0 on registration
const int kRecordStateCharOffset = 565;  // set to '0' on registration

// KXProjectRecOp operation codes.
const int kFindProject = 110;
const int kRewriteProject = 160;
const int kAddProject = 170;

// The binding of the product's repository library (kx32.dll) and utility
// library (tkutil32.dll), made by InitKXDLL and undone by ExitKXDLL.
// A project record is a caller-provided area of kRecordSize bytes.
typedef int(WINAPI* KXInitCallback)();
typedef int(WINAPI* KXInitProc)(char* engine, KXInitCallback callback);
typedef void*(WINAPI* KXOpenProjectFileProc)(const char* directory);
typedef int(WINAPI* KXCloseProjectFileProc)(void* projectFile);
typedef int(WINAPI* KXProjectRecOpProc)(void* projectFile, int code, char* record);
typedef int(WINAPI* KXReadProjectInfoFileProc)(char* record);
typedef void(WINAPI* KXStopProc)();
// TKUSESSION's constructor and destructor: member functions, so the object
// goes in ECX.
typedef void(__thiscall* SessionMemberProc)(void* session);

// Room for one TKUSESSION object. Its real size is the utility library's
// business; this is far more than it needs.
const int kSessionSize = 4096;

extern HMODULE g_repositoryLibrary;  // null when unbound
extern HMODULE g_utilityLibrary;     // null when unbound
extern KXInitProc g_KXInit;
extern KXOpenProjectFileProc g_KXOpenProjectFile;
extern KXCloseProjectFileProc g_KXCloseProjectFile;
extern KXProjectRecOpProc g_KXProjectRecOp;
extern KXReadProjectInfoFileProc g_KXReadProjectInfoFile;
extern KXStopProc g_KXStop;
extern SessionMemberProc g_sessionConstructor;
extern SessionMemberProc g_sessionDestructor;
// The session object, alive from InitUtilDLL until ExitKXDLL.
extern char g_session[kSessionSize];

// The engine files staged into the Windows directory, in order.
extern const char kStagedEngineFiles[][kShortNameSize];
extern const int kStagedEngineFileCount;

int WINAPI InitKXDLL(const char* installDir);
void WINAPI ExitKXDLL();
int WINAPI InitUtilDLL(const char* installDir);
void WINAPI CopyToWinDir(const char* installDir, const char* fileName);
// CopyToWinDir with the target directory given: installDir\fileName copied
// (expanded when LZ-compressed) to targetDir\fileName, replacing a file
// there unless it is in use; true when it was copied.
bool WINAPI StageFile(const char* installDir, const char* targetDir, const char* fileName);
int WINAPI InitCallback();

int WINAPI RegisterSampleProjects(const char* installDir);
void WINAPI RegisterSampleProject(const char* installDir, const char* name,
                                  const char* subdirectory);
