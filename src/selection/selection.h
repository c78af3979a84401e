#pragma once
// System Data Path selection: the question, the Choose System Data Path
// dialog with directory creation, and the folder browser.
#include "module/win32.h"

#include <commdlg.h>

// Window procedures the library hands to the platform, exported so that
// hosts and tests can name them.
extern "C" {
BOOL WINAPI SysDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
UINT WINAPI OFNHookProc(HWND hookDialog, UINT message, WPARAM wParam, LPARAM lParam);
}

bool WINAPI AskForSysDataPath(HWND owner, const char* installDir);
void WINAPI BackupSqlDialectTable(const char* installDir);
// Takes back the SQL dialect table's backup that a setup of `installDir`
// took and that nothing has been shipped over: the person's table is in
// use again, and the setup's parking folder goes when it is empty.
void WINAPI UndoSqlDialectBackup(const char* installDir);
// What GetSysDataPath did in `installDir` before the host's copy is put
// back: a move left half-way settled, the parked data home, the SQL dialect
// table's backup taken back. For a setup that ends there, or goes Back to
// another installation directory.
void WINAPI UndoPreparation(const char* installDir);
// Tells where this call put files aside, if it did.
void WINAPI TellKeptFiles(HWND owner);
// Tells that `file` can't be parked because a program holds it; true when
// the person chose Retry (never with no one at the keyboard).
bool WINAPI RetryAfterBusyFile(HWND owner, const char* file);
// "Another setup is running": a second setup of the same user is stopped.
void WINAPI RefuseSecondSetup(HWND owner);
// The choice could not be written to the hand-off file: the data stay.
void WINAPI TellUnrecordedChoice(HWND owner);

bool WINAPI ConfirmCreateDirectory(HWND owner, const char* path);
int WINAPI CreateDirectoryPath(const char* path);
// The checks a typed System Data Path goes through, the dialog's and the
// unattended answer's alike: `path` (kPathSize bytes) receives the directory
// as it is to be recorded. True once it exists, made with every missing level
// on the person's Yes; false, with the invalid-path message, for a text that
// can't name a directory, and when the person says No or the creation fails.
bool WINAPI CheckTypedPath(HWND owner, const char* typed, char* path);
// Those checks on the text alone, creating nothing and asking nothing:
// `clean` (kPathSize bytes) receives the directory as it would be recorded.
// False for a text that can't name a directory.
bool WINAPI CleanTypedPath(const char* typed, char* clean);
// GetSysDataPath with its answer given beforehand: the path checked, created
// and recorded as the dialog would, or the keep word taken as No. False when
// the path is refused: nothing is created or recorded.
bool WINAPI AnswerUnattended(const char* installDir);

// `folder` is a kPathSize buffer: the starting folder, then the outcome.
void WINAPI BrowseForDirectory(HWND owner, char* folder, const char* title);
// The Open dialog's description for the folder browser: `initialDir`,
// `fileName` (zero-filled, kPathSize bytes) and `title` are the caller's.
void WINAPI DescribeFolderBrowser(OPENFILENAMEA* dialog, HWND owner, const char* initialDir,
                           char* fileName, const char* title);
