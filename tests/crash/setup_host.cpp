// A setup host, as small as a real one can be: loads the built INST32.dll by
// its full path and installs into a directory the way a setup does; for the
// crash test it can stop dead before any step that changes the disk.
//   crash_setup <INST32.dll> <installation directory> <answer> <steps file>
//               [<stop before> [<plan>]]
// <answer> "no": the library's question is answered No (every box it shows
// is answered No or dismissed); "yes:PATH": the question is answered Yes,
// PATH typed into the Choose System Data Path dialog and OK pressed, its
// creation confirmed (any later box is answered No, the dialog shown again
// is cancelled); anything else: given beforehand as the unattended answer,
// as a deployment tool gives it (a path, or the keep word). Between the two
// calls the host copies the product's files (crash_files.h) into the
// installation directory as its own copy does: each file truncated, then
// written piece by piece.
//
// <plan> (default "g,c,u"): what the host does, in order, separated by
// commas: "g" calls GetSysDataPath, "c" copies the product's files, "u"
// calls UpdateAppInfo; "cN" copies the first N files whole and then fails
// half-way through the next, as a copy that runs out of luck does. Each may
// name another installation directory after "=" ("g=C:\Other": the person
// went Back and chose this one first). A plan without "u" is a setup
// abandoned after its question; a GetSysDataPath that returns 2 or 4 ends
// the plan, as a setup ends then.
//
// Steps: every call of the library to a KERNEL32 function that changes the
// disk (its imports are routed through this host), and each create and
// write of the host's own copy, is numbered and written to <steps file>,
// one a line: "N <tab> call <tab> operation <tab> path <tab> second path".
// The file also gets "result <tab> export <tab> value" after each export,
// "box <tab> text" for each box ("dialog <tab> text" for the Choose System
// Data Path dialog) and "unrouted <tab> function" for each
// import that changes the disk without a step. With <stop before> N the host signals the
// event "inst32-crashtest-stop" before step N is made and waits there: the
// crash test then ends it with TerminateProcess, as a crash would.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "crash/crash_files.h"
#include "crash/setup_disk.h"

namespace {

typedef CHAR(WINAPI* EntryExport)(HWND, LPSTR, LPSTR, LPSTR, LPSTR);

FILE* g_steps;
const char* g_call = "";
int g_step;
int g_stopBefore;

// Numbers one step; at the step to stop before, waits to be killed.
void Step(const char* operation, const char* path, const char* second = "")
{
    ++g_step;
    std::fprintf(g_steps, "%d\t%s\t%s\t%s\t%s\n", g_step, g_call, operation, path ? path : "",
                 second ? second : "");
    if (g_step != g_stopBefore)
        return;
    std::fflush(g_steps);
    HANDLE stop = OpenEventA(EVENT_MODIFY_STATE, FALSE, crash_files::kStopEvent);
    if (stop != NULL)
        SetEvent(stop);
    Sleep(INFINITE);
}

// The paths of the library's open handles, so that a write names its file.
struct OpenFileName {
    HANDLE handle;
    char path[MAX_PATH];
};
OpenFileName g_open[64];

void Remember(HANDLE handle, const char* path)
{
    for (OpenFileName& open : g_open)
        if (open.handle == NULL) {
            open.handle = handle;
            lstrcpynA(open.path, path, MAX_PATH);
            return;
        }
}

const char* PathOf(HANDLE handle)
{
    for (OpenFileName& open : g_open)
        if (open.handle == handle)
            return open.path;
    return "?";
}

// --- The library's KERNEL32 calls that change the disk, each one a step.

HANDLE WINAPI StepCreateFileA(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa,
                              DWORD disposition, DWORD flags, HANDLE pattern)
{
    if (disposition != OPEN_EXISTING || (access & (GENERIC_WRITE | DELETE)))
        Step("CreateFileA", path);
    HANDLE handle = CreateFileA(path, access, share, sa, disposition, flags, pattern);
    if (handle != INVALID_HANDLE_VALUE)
        Remember(handle, path);
    return handle;
}

BOOL WINAPI StepCloseHandle(HANDLE handle)
{
    for (OpenFileName& open : g_open)
        if (open.handle == handle)
            open.handle = NULL;
    return CloseHandle(handle);
}

BOOL WINAPI StepWriteFile(HANDLE file, LPCVOID data, DWORD size, LPDWORD written,
                          LPOVERLAPPED overlapped)
{
    Step("WriteFile", PathOf(file));
    return WriteFile(file, data, size, written, overlapped);
}

BOOL WINAPI StepMoveFileA(LPCSTR from, LPCSTR to)
{
    Step("MoveFileA", from, to);
    return MoveFileA(from, to);
}

BOOL WINAPI StepMoveFileExA(LPCSTR from, LPCSTR to, DWORD flags)
{
    Step("MoveFileExA", from, to);
    return MoveFileExA(from, to, flags);
}

BOOL WINAPI StepCopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists)
{
    Step("CopyFileA", from, to);
    return CopyFileA(from, to, failIfExists);
}

