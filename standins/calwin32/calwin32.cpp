// Stand-in for the NetWare client's calls library "calwin32.dll". The
// installer only looks for it on the search path, loads it, asks whether it
// exports NWGetNWCallsVersion and lets it go again; the stand-in does no
// more than exist, load and answer.
//
// Trace lines (see ../common/standin_trace.h):
//     calwin32 DllMain PROCESS_ATTACH
//     calwin32 NWGetNWCallsVersion -> 4.91.3
//     calwin32 DllMain PROCESS_DETACH
#include "standin_trace.h"

// Version of the client's calls library: 4.91, revision 3, level 0. Only
// calwin32.def exports it; calwin32_noversion.def leaves it out.
extern "C" void WINAPI NWGetNWCallsVersion(BYTE* major, BYTE* minor, BYTE* revision,
                                           BYTE* level)
{
    *major = 4;
    *minor = 91;
    *revision = 3;
    *level = 0;
    StandinTrace("calwin32 NWGetNWCallsVersion -> 4.91.3");
}

// Exported by both builds, so that the one without the version query is
// still a library with an entry point of its own.
extern "C" int WINAPI NWCallsInit(void*, void*)
{
    StandinTrace("calwin32 NWCallsInit -> 0");
    return 0;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    const char* name = StandinReason(reason);
    if (name != NULL)
        StandinTrace("calwin32 DllMain %s", name);
    return TRUE;
}
