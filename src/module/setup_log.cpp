// The unattended answer and the setup log: see setup_log.h.
#include "module/setup_log.h"

#include "module/data_set.h"

#include <stdarg.h>

// wvsprintfA writes at most 1024 characters with the terminator (its
// documented limit, kept whatever the arguments), so a line is the stamp,
// that, the error's code and text and the line end: it can't run past this.
const int kStampSize = 40;       // "2026-12-13 05:52:00 INST32 " and its terminator
const int kFormattedSize = 1024;
const int kErrorCodeSize = 24;   // ": error 4294967295: " and its terminator
const int kErrorTextSize = 256;
static char s_line[kStampSize + kFormattedSize + kErrorCodeSize + kErrorTextSize + 2];

static bool s_unattended = false;
// Longer than any path it may name, so that the log shows a longer answer
// as it was given before the checks refuse it.
static char s_answer[kFormattedSize];
static char s_logPath[kPathSize];
static char s_installDir[kPathSize];
bool g_copyFailed = false;
bool g_stepFailed = false;
char g_keptFolder[kPathSize];
const char kSetupCaption[] = "Setup";
const char* g_callInstallDir;
void (*g_logSink)(const char* line);
static const char* s_givenAnswer;

// `out` (`size` bytes) = the variable's value; "" when it is not set or does
// not fit. Returns the value's length, however long. (Not inlined, here and
// below: one copy of the code serves every caller.)
__attribute__((noinline)) static DWORD ReadVariable(const char* name, char* out, DWORD size)
{
    DWORD length = GetEnvironmentVariableA(name, out, size);
    out[length < size ? length : 0] = '\0';
    return length;
}

// The first line of each call (texts, not pointers: the DLL carries no
// relocation for them).
static const char kCallLines[][20] = {"GetSysDataPath %s", "UpdateAppInfo %s", "%s"};

// The log is written into a file only when that is a log: never a file of
// the data set or the settings file (created in a System Data Path, a move
// would take it for the person's table), nor a stream of some other file,
// and an existing file only when it is empty or starts as a log line does,
// this library's or its host's: with a time stamp, "2026-12-13 ...".
// Anything else is someone's file.
static bool IsLogFile(const char* path)
{
    char full[kPathSize];
    char* name;
    DWORD length = GetFullPathNameA(path, sizeof full, full, &name);
    if (length == 0 || length >= sizeof full || name == NULL || IsDataSetName(name))
        return false;
    for (const char* p = full + 2; *p; ++p)
        if (*p == ':')
            return false;
    HANDLE file = CreateFileA(full, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                              OPEN_EXISTING, 0, NULL);
    // Nothing there, made as a log; or nothing the log could open either.
    if (file == INVALID_HANDLE_VALUE)
        return true;
    char year[5];
    DWORD size = 0;
    ReadFile(file, year, sizeof year, &size, NULL);
    CloseHandle(file);
    if (size == 0)
        return true;
    if (size != sizeof year || year[4] != '-')
        return false;
    for (int i = 0; i < 4; ++i)
        if ((BYTE)(year[i] - '0') > 9)
            return false;
    return true;
}

void WINAPI GiveAnswer(const char* answer)
{
    s_givenAnswer = answer;
}

void WINAPI BeginCall(ExportCall call, const char* installDir)
{
    s_unattended = s_givenAnswer != NULL
                       ? lstrcpynA(s_answer, s_givenAnswer, sizeof s_answer) != NULL
                       : ReadVariable("INST32_SYSTEM_DATA_PATH", s_answer, sizeof s_answer) != 0;
    ReadVariable("INST32_LOG", s_logPath, sizeof s_logPath);
    if (!IsLogFile(s_logPath))
        s_logPath[0] = '\0';
    g_copyFailed = false;
    g_stepFailed = false;
    g_keptFolder[0] = '\0';
    g_callInstallDir = s_installDir;
    s_installDir[0] = '\0';
    if (lstrlenA(installDir) < kPathSize)
        lstrcpyA(s_installDir, installDir);
    LogLine(kCallLines[call], installDir);
}

bool WINAPI IsUnattended()
{
    return s_unattended;
}

const char* WINAPI UnattendedAnswer()
{
    return s_answer;
}

// Formats the line and appends it to the log file, opened for this line only
// so that a setup killed at any moment loses nothing written before.
__attribute__((noinline)) static void Append(const char* format, va_list arguments,
                                             DWORD error)
{
    if (s_logPath[0] == '\0' && g_logSink == NULL)
        return;
    SYSTEMTIME now;
    GetLocalTime(&now);
    char* end = s_line;
    end += wsprintfA(end, "%04u-%02u-%02u %02u:%02u:%02u INST32 ", now.wYear, now.wMonth,
                     now.wDay, now.wHour, now.wMinute, now.wSecond);
    DWORD formatted = wvsprintfA(end, format, arguments);
    end += formatted < kFormattedSize ? formatted : kFormattedSize - 1;
    if (error != 0) {
        end += wsprintfA(end, ": error %lu: ", error);
        end += FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL,
                              error, 0, end, kErrorTextSize, NULL);
        // The system's text ends with its own line break.
        while ((BYTE)end[-1] <= ' ')
            --end;
    }
    *end = '\0';
    if (g_logSink != NULL)
        g_logSink(s_line);
    if (s_logPath[0] == '\0')
        return;
    *end++ = '\r';
    *end++ = '\n';
    HANDLE file = CreateFileA(s_logPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written;
        WriteFile(file, s_line, end - s_line, &written, NULL);
        CloseHandle(file);
    }
}

void LogLine(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Append(format, arguments, 0);
    va_end(arguments);
}

int WINAPI Tell(HWND owner, const char* text, UINT style)
{
    LogLine("%s", text);  // a text may name a path, which may hold a %
    return s_unattended ? 0 : MessageBoxA(owner, text, kSetupCaption, style);
}

void LogError(DWORD error, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Append(format, arguments, error);
    va_end(arguments);
}
