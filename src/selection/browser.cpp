#include "entry/exports.h"

UINT WINAPI OFNHookProc(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}
