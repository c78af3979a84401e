/*
 * Defines the one instance of each module-state item; the library handles and entry points stay
 * null, meaning unbound, until the binding code fills them.
 */
#include "entry/module_state.h"

HINSTANCE g_module = NULL;
char g_pathBuffer[kPathSize] = "";

HMODULE g_repositoryLibrary = NULL;
HMODULE g_utilityLibrary = NULL;
KXInitProc g_KXInit = NULL;
KXOpenProjectFileProc g_KXOpenProjectFile = NULL;
KXCloseProjectFileProc g_KXCloseProjectFile = NULL;
KXProjectRecOpProc g_KXProjectRecOp = NULL;
KXReadProjectInfoFileProc g_KXReadProjectInfoFile = NULL;
KXStopProc g_KXStop = NULL;
SessionMemberProc g_sessionConstructor = NULL;
SessionMemberProc g_sessionDestructor = NULL;
// Aligned so that the session object built in this raw storage gets suitable alignment.
alignas(16) char g_session[kSessionSize];
