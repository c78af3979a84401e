// A stand-in for the NetWare client's calls library. It does nothing but
// exist, be loadable, and (in one build) answer the version query that the
// installer uses to recognise a NetWare client. Each load and unload is
// appended to the file named by INST32_STANDIN_TRACE, when it is set, so
// tests can see that the probe let the library go again.
#include <windows.h>

static void Trace(const char* event)
{
    char path[MAX_PATH];
    DWORD length = GetEnvironmentVariableA("INST32_STANDIN_TRACE", path, sizeof path);
    if (length == 0 || length >= sizeof path)
        return;
    HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return;
    char line[128];
    int size = wsprintfA(line, "calwin32 %s %s\r\n", CALWIN32_VARIANT, event);
    DWORD written;
    WriteFile(file, line, size, &written, NULL);
    CloseHandle(file);
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        Trace("attach");
    else if (reason == DLL_PROCESS_DETACH)
        Trace("detach");
    return TRUE;
}

extern "C" {

// Version of the client's calls library: 4.91 level 0 revision 3.
#ifdef CALWIN32_HAS_VERSION
void WINAPI NWGetNWCallsVersion(BYTE* major, BYTE* minor, BYTE* revision, BYTE* level)
{
    *major = 4;
    *minor = 91;
    *revision = 3;
    *level = 0;
}
#endif

// Present in both builds, so that the one without the version query is still
// a library with exports of its own.
int WINAPI NWCallsInit(void*, void*)
{
    return 0;
}
}
