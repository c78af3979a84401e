// The library's custom actions for Windows Installer packages: the same two
// sequences the exports run, called from an installation's sequences. The
// check and the question are immediate actions (the question in the user
// interface, where the person is); the work is done by deferred actions,
// which never show a window, with a rollback action that brings parked data
// back when the installation fails after them.
#include "entry/exports.h"
#include "module/setup_log.h"
#include "module/setup_session.h"
#include "msi/msi_host.h"
#include "paths/path_checks.h"
#include "paths/paths.h"
#include "selection/selection.h"
#include "update/update.h"

static const char kKeepWord[] = "KEEP";
static char s_noHostString[] = "";

// The longest installation directory the library serves: the repository
// library is loaded from it by a path of kLibraryPathSize bytes at most, the
// longest of its file names being "\tkutil32.dll".
const int kLongestInstallDir = kLibraryPathSize - 1 - (sizeof "\\tkutil32.dll" - 1);

// The installation directory as the library will see it: the property's
// Unicode text spelled in the system's ANSI code page. False, logged, when a
// character can't be spelled there (it would reach the library as another
// one), when it is too long, or when it is no full path.
static bool CheckInstallDir(MSIHANDLE install, char* installDir)
{
    WCHAR wide[kPathSize];
    WCHAR back[kPathSize];
    DWORD length = kPathSize;
    BOOL lost = FALSE;
    int bytes = 0;
    if (MsiGetPropertyW(install, L"INSTALLDIR", wide, &length) == ERROR_SUCCESS)
        bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, installDir,
                                    kPathSize, NULL, &lost);
    if (bytes == 0) {
        LogLine("installation directory refused: it does not fit %d bytes", kPathSize);
        return false;
    }
    if (lost || MultiByteToWideChar(CP_ACP, 0, installDir, -1, back, kPathSize) == 0 ||
        lstrcmpW(wide, back) != 0) {
        LogLine("installation directory \"%s\" refused: its name has characters that this "
                "computer's code page for non-Unicode programs (%u) can't represent",
                installDir, GetACP());
        return false;
    }
    char trimmed[kPathSize];
    CopyString(trimmed, sizeof trimmed, installDir);
    TrimTrailingSeparator(trimmed);
    int chars = lstrlenA(trimmed);
    if (chars > kLongestInstallDir) {
        LogLine("installation directory \"%s\" refused: %d characters long%s, and Tarnwick "
                "needs one of at most %d",
                trimmed, chars,
                lstrlenW(wide) != lstrlenA(installDir) ? " (a double-byte character counts twice)"
                                                       : "",
                kLongestInstallDir);
        return false;
    }
    if (!IsAbsolutePath(trimmed) || HasForbiddenCharacter(trimmed)) {
        LogLine("installation directory \"%s\" refused: it is no full path", trimmed);
        return false;
    }
    return true;
}

static bool IsKeepAnswer(const char* answer)
{
    return answer[0] == '\0' || lstrcmpiA(answer, kKeepWord) == 0;
}

// The answer in SYSDATAPATH, checked as the dialog checks typed text but
// creating nothing: that is the deferred action's to do.
static bool CheckAnswer(MSIHANDLE install)
{
    char answer[kPathSize];
    char clean[kPathSize];
    if (!ReadProperty(install, "SYSDATAPATH", answer, sizeof answer)) {
        LogLine("SYSDATAPATH refused: longer than %d characters", kPathSize - 1);
        return false;
    }
    if (IsKeepAnswer(answer)) {
        LogLine("SYSDATAPATH \"%s\": the recorded System Data Path is kept", answer);
        return true;
    }
    if (!CleanTypedPath(answer, clean)) {
        LogLine("SYSDATAPATH \"%s\" refused: no directory can have that path (a full path "
                "is needed, of at most %d characters, with no . or .. level, no device name "
                "and none of < > | \" * ? : in a name)",
                answer, kRecordablePathLength);
        return false;
    }
    LogLine("SYSDATAPATH \"%s\": %s", answer, clean);
    return true;
}

// The log file and the setup's identifier, read by every immediate action.
static void BeginImmediateAction(MSIHANDLE install, const char* name, const char* installDir)
{
    char logPath[kPathSize];
    ReadProperty(install, "INST32LOG", logPath, sizeof logPath);
    BeginAction(install, logPath, name, installDir);
}

// Immediate, in the user interface and in the execution, before anything is
// removed or copied: a refused installation directory or answer fails the
// installation while the installed version is still whole.
extern "C" UINT __stdcall CheckSysDataPath(MSIHANDLE install)
{
    char installDir[kPathSize];
    ReadProperty(install, "INSTALLDIR", installDir, sizeof installDir);
    BeginImmediateAction(install, "CheckSysDataPath", installDir);
    bool done = CheckInstallDir(install, installDir) && CheckAnswer(install);
    // The one setup that spans the user interface, the execution and its
    // deferred actions, whichever process each runs in.
    char id[kPathSize];
    if (done && ReadProperty(install, "INST32SETUP", id, sizeof id) && id[0] == '\0') {
        wsprintfA(id, "msi-%lu-%lu", GetCurrentProcessId(), GetTickCount());
        MsiSetPropertyA(install, "INST32SETUP", id);
    }
    return EndAction(done);
}

static BOOL CALLBACK FindOwnWindow(HWND window, LPARAM found)
{
    DWORD process;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId() || !IsWindowVisible(window))
        return TRUE;
    *(HWND*)found = window;
    return FALSE;
}

