#include "entry/exports.h"
#include "entry/module_state.h"
#include "update/update.h"

// The update sequence: after the host has copied the product's files into the
// installation directory. No step's failure stops the ones after it.
CHAR WINAPI UpdateAppInfo(HWND, LPSTR, LPSTR, LPSTR installDir, LPSTR)
{
    MigrateDataFiles(installDir, kUpdateMode);
    MoveTemplateFiles(installDir);
    return 1;
}
