// A setup host, as small as a real one can be: loads the built INST32.dll by
// its full path and installs into a directory the way a setup does.
//   crash_setup <INST32.dll> <installation directory> <ready event>
// It signals <ready event> just before GetSysDataPath, copies the product's
// one program file between the two calls, and answers the library's
// questions with No (the person keeps the recorded System Data Path).
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

typedef CHAR(WINAPI* EntryExport)(HWND, LPSTR, LPSTR, LPSTR, LPSTR);

HHOOK g_hook;

// Every message box the library shows is answered No (or dismissed).
LRESULT CALLBACK AnswerBoxes(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE) {
        HWND window = (HWND)wParam;
        char className[32];
        char text[512] = "";
        if (GetClassNameA(window, className, sizeof className) &&
            lstrcmpA(className, "#32770") == 0) {
            HWND label = GetDlgItem(window, 0xFFFF);
            if (label != NULL)
                GetWindowTextA(label, text, sizeof text);
            for (char* p = text; *p; ++p)
                if (*p == '\n' || *p == '\r')
                    *p = ' ';
            std::printf("box: %s\n", text);
            std::fflush(stdout);
            PostMessageA(window, WM_COMMAND, IDNO, 0);
        }
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

// The host's contract: the directory in a 257-byte buffer it owns.
CHAR Call(EntryExport entry, HWND owner, const char* installDir)
{
    char buffer[257];
    lstrcpynA(buffer, installDir, sizeof buffer);
    char strings[3][16] = {"Tarnwick", "6.3", ""};
    return entry(owner, strings[0], strings[1], buffer, strings[2]);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: crash_setup <INST32.dll> <installDir> <event>\n");
        return 2;
    }
    HMODULE library = LoadLibraryA(argv[1]);
    if (library == NULL)
        return 3;
    EntryExport getSysDataPath = (EntryExport)GetProcAddress(library, "GetSysDataPath");
    EntryExport updateAppInfo = (EntryExport)GetProcAddress(library, "UpdateAppInfo");
    if (getSysDataPath == NULL || updateAppInfo == NULL)
        return 4;
    HWND owner = CreateWindowExA(0, "STATIC", "Tarnwick Setup", WS_OVERLAPPEDWINDOW, 0, 0, 200,
                                 100, NULL, NULL, GetModuleHandleA(NULL), NULL);
    g_hook = SetWindowsHookExA(WH_CBT, AnswerBoxes, NULL, GetCurrentThreadId());

    HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[3]);
    if (ready != NULL)
        SetEvent(ready);
    Call(getSysDataPath, owner, argv[2]);
    // The host's own copy: the program file only, so that nothing it
    // brings competes with the person's data.
    char program[MAX_PATH];
    lstrcpynA(program, argv[2], MAX_PATH - 16);
    lstrcatA(program, "\\tarnwick.exe");
    HANDLE file = CreateFileA(program, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD written;
    WriteFile(file, "MZ tarnwick", 11, &written, NULL);
    CloseHandle(file);
    Call(updateAppInfo, owner, argv[2]);
    std::printf("setup finished\n");
    return 0;
}
