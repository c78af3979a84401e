#include "entry/exports.h"

BOOL WINAPI SysDlgProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}
