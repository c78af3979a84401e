#pragma once
// The DLL's exports, as a setup host calls them. The two window procedures
// it also exports are the selection's (selection/selection.h).
#include <windows.h>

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
