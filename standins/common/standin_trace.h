#pragma once
// The call trace every stand-in library keeps, so that a test (or a person
// running the demo) can see which entry points were called, in which order
// and with which arguments.
//
// When the environment variable INST32_STANDIN_TRACE names a file, each call
// appends one line to it:
//
//     <library> <entry point> <arguments...>[ -> <result>]
//
// with a line feed ("\n") as the only line end. Strings are quoted as they
// were passed ("D:\DATA\"), without escaping. The file is opened, appended to
// and closed again for every line, so it is complete at any moment and may be
// read or deleted between calls.
#include <windows.h>

#include <stdarg.h>

static const char kStandinTraceVariable[] = "INST32_STANDIN_TRACE";

static inline void StandinTrace(const char* format, ...)
{
    char path[MAX_PATH];
    DWORD length = GetEnvironmentVariableA(kStandinTraceVariable, path, sizeof path);
    if (length == 0 || length >= sizeof path)
        return;
    // wvsprintfA writes at most 1024 characters; every string argument is
    // given a precision well below that.
    char line[1026];
    va_list arguments;
    va_start(arguments, format);
    int written = wvsprintfA(line, format, arguments);
    va_end(arguments);
    if (written < 0)
        return;
    line[written] = '\n';
    HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD done;
    WriteFile(file, line, (DWORD)written + 1, &done, NULL);
    CloseHandle(file);
}

// A NUL-terminated copy of a text field that may fill its whole area
// without a terminator.
static inline void StandinField(char* out, int size, const char* field, int fieldSize)
{
    int length = 0;
    while (length < fieldSize && length < size - 1 && field[length] != '\0') {
        out[length] = field[length];
        ++length;
    }
    out[length] = '\0';
}

static inline const char* StandinReason(DWORD reason)
{
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        return "PROCESS_ATTACH";
    case DLL_PROCESS_DETACH:
        return "PROCESS_DETACH";
    default:
        return NULL;  // thread notifications are not traced
    }
}