BOOL WINAPI StepDeleteFileA(LPCSTR path)
{
    Step("DeleteFileA", path);
    return DeleteFileA(path);
}

BOOL WINAPI StepCreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES sa)
{
    Step("CreateDirectoryA", path);
    return CreateDirectoryA(path, sa);
}

BOOL WINAPI StepRemoveDirectoryA(LPCSTR path)
{
    Step("RemoveDirectoryA", path);
    return RemoveDirectoryA(path);
}

BOOL WINAPI StepSetFileAttributesA(LPCSTR path, DWORD attributes)
{
    Step("SetFileAttributesA", path);
    return SetFileAttributesA(path, attributes);
}

BOOL WINAPI StepWritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file)
{
    Step("WritePrivateProfileStringA", file, key);
    return WritePrivateProfileStringA(section, key, value, file);
}

HFILE WINAPI StepOpenFile(LPCSTR path, LPOFSTRUCT info, UINT style)
{
    if (style & (OF_DELETE | OF_CREATE))
        Step("OpenFile", path);
    return OpenFile(path, info, style);
}

// The rename through a handle, which the library looks up by name.
typedef BOOL(WINAPI* SetInformationProc)(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD);
SetInformationProc g_setInformation;

BOOL WINAPI StepSetFileInformationByHandle(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind,
                                           LPVOID info, DWORD size)
{
    char to[MAX_PATH] = "";
    if (kind == FileRenameInfo) {
        FILE_RENAME_INFO* rename = (FILE_RENAME_INFO*)info;
        WideCharToMultiByte(CP_ACP, 0, rename->FileName, rename->FileNameLength / sizeof(WCHAR),
                            to, sizeof to - 1, NULL, NULL);
    }
    Step(kind == FileRenameInfo ? "rename" : "SetFileInformationByHandle", PathOf(file), to);
    return g_setInformation(file, kind, info, size);
}

// A second name for a file, which the library looks up by name too.
typedef BOOL(WINAPI* CreateHardLinkProc)(LPCSTR, LPCSTR, LPSECURITY_ATTRIBUTES);
CreateHardLinkProc g_createHardLink;

BOOL WINAPI StepCreateHardLinkA(LPCSTR path, LPCSTR existing, LPSECURITY_ATTRIBUTES sa)
{
    Step("CreateHardLinkA", existing, path);
    return g_createHardLink(path, existing, sa);
}

FARPROC WINAPI StepGetProcAddress(HMODULE module, LPCSTR name)
{
    FARPROC found = GetProcAddress(module, name);
    if (HIWORD(name) == 0 || found == NULL)
        return found;
    if (lstrcmpA(name, "SetFileInformationByHandle") == 0) {
        g_setInformation = (SetInformationProc)(void*)found;
        return (FARPROC)(void*)StepSetFileInformationByHandle;
    }
    if (lstrcmpA(name, "CreateHardLinkA") == 0) {
        g_createHardLink = (CreateHardLinkProc)(void*)found;
        return (FARPROC)(void*)StepCreateHardLinkA;
    }
    return found;
}

struct Route {
    const char* name;
    void* function;
};
const Route kRoutes[] = {
    {"CreateFileA", (void*)StepCreateFileA},
    {"CloseHandle", (void*)StepCloseHandle},
    {"WriteFile", (void*)StepWriteFile},
    {"MoveFileA", (void*)StepMoveFileA},
    {"MoveFileExA", (void*)StepMoveFileExA},
    {"CopyFileA", (void*)StepCopyFileA},
    {"DeleteFileA", (void*)StepDeleteFileA},
    {"CreateDirectoryA", (void*)StepCreateDirectoryA},
    {"RemoveDirectoryA", (void*)StepRemoveDirectoryA},
    {"SetFileAttributesA", (void*)StepSetFileAttributesA},
    {"WritePrivateProfileStringA", (void*)StepWritePrivateProfileStringA},
    {"OpenFile", (void*)StepOpenFile},
    {"GetProcAddress", (void*)StepGetProcAddress},
    {"SetFileInformationByHandle", (void*)StepSetFileInformationByHandle},
    {"CreateHardLinkA", (void*)StepCreateHardLinkA},
};

