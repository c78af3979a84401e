#include "module/module_state.h"

// Records the module handle and nothing else: no export's work may start
// before the host calls it.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)reason;
    (void)reserved;
    g_module = instance;
    return TRUE;
}
