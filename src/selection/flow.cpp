// GetSysDataPath: settles this installation's System Data Path.
#include "entry/exports.h"
#include "entry/module_state.h"
#include "paths/paths.h"

CHAR WINAPI GetSysDataPath(HWND owner, LPSTR, LPSTR, LPSTR installDir, LPSTR)
{
    (void)owner;
    if (!CopyString(g_pathBuffer, kPathSize, installDir))
        g_pathBuffer[0] = '\0';
    return 1;
}
