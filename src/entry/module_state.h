#pragma once
// The library's module state: one instance of each item for as long as the
// DLL is loaded, nothing on the heap.
#include <windows.h>

// Fixed buffer sizes, in bytes including the terminator.
const int kPathSize = 256;          // every directory string and path
const int kProfileValueSize = 168;  // settings-file values and paths
const int kLibraryPathSize = 128;   // full paths of the maker's libraries
const int kProjectPathSize = 260;   // project-database and project paths
const int kRecordSize = 576;        // a project record
const int kMessageSize = 512;       // a formatted message box text

// The instance handle, for the dialog templates and the string table.
extern HINSTANCE g_module;

// The working copy of the System Data Path (at most 255 characters).
extern char g_pathBuffer[kPathSize];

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
