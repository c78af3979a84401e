#pragma once
// Windows Installer as a host of the library: what a custom action reads from
// the installation (properties, the data an immediate action hands to a
// deferred one) and the installation's log, which receives every line of the
// library's own log while an action runs.
#include <windows.h>

#include <msi.h>
#include <msiquery.h>

#include "module/module_state.h"

// What a deferred action is given in its CustomActionData: the installation
// directory, the answer (a path, KEEP, or "" for KEEP), the log file named by
// INST32LOG and the setup's identifier, in that order, separated by '|' (a
// character no path can hold).
struct ActionData {
    char installDir[kPathSize + 1];  // room for the backslash the library adds
    char answer[kPathSize];
    char logPath[kPathSize];
    char setupId[kPathSize];
};

// out (`size` bytes) = the property's value; false when it does not fit (a
// value is never cut) or can't be read.
bool WINAPI ReadProperty(MSIHANDLE install, const char* name, char* out, DWORD size);
// False when CustomActionData can't be read or one of its fields does not fit.
bool WINAPI ReadActionData(MSIHANDLE install, ActionData* data);
// The user-interface level (UILevel): 5 is the full interface, 2 none.
int WINAPI UserInterfaceLevel(MSIHANDLE install);

// The start of a custom action: the library's lines go to the installation's
// log as well (and to `logPath` when one is named), and the log notes the
// action with `detail`. The sink stays until EndAction.
void WINAPI BeginAction(MSIHANDLE install, const char* logPath, const char* name,
                 const char* detail);
// The action's result for Windows Installer: 0 (ERROR_SUCCESS) when `done`,
// otherwise 1603 (ERROR_INSTALL_FAILURE), the only failure an action can
// report: any other code arrives as that one.
UINT WINAPI EndAction(bool done);

// Sets (or, with "", removes) an environment variable of this process: the
// library reads its answer, log and setup identifier from there.
void WINAPI SetVariable(const char* name, const char* value);
