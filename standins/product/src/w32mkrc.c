/* The database engine's resource library as the product installs it. */
#include <windows.h>

const char kEngineResourceMarker[] = "TARNWICK DATABASE ENGINE RESOURCES";

__declspec(dllexport) const char* WINAPI EngineResourceName(void)
{
    return kEngineResourceMarker;
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved)
{
    (void)module;
    (void)reason;
    (void)reserved;
    return TRUE;
}