// Immediate, in the user interface with its full level: the question and the
// Choose System Data Path dialog, owned by the installer's window, their
// answer put in SYSDATAPATH for the deferred action. With a lower level, or
// an answer given already, nothing is asked.
extern "C" UINT __stdcall AskSysDataPath(MSIHANDLE install)
{
    char installDir[kPathSize];
    char answer[kPathSize];
    if (UserInterfaceLevel(install) < 5 ||
        !ReadProperty(install, "SYSDATAPATH", answer, sizeof answer) || answer[0] != '\0' ||
        !ReadProperty(install, "INSTALLDIR", installDir, sizeof installDir))
        return ERROR_SUCCESS;
    BeginImmediateAction(install, "AskSysDataPath", installDir);
    HWND owner = NULL;
    EnumWindows(FindOwnWindow, (LPARAM)&owner);
    if (IsUnattended()) {
        // An answer the environment gives is the person's, as for the exports.
        MsiSetPropertyA(install, "SYSDATAPATH", UnattendedAnswer());
        return EndAction(true);
    }
    // The choice passes through the hand-off file, as in GetSysDataPath: no
    // other setup of this user may be between its two calls meanwhile.
    if (!BeginSetup()) {
        RefuseSecondSetup(owner);
        return EndAction(false);
    }
    bool done = AskForChoice(owner, installDir) == 0;
    char recorded[kPathSize];
    RecordedSystemDataPath(installDir, recorded);
    g_pathBuffer[0] = '\0';
    const char* chosen = done && ReadHandOff() && g_pathBuffer[0] != '\0' &&
                                 !SameDirectory(g_pathBuffer, recorded)
                             ? g_pathBuffer
                             : kKeepWord;
    DeleteHandOff();
    EndSetup();
    if (done) {
        LogLine("SYSDATAPATH=%s", chosen);
        MsiSetPropertyA(install, "SYSDATAPATH", chosen);
    }
    return EndAction(done);
}

// Deferred actions read all they need from CustomActionData and run as an
// unattended setup: the answer is handed to the library, the log and the
// setup's identifier reach it through this process's environment.
static bool BeginDeferredAction(MSIHANDLE install, const char* name, ActionData* data)
{
    bool read = ReadActionData(install, data);
    BeginAction(install, read ? data->logPath : "", name, read ? data->installDir : "");
    if (!read) {
        LogLine("%s: CustomActionData unreadable", name);
        return false;
    }
    SetVariable("INST32_SETUP", data->setupId);
    GiveAnswer(IsKeepAnswer(data->answer) ? kKeepWord : data->answer);
    return true;
}

static UINT EndDeferredAction(const char* name, CHAR result)
{
    GiveAnswer(NULL);
    LogLine("%s: result %d%s", name, (BYTE)result,
            result == 1 ? "" : ": the installation fails");
    return EndAction(result == 1);
}

// The signature both exports share.
typedef CHAR(WINAPI* HostCall)(HWND, LPSTR, LPSTR, LPSTR, LPSTR);

// A deferred action that runs one export's sequence as an unattended host
// would call it. Any result but 1 fails the installation.
static UINT RunDeferred(MSIHANDLE install, const char* action, const char* call, HostCall run)
{
    ActionData data;
    if (!BeginDeferredAction(install, action, &data))
        return EndAction(false);
    CHAR result = run(NULL, s_noHostString, s_noHostString, data.installDir, s_noHostString);
    return EndDeferredAction(call, result);
}

// Deferred, before the files are removed or copied: GetSysDataPath's work
// (an unfinished setup settled, the answer checked and recorded, the
// directory created, the SQL dialect table backed up, the data parked).
// Results 2 (the answer refused), 3 (another setup running, which a custom
// action can't report as 1618) and 4 (the data could not be put out of the
// copy's way) fail the installation before anything is copied.
extern "C" UINT __stdcall PrepareSysDataPath(MSIHANDLE install)
{
    return RunDeferred(install, "PrepareSysDataPath", "GetSysDataPath", GetSysDataPath);
}

// Deferred, after the files are copied: UpdateAppInfo's work. Results 2 (a
// data file stayed where it was, whole, where TKW.INI names), 4 (a step
// could not do its part) and 3 (another setup) fail the installation.
extern "C" UINT __stdcall UpdateInstallation(MSIHANDLE install)
{
    return RunDeferred(install, "UpdateInstallation", "UpdateAppInfo", UpdateAppInfo);
}

// Rollback, when the installation fails after PrepareSysDataPath: what it
// parked comes back into the installation directory (the person's file
// winning over one just installed), the SQL dialect table's backup too, the
// parking folder and the hand-off file go, and the setup ends. TKW.INI is
// as it was: only UpdateAppInfo writes it.
extern "C" UINT __stdcall RollBackSysDataPath(MSIHANDLE install)
{
    ActionData data;
    if (!BeginDeferredAction(install, "RollBackSysDataPath", &data))
        return EndAction(false);
    // The table's backup is put back only where the installation's own
    // rollback has taken the shipped table away: where a shipped one is
    // still there, the person's stays the backup beside it, as after any
    // reinstallation.
    RestoreParkedDataFiles(data.installDir);
    UndoSqlDialectBackup(data.installDir);
    DeleteHandOff();
    EndSetup();
    return EndDeferredAction("RollBackSysDataPath", 1);
}
