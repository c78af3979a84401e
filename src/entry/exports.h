#pragma once
// The DLL's exports, as a setup host calls them. The two window procedures
// it also exports are the selection's (selection/selection.h).
#include "module/win32.h"

#include "selection/selection.h"

extern "C" {
// Both entry exports: owner window, two host strings that are not read, the
// installation directory (writable, normalised in place, room for one more
// character), one more host string that is not read. One-byte result.
CHAR WINAPI GetSysDataPath(HWND owner, LPSTR unused1, LPSTR unused2, LPSTR installDir,
                           LPSTR unused3);
CHAR WINAPI UpdateAppInfo(HWND owner, LPSTR unused1, LPSTR unused2, LPSTR installDir,
                          LPSTR unused3);
}

// The person's choice of a System Data Path, asked for and recorded in the
// hand-off file: the question, and on Yes the Choose System Data Path dialog
// (which may create the directory typed), otherwise the path the
// installation records. Nothing else is changed. 0, or -1 when the dialog
// could not be created. GetSysDataPath asks through it; a host that asks in
// a process of its own (Windows Installer's user interface) calls it alone.
INT_PTR WINAPI AskForChoice(HWND owner, const char* installDir);
