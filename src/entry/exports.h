#pragma once
// The DLL's exports, as a setup host and the platform call them.
#include <windows.h>

extern "C" {
// Both entry exports: owner window, two host strings that are not read, the
// installation directory (writable, normalised in place, room for one more
// character), one more host string that is not read. One-byte result.
CHAR WINAPI GetSysDataPath(HWND owner, LPSTR unused1, LPSTR unused2, LPSTR installDir,
                           LPSTR unused3);
CHAR WINAPI UpdateAppInfo(HWND owner, LPSTR unused1, LPSTR unused2, LPSTR installDir,
                          LPSTR unused3);

// Window procedures the library hands to the platform.
BOOL WINAPI SysDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
UINT WINAPI OFNHookProc(HWND hookDialog, UINT message, WPARAM wParam, LPARAM lParam);
}