// KERNEL32 functions that change the disk and have no step function: a
// library that imports one is reported ("unrouted"), since the crash test
// could not stop before what it does.
const char* const kUnrouted[] = {
    "CopyFileExA",      "CopyFileW",          "CreateDirectoryExA", "CreateDirectoryW",
    "CreateFileW",      "CreateHardLinkW",    "DeleteFileW",        "MoveFileExW",
    "MoveFileW",
    "MoveFileWithProgressA", "RemoveDirectoryW", "ReplaceFileA",    "ReplaceFileW",
    "SetEndOfFile",     "SetFileAttributesW", "WriteFileEx",        "WritePrivateProfileSectionA",
    "WritePrivateProfileStringW", "WriteProfileStringA", "_hwrite", "_lcreat", "_lwrite",
};

// Points the library's KERNEL32 imports named in kRoutes at the step
// functions. Imports it does not have are left out: the library may change
// which functions it uses.
void RouteImports(HMODULE library)
{
    BYTE* base = (BYTE*)library;
    IMAGE_NT_HEADERS* headers =
        (IMAGE_NT_HEADERS*)(base + ((IMAGE_DOS_HEADER*)base)->e_lfanew);
    IMAGE_DATA_DIRECTORY imports =
        headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (IMAGE_IMPORT_DESCRIPTOR* dll = (IMAGE_IMPORT_DESCRIPTOR*)(base + imports.VirtualAddress);
         dll->Name != 0; ++dll) {
        if (lstrcmpiA((const char*)(base + dll->Name), "KERNEL32.dll") != 0)
            continue;
        IMAGE_THUNK_DATA* names = (IMAGE_THUNK_DATA*)(base + dll->OriginalFirstThunk);
        IMAGE_THUNK_DATA* slots = (IMAGE_THUNK_DATA*)(base + dll->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const char* name = (const char*)((IMAGE_IMPORT_BY_NAME*)(base + names->u1.AddressOfData))->Name;
            for (const char* unrouted : kUnrouted)
                if (lstrcmpA(name, unrouted) == 0)
                    std::fprintf(g_steps, "unrouted\t%s\n", name);
            for (const Route& route : kRoutes) {
                if (lstrcmpA(name, route.name) != 0)
                    continue;
                // Imported directly rather than looked up.
                if (route.function == (void*)StepSetFileInformationByHandle)
                    g_setInformation = (SetInformationProc)(void*)slots->u1.Function;
                if (route.function == (void*)StepCreateHardLinkA)
                    g_createHardLink = (CreateHardLinkProc)(void*)slots->u1.Function;
                DWORD protection;
                VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE,
                               &protection);
                slots->u1.Function = (DWORD_PTR)route.function;
                VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection,
                               &protection);
            }
        }
    }
}

HHOOK g_hook;
// With "yes:PATH": the path typed into the dialog, which is answered once.
const char* g_typedPath;
bool g_dialogAnswered;

bool Mentions(const char* text, const char* part)
{
    return std::strstr(text, part) != NULL;
}

bool IsChoiceDialog(HWND window)
{
    char caption[64] = "";
    GetWindowTextA(window, caption, sizeof caption);
    return lstrcmpA(caption, "Choose System Data Path") == 0;
}

// The person's Yes: to the question, then the path typed and OK, then Yes to
// the directory's creation. A dialog shown again (its path refused) is
// cancelled, so that the setup never waits.
void AnswerYes(HWND window, const char* text)
{
    if (IsChoiceDialog(window)) {
        SetDlgItemTextA(window, 2002, g_typedPath);
        PostMessageA(window, WM_COMMAND, g_dialogAnswered ? IDCANCEL : IDOK, 0);
        g_dialogAnswered = true;
        return;
    }
    bool yes = Mentions(text, "Do you wish to") || Mentions(text, "Do you want the directory");
    PostMessageA(window, WM_COMMAND, yes ? IDYES : IDNO, 0);
}

// Every message box the library shows is answered No (or dismissed), unless
// the person answers Yes.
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
                if (*p == '\n' || *p == '\r' || *p == '\t')
                    *p = ' ';
            std::fprintf(g_steps, "%s\t%s\n", IsChoiceDialog(window) ? "dialog" : "box", text);
            if (g_typedPath != NULL)
                AnswerYes(window, text);
            else
                PostMessageA(window, WM_COMMAND, IDNO, 0);
        }
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

