#pragma once
// Unattended runs and the setup log. Both are settled from the setup
// process's environment at the start of each export call, and every part of
// the library asks here rather than looking for itself. The log never changes
// what a step does: a line that can't be written is simply lost.
#include "module/module_state.h"

// The two entry exports, as BeginCall names them in the log, and a call of
// another host's (a Windows Installer custom action), which names itself.
enum ExportCall { kGetSysDataPathCall, kUpdateAppInfoCall, kOtherHostCall };

// The start of each export call: reads INST32_SYSTEM_DATA_PATH (the answer
// to the System Data Path question, given beforehand: a full path or the keep
// word) and INST32_LOG (the log file's full path) afresh, clears what the last
// call noted, and logs the call with its installation directory. A log
// named where it would write into a file that is not a log (see IsLogFile)
// is not written this call.
void WINAPI BeginCall(ExportCall call, const char* installDir);
// The installation directory of the export call in progress, as the host
// passed it (for another host's call, the text it names itself with): null
// before any call (the library's steps run on their own), "" when it did
// not fit a path.
extern const char* g_callInstallDir;
// A host that holds the answer itself (a Windows Installer custom action,
// given it in its data) hands it over here before the call, in place of the
// environment's; null to go back to the environment. The call copies it.
void WINAPI GiveAnswer(const char* answer);
// True when an answer was given: no question, dialog, browser or message box
// may appear, whatever happens.
bool WINAPI IsUnattended();
// The answer as given ("" for one too long even for the log, which no check
// accepts either).
const char* WINAPI UnattendedAnswer();

// A copy that the person would have been told of with message 213 failed
// during this call.
extern bool g_copyFailed;
// A step of this call could not do its part (settings file not written,
// network layer not installed, no project registered, a script not copied):
// an unattended host is told so, as no one saw it happen.
extern bool g_stepFailed;
// The library's folder of files kept aside (a file in the way that was not
// proven a copy of the person's data) where this call last put one; "" for
// none. The person is told of it.
extern char g_keptFolder[kPathSize];

// A second place each finished line goes (the line without its line end),
// set by a host that keeps a log of its own; null for none. It is called
// whether or not a log file is named.
extern void (*g_logSink)(const char* line);

// Appends one line to the log: a time stamp, the tag "INST32", then the text
// `format` gives (as wvsprintfA formats it). Nothing when no log is named.
// The thread's last-error value may change: read it before logging.
void LogLine(const char* format, ...);
// The caption of the library's questions and warnings.
extern const char kSetupCaption[];  // "Setup"
// Logs `text` and, unless the run is unattended, shows it in a box with the
// caption "Setup", owned by `owner`, of `style` (MB_OK with an icon, or
// MB_RETRYCANCEL...). The button pressed; 0 when no box was shown.
int WINAPI Tell(HWND owner, const char* text, UINT style);
// The same, followed by the Windows error code and the system's text for it
// unless `error` is 0.
void LogError(DWORD error, const char* format, ...);
