#include "entry/exports.h"
#include "entry/module_state.h"
#include "paths/paths.h"
#include "update/update.h"

CHAR WINAPI GetSysDataPath(HWND owner, LPSTR, LPSTR, LPSTR installDir, LPSTR)
{
    (void)owner;
    if (!CopyString(g_pathBuffer, kPathSize, installDir))
        g_pathBuffer[0] = '\0';
    return 1;
}

CHAR WINAPI UpdateAppInfo(HWND, LPSTR, LPSTR, LPSTR installDir, LPSTR)
{
    MigrateDataFiles(installDir, kUpdateMode);
    MoveTemplateFiles(installDir);
    return 1;
}