// The host's contract: the directory in a 257-byte buffer it owns.
CHAR Call(const char* name, EntryExport entry, HWND owner, const char* installDir)
{
    g_call = name;
    char buffer[257];
    lstrcpynA(buffer, installDir, sizeof buffer);
    char strings[3][16] = {"Tarnwick", "6.3", ""};
    CHAR result = entry(owner, strings[0], strings[1], buffer, strings[2]);
    std::fprintf(g_steps, "result\t%s\t%d\n", name, (BYTE)result);
    return result;
}

// The host's own copy of one product file: truncated, then written in
// pieces, as an installer's copy overwrites a file; with `cut` it stops
// half-way, leaving the file as a failed copy does.
void CopyProductFile(const std::string& installDir, const crash_files::ShippedFile& shipped,
                     bool cut = false)
{
    std::string path = installDir + "\\" + shipped.name;
    std::string bytes = crash_files::ShippedContent(shipped.name, shipped.size);
    if (cut)
        bytes.resize(bytes.size() / 2);
    Step("CreateFileA", path.c_str());
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    for (size_t done = 0; done < bytes.size(); done += crash_files::kHostWriteSize) {
        size_t left = bytes.size() - done;
        DWORD piece = (DWORD)(left < crash_files::kHostWriteSize ? left : crash_files::kHostWriteSize);
        DWORD written;
        Step("WriteFile", path.c_str());
        WriteFile(file, bytes.data() + done, piece, &written, NULL);
    }
    CloseHandle(file);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5 || argc > 7) {
        std::fprintf(stderr,
                     "usage: crash_setup <INST32.dll> <installDir> <answer> <steps file> [<stop "
                     "before> [<plan>]]\n");
        return 2;
    }
    g_steps = std::fopen(argv[4], "w");
    if (g_steps == NULL)
        return 2;
    g_stopBefore = argc >= 6 ? std::atoi(argv[5]) : 0;
    bool answerNo = lstrcmpiA(argv[3], "no") == 0;
    bool answerYes = std::strncmp(argv[3], "yes:", 4) == 0;
    if (answerYes)
        g_typedPath = argv[3] + 4;
    SetEnvironmentVariableA("INST32_SYSTEM_DATA_PATH", answerNo || answerYes ? NULL : argv[3]);

    HMODULE library = LoadLibraryA(argv[1]);
    if (library == NULL)
        return 3;
    EntryExport getSysDataPath = (EntryExport)GetProcAddress(library, "GetSysDataPath");
    EntryExport updateAppInfo = (EntryExport)GetProcAddress(library, "UpdateAppInfo");
    if (getSysDataPath == NULL || updateAppInfo == NULL)
        return 4;
    RouteImports(library);
    HWND owner = CreateWindowExA(0, "STATIC", "Tarnwick Setup", WS_OVERLAPPEDWINDOW, 0, 0, 200,
                                 100, NULL, NULL, GetModuleHandleA(NULL), NULL);
    g_hook = SetWindowsHookExA(WH_CBT, AnswerBoxes, NULL, GetCurrentThreadId());

    for (std::string action : crash_files::Split(argc == 7 ? argv[6] : "g,c,u", ',')) {
        size_t equals = action.find('=');
        std::string installDir = equals == std::string::npos ? argv[2] : action.substr(equals + 1);
        action = action.substr(0, equals);
        if (action == "g") {
            g_dialogAnswered = false;
            // An answer refused (2) or the data not out of the copy's way
            // (4): the setup ends there, copying nothing. (After 3, another
            // setup running, it goes on: its UpdateAppInfo must refuse too.)
            BYTE result = (BYTE)Call("GetSysDataPath", getSysDataPath, owner, installDir.c_str());
            if (result == 2 || result == 4)
                break;
        } else if (action == "u") {
            Call("UpdateAppInfo", updateAppInfo, owner, installDir.c_str());
        } else if (!action.empty() && action[0] == 'c') {
            size_t whole = action.size() > 1 ? (size_t)std::atoi(action.c_str() + 1) : (size_t)-1;
            g_call = "host copy";
            size_t copied = 0;
            for (const crash_files::ShippedFile& shipped : crash_files::kShipped) {
                CopyProductFile(installDir, shipped, copied == whole);
                if (copied++ == whole)
                    break;
            }
        }
    }
    std::fclose(g_steps);
    return 0;
}
