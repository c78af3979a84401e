/*
 * Installs an unhandled-exception filter that reports the exception and ends the process with
 * status 3.
 */
#include "support/crash_guard.h"

#include <windows.h>

#include <stdio.h>

static LONG WINAPI ReportCrashAndFail(EXCEPTION_POINTERS* info)
{
    fprintf(stderr, "\ncrash: exception 0x%08lX at %p\n",
            (unsigned long)info->ExceptionRecord->ExceptionCode,
            info->ExceptionRecord->ExceptionAddress);
    // Flushed first, because TerminateProcess skips stdio cleanup.
    fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

void FailTheRunOnCrash()
{
    SetUnhandledExceptionFilter(ReportCrashAndFail);
}
