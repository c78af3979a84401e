// Runs the sample setup and answers its windows from outside, as a person
// would: the setup's directory page, the library's questions, the Choose
// System Data Path dialog and its folder browser. Every window met is written
// to a transcript (caption, text, the answer given) and captured as a bitmap.
//
//   setupdriver.exe SCENARIO.ini
//
// The scenario file (read with the profile functions):
//   [Setup]    Installer, Directory, Silent (0/1), HostLog, FailCopy (1: the
//              setup is told to fail its copy of the product's files)
//   [Answers]  Interactive (1: only watch, a person answers),
//              Question (Yes/No: the System Data Path question),
//              SystemDataPath (typed into the dialog), Browse (1: open the
//              browser once first), CreateDirectory (Yes/No)
//   [Output]   Transcript, Screenshots (folder for NN-name.bmp), Timeout (s)
//   [Kill]     WatchDirectory, Bytes: the setup is ended with TerminateProcess,
//              as a crash would end it, as soon as the files in that
//              directory and its subdirectories hold Bytes bytes or more
// Transcript: one line per window, tab-separated: kind, caption, text, the
// answer given, the screenshot taken of it (file name, or empty).
// Exit code: the setup's, or 90 when it had to be stopped, or 91 when a
// window asked something the scenario had no answer for, or 92 when it was
// ended as [Kill] asked.
#include <windows.h>

#include <stdio.h>
#include <string.h>

namespace {

const int kText = 1024;
const int kMaxTracked = 64;
const int kDirectoryEdit = 1019;     // the setup's directory page
const int kPathEdit = 2002;          // Choose System Data Path
const int kBrowseButton = 2003;
const int kFolderField = 2005;       // the browser's Folder line
const int kMessageText = 0xFFFF;     // a message box's text

struct Scenario {
    char file[MAX_PATH];
    char installer[MAX_PATH];
    char directory[MAX_PATH];
    char hostLog[MAX_PATH];
    char transcript[MAX_PATH];
    char screenshots[MAX_PATH];
    char question[16];
    char systemDataPath[MAX_PATH];
    char createDirectory[16];
    char killWatch[MAX_PATH];
    unsigned long long killBytes;
    bool failCopy;
    bool silent;
    bool interactive;
    bool browse;
    int timeoutSeconds;
};

Scenario g_scenario;
FILE* g_transcript = NULL;
DWORD g_setupProcess = 0;
int g_shotCount = 0;
// The file name of the screenshot not yet named in the transcript.
char g_lastShot[MAX_PATH] = "";
int g_unanswered = 0;

// Windows already dealt with, so that each is answered once.
HWND g_tracked[kMaxTracked];
int g_trackedCount = 0;

void ReadSetting(const char* section, const char* key, const char* fallback, char* out,
                 int size)
{
    GetPrivateProfileStringA(section, key, fallback, out, size, g_scenario.file);
}

bool ReadScenario(const char* file)
{
    Scenario& s = g_scenario;
    if (GetFullPathNameA(file, MAX_PATH, s.file, NULL) == 0)
        return false;
    char number[16];
    ReadSetting("Setup", "Installer", "", s.installer, MAX_PATH);
    ReadSetting("Setup", "Directory", "", s.directory, MAX_PATH);
    ReadSetting("Setup", "HostLog", "", s.hostLog, MAX_PATH);
    ReadSetting("Setup", "Silent", "0", number, sizeof number);
    s.silent = number[0] == '1';
    ReadSetting("Setup", "FailCopy", "0", number, sizeof number);
    s.failCopy = number[0] == '1';
    ReadSetting("Kill", "WatchDirectory", "", s.killWatch, MAX_PATH);
    ReadSetting("Kill", "Bytes", "1", number, sizeof number);
    s.killBytes = _strtoui64(number, NULL, 10);
    ReadSetting("Answers", "Interactive", "0", number, sizeof number);
    s.interactive = number[0] == '1';
    ReadSetting("Answers", "Question", "", s.question, sizeof s.question);
    ReadSetting("Answers", "SystemDataPath", "", s.systemDataPath, MAX_PATH);
    ReadSetting("Answers", "Browse", "0", number, sizeof number);
    s.browse = number[0] == '1';
    ReadSetting("Answers", "CreateDirectory", "Yes", s.createDirectory,
                sizeof s.createDirectory);
    ReadSetting("Output", "Transcript", "", s.transcript, MAX_PATH);
    ReadSetting("Output", "Screenshots", "", s.screenshots, MAX_PATH);
    ReadSetting("Output", "Timeout", "180", number, sizeof number);
    s.timeoutSeconds = atoi(number);
    return s.installer[0] != '\0';
}

// One transcript line; line feeds inside texts are written as \n so that each
// window stays on one line.
void Note(const char* kind, const char* caption, const char* text, const char* answer)
{
    char flat[kText * 2];
    int n = 0;
    for (const char* p = text; *p && n < (int)sizeof flat - 3; ++p) {
        if (*p == '\n') {
            flat[n++] = '\\';
            flat[n++] = 'n';
        } else if (*p != '\r') {
            flat[n++] = *p;
        }
    }
    flat[n] = '\0';
    FILE* out = g_transcript ? g_transcript : stdout;
    fprintf(out, "%s\t%s\t%s\t%s\t%s\n", kind, caption, flat, answer, g_lastShot);
    fflush(out);
    g_lastShot[0] = '\0';
}

// Note() with an answer that names a path.
void NoteAnswer(const char* kind, const char* caption, const char* text, const char* format,
                const char* path)
{
    char answer[MAX_PATH + 32];
    _snprintf(answer, sizeof answer, format, path);
    answer[sizeof answer - 1] = '\0';
    Note(kind, caption, text, answer);
}

void WindowTextOf(HWND window, char* out, int size)
{
    out[0] = '\0';
    DWORD_PTR ignored = 0;
    // WM_GETTEXT is marshalled between processes, edit controls included.
    SendMessageTimeoutA(window, WM_GETTEXT, size, (LPARAM)out, SMTO_ABORTIFHUNG, 2000, &ignored);
    out[size - 1] = '\0';
}

void SetWindowTextOf(HWND window, const char* text)
{
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(window, WM_SETTEXT, 0, (LPARAM)text, SMTO_ABORTIFHUNG, 2000, &ignored);
}

void ClassOf(HWND window, char* out, int size)
{
    if (GetClassNameA(window, out, size) == 0)
        out[0] = '\0';
}

struct ChildSearch {
    int id;
    HWND found;
};

BOOL CALLBACK FindChildProc(HWND child, LPARAM lParam)
{
    ChildSearch* search = (ChildSearch*)lParam;
    if (GetDlgCtrlID(child) == search->id && IsWindowVisible(child)) {
        search->found = child;
        return FALSE;
    }
    return TRUE;
}

// A control with `id` anywhere below `window` (pages and hook dialogs are
// child dialogs of the window the person sees).
HWND FindControl(HWND window, int id)
{
    ChildSearch search = {id, NULL};
    EnumChildWindows(window, FindChildProc, (LPARAM)&search);
    return search.found;
}

// A message box: a dialog whose text is a static control with id 0xFFFF (a
// group box in a dialog of its own may carry that id too, as a button).
bool IsMessageBoxWindow(HWND window)
{
    char className[64];
    ClassOf(window, className, sizeof className);
    if (lstrcmpA(className, "#32770") != 0)
        return false;
    HWND text = GetDlgItem(window, kMessageText);
    if (text == NULL)
        return false;
    ClassOf(text, className, sizeof className);
    return lstrcmpiA(className, "Static") == 0;
}

// The window as it is on the screen, as a 24-bit bitmap file.
void Screenshot(HWND window, const char* name)
{
    if (g_scenario.screenshots[0] == '\0')
        return;
    RECT r;
    if (!GetWindowRect(window, &r))
        return;
    int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0)
        return;
    HDC screen = GetDC(NULL);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info;
    ZeroMemory(&info, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = NULL;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    if (bitmap != NULL) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
        SelectObject(memory, old);
        GdiFlush();
        DWORD stride = ((DWORD)width * 3 + 3) & ~3u;
        DWORD imageSize = stride * (DWORD)height;
        BITMAPFILEHEADER header;
        ZeroMemory(&header, sizeof header);
        header.bfType = 0x4D42;
        header.bfOffBits = sizeof header + sizeof info.bmiHeader;
        header.bfSize = header.bfOffBits + imageSize;
        char path[MAX_PATH];
        ++g_shotCount;
        _snprintf(g_lastShot, sizeof g_lastShot, "%02d-%s.bmp", g_shotCount, name);
        g_lastShot[sizeof g_lastShot - 1] = '\0';
        _snprintf(path, sizeof path, "%s\\%s", g_scenario.screenshots, g_lastShot);
        path[sizeof path - 1] = '\0';
        FILE* out = fopen(path, "wb");
        if (out != NULL) {
            fwrite(&header, sizeof header, 1, out);
            fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out);
            fwrite(bits, 1, imageSize, out);
            fclose(out);
        }
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(NULL, screen);
}

bool Tracked(HWND window)
{
    for (int i = 0; i < g_trackedCount; ++i)
        if (g_tracked[i] == window)
            return true;
    return false;
}

void Track(HWND window)
{
    // Forget windows that are gone, so a reused handle counts as new.
    int kept = 0;
    for (int i = 0; i < g_trackedCount; ++i)
        if (IsWindow(g_tracked[i]))
            g_tracked[kept++] = g_tracked[i];
    g_trackedCount = kept;
    if (g_trackedCount < kMaxTracked)
        g_tracked[g_trackedCount++] = window;
}

void Click(HWND window, int id)
{
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(window, id));
}

// Lets a window that has just appeared paint itself before it is read.
void LetPaint()
{
    Sleep(400);
}

bool Answer(const char* setting, bool fallback)
{
    if (lstrcmpiA(setting, "Yes") == 0)
        return true;
    if (lstrcmpiA(setting, "No") == 0)
        return false;
    return fallback;
}

// The Choose System Data Path dialog is answered each time it is enabled
// again (a question or the browser it owns has closed), at most a few times.
struct DialogState {
    HWND window;
    bool acted;
    bool browsed;
    int attempts;
};
DialogState g_dialog = {NULL, false, false, 0};

// A window the dialog owns (a question about the typed path, the browser) is
// being answered: once it is gone, the dialog is answered again.
void AnsweringForDialog(HWND window)
{
    if (g_dialog.window != NULL && GetWindow(window, GW_OWNER) == g_dialog.window)
        g_dialog.acted = false;
}

void HandleMessageBox(HWND box)
{
    LetPaint();
    char caption[256], text[kText];
    WindowTextOf(box, caption, sizeof caption);
    WindowTextOf(GetDlgItem(box, kMessageText), text, sizeof text);
    const char* name = "message";
    int answer = IDOK;
    const char* answerName = "OK";
    if (strncmp(text, "Setup can create", 16) == 0 ||
        strncmp(text, "The selected directory contains", 31) == 0) {
        name = "question";
        if (g_scenario.question[0] == '\0')
            ++g_unanswered;
        bool yes = Answer(g_scenario.question, false);
        answer = yes ? IDYES : IDNO;
        answerName = yes ? "Yes" : "No";
    } else if (strstr(text, "does not exist. Do you want") != NULL) {
        name = "create-question";
        bool yes = Answer(g_scenario.createDirectory, true);
        answer = yes ? IDYES : IDNO;
        answerName = yes ? "Yes" : "No";
    } else {
        // A warning (invalid path, failed copy): the scenario did not expect it.
        ++g_unanswered;
    }
    Screenshot(box, name);
    if (g_scenario.interactive) {
        Note(name, caption, text, "(answered by hand)");
        return;
    }
    Note(name, caption, text, answerName);
    AnsweringForDialog(box);
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
}


void HandleSystemDataPathDialog(HWND dialog)
{
    if (g_dialog.window != dialog) {
        g_dialog.window = dialog;
        g_dialog.acted = false;
        g_dialog.browsed = false;
        g_dialog.attempts = 0;
    }
    if (!IsWindowEnabled(dialog)) {
        g_dialog.acted = false;
        return;
    }
    if (g_dialog.acted)
        return;
    g_dialog.acted = true;
    LetPaint();
    char caption[256], text[kText];
    // Accepting a path closes the dialog just after its question box: one
    // that is gone by now has taken its answer and needs no other.
    if (!IsWindow(dialog) || !IsWindowVisible(dialog))
        return;
    WindowTextOf(dialog, caption, sizeof caption);
    if (caption[0] == '\0')
        return;
    WindowTextOf(GetDlgItem(dialog, kPathEdit), text, sizeof text);
    if (g_scenario.interactive) {
        if (g_dialog.attempts++ == 0) {
            Screenshot(dialog, "choose-system-data-path");
            Note("dialog", caption, text, "(answered by hand)");
        }
        return;
    }
    if (g_scenario.browse && !g_dialog.browsed) {
        g_dialog.browsed = true;
        Screenshot(dialog, "choose-system-data-path");
        Note("dialog", caption, text, "Browse...");
        Click(dialog, kBrowseButton);
        return;
    }
    if (g_dialog.attempts++ >= 3 || g_scenario.systemDataPath[0] == '\0') {
        Note("dialog", caption, text, "Cancel");
        ++g_unanswered;
        Click(dialog, IDCANCEL);
        return;
    }
    SetWindowTextOf(GetDlgItem(dialog, kPathEdit), g_scenario.systemDataPath);
    Sleep(200);
    Screenshot(dialog, g_dialog.browsed ? "choose-system-data-path-typed"
                                        : "choose-system-data-path");
    NoteAnswer("dialog", caption, text, "typed %s, OK", g_scenario.systemDataPath);
    Click(dialog, IDOK);
}

void HandleBrowser(HWND browser)
{
    Sleep(800);  // the Open dialog fills its list after it appears
    char caption[256], folder[kText];
    WindowTextOf(browser, caption, sizeof caption);
    HWND field = FindControl(browser, kFolderField);
    folder[0] = '\0';
    if (field != NULL)
        WindowTextOf(field, folder, sizeof folder);
    Screenshot(browser, "find-directory");
    if (g_scenario.interactive) {
        Note("browser", caption, folder, "(answered by hand)");
        return;
    }
    Note("browser", caption, folder, "OK");
    AnsweringForDialog(browser);
    Click(browser, IDOK);
}

// The setup's own window: on the directory page, put in the installation
// directory and go on. Its other pages need nothing.
bool g_directoryDone = false;

void HandleSetupWindow(HWND setup)
{
    if (g_directoryDone)
        return;
    HWND edit = FindControl(setup, kDirectoryEdit);
    if (edit == NULL || !IsWindowEnabled(setup))
        return;
    g_directoryDone = true;
    LetPaint();
    char caption[256], text[kText];
    WindowTextOf(setup, caption, sizeof caption);
    WindowTextOf(edit, text, sizeof text);
    if (g_scenario.interactive) {
        Screenshot(setup, "setup-directory");
        Note("setup", caption, text, "(answered by hand)");
        return;
    }
    if (g_scenario.directory[0] != '\0') {
        SetWindowTextOf(edit, g_scenario.directory);
        Sleep(200);
    }
    Screenshot(setup, "setup-directory");
    NoteAnswer("setup", caption, text, "%s, Install", g_scenario.directory);
    Click(setup, IDOK);
}

// The setup's window after a failed installation: its copy page stays, with
// only Cancel enabled; Cancel ends the setup (and runs its .onInstFailed).
const int kProgressText = 1006;  // the copy page's line above the progress bar
bool g_failureAnswered = false;

bool ShowsFailedInstallation(HWND setup)
{
    HWND next = GetDlgItem(setup, IDOK), cancel = GetDlgItem(setup, IDCANCEL);
    return g_directoryDone && IsWindowEnabled(setup) && next != NULL && cancel != NULL &&
           !IsWindowEnabled(next) && IsWindowEnabled(cancel) &&
           FindControl(setup, kProgressText) != NULL;
}

void HandleFailedInstallation(HWND setup)
{
    if (g_failureAnswered || !ShowsFailedInstallation(setup))
        return;
    g_failureAnswered = true;
    LetPaint();
    char caption[256], text[kText];
    WindowTextOf(setup, caption, sizeof caption);
    WindowTextOf(FindControl(setup, kProgressText), text, sizeof text);
    Screenshot(setup, "setup-failed");
    if (g_scenario.interactive) {
        Note("setup-failed", caption, text, "(answered by hand)");
        return;
    }
    Note("setup-failed", caption, text, "Cancel");
    Click(setup, IDCANCEL);
}

// A visible top-level window of the setup; `caption` receives its caption.
bool ShownBySetup(HWND window, char* caption, int size)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != g_setupProcess || !IsWindowVisible(window))
        return false;
    WindowTextOf(window, caption, size);
    return true;
}

// At a timeout: what the setup still shows, for the transcript.
BOOL CALLBACK RecordStuckWindow(HWND window, LPARAM)
{
    char caption[256];
    if (!ShownBySetup(window, caption, sizeof caption))
        return TRUE;
    Screenshot(window, "still-open");
    Note("still-open", caption, IsWindowEnabled(window) ? "enabled" : "disabled", "");
    return TRUE;
}

BOOL CALLBACK VisitWindow(HWND window, LPARAM)
{
    char caption[256];
    if (!ShownBySetup(window, caption, sizeof caption))
        return TRUE;
    if (lstrcmpA(caption, "Choose System Data Path") == 0) {
        HandleSystemDataPathDialog(window);
    } else if (lstrcmpA(caption, "Find Directory") == 0) {
        if (!Tracked(window)) {
            Track(window);
            HandleBrowser(window);
        }
    } else if (IsMessageBoxWindow(window)) {
        if (!Tracked(window)) {
            Track(window);
            HandleMessageBox(window);
        }
    } else if (strncmp(caption, "Tarnwick Setup", 14) == 0) {
        HandleSetupWindow(window);
        HandleFailedInstallation(window);
    }
    return TRUE;
}

bool StartSetup(PROCESS_INFORMATION* process)
{
    const Scenario& s = g_scenario;
    char commandLine[3 * MAX_PATH + 64];
    int n = _snprintf(commandLine, sizeof commandLine, "\"%s\"", s.installer);
    if (s.silent)
        n += _snprintf(commandLine + n, sizeof commandLine - n, " /S");
    if (s.hostLog[0] != '\0')
        n += _snprintf(commandLine + n, sizeof commandLine - n, " /HOSTLOG=\"%s\"", s.hostLog);
    if (s.failCopy)
        n += _snprintf(commandLine + n, sizeof commandLine - n, " /FAILCOPY");
    // NSIS takes /D= last and unquoted, spaces and all.
    if (s.directory[0] != '\0')
        n += _snprintf(commandLine + n, sizeof commandLine - n, " /D=%s", s.directory);
    if (n < 0 || n >= (int)sizeof commandLine)
        return false;
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    // Started in C:\ rather than in the build tree, which is where the
    // browser opens when the folder it is given does not exist yet.
    return CreateProcessA(NULL, commandLine, NULL, NULL, FALSE, 0, NULL, "C:\\", &startup,
                          process) != 0;
}

// Bytes held by the files in `dir` and below (a copy in progress may write
// under a temporary name, or into a subdirectory of its own).
unsigned long long BytesUnder(const char* dir, int depth)
{
    char pattern[MAX_PATH];
    if (_snprintf(pattern, sizeof pattern, "%s\\*", dir) >= (int)sizeof pattern)
        return 0;
    pattern[sizeof pattern - 1] = '\0';
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    unsigned long long total = 0;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (depth > 0 && lstrcmpA(found.cFileName, ".") != 0 &&
                lstrcmpA(found.cFileName, "..") != 0) {
                char sub[MAX_PATH];
                if (_snprintf(sub, sizeof sub, "%s\\%s", dir, found.cFileName) < (int)sizeof sub)
                    total += BytesUnder(sub, depth - 1);
            }
        } else {
            total += ((unsigned long long)found.nFileSizeHigh << 32) | found.nFileSizeLow;
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return total;
}

// [Kill]: ends the setup once the watched directory has grown enough; true
// when it did.
bool KillWhenDue(HANDLE setup)
{
    if (g_scenario.killWatch[0] == '\0')
        return false;
    unsigned long long bytes = BytesUnder(g_scenario.killWatch, 3);
    if (bytes < g_scenario.killBytes)
        return false;
    TerminateProcess(setup, 92);
    WaitForSingleObject(setup, 5000);
    char text[MAX_PATH + 64];
    _snprintf(text, sizeof text, "the setup was ended while %s held %I64u bytes",
              g_scenario.killWatch, bytes);
    text[sizeof text - 1] = '\0';
    Note("killed", "", text, "TerminateProcess");
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || !ReadScenario(argv[1])) {
        fprintf(stderr, "usage: setupdriver SCENARIO.ini (with [Setup] Installer=...)\n");
        return 2;
    }
    if (g_scenario.transcript[0] != '\0')
        g_transcript = fopen(g_scenario.transcript, "w");
    if (g_scenario.screenshots[0] != '\0')
        CreateDirectoryA(g_scenario.screenshots, NULL);

    PROCESS_INFORMATION process;
    if (!StartSetup(&process)) {
        fprintf(stderr, "setupdriver: can't start %s\n", g_scenario.installer);
        return 2;
    }
    g_setupProcess = process.dwProcessId;
    // In silent mode the setup shows no page of its own.
    g_directoryDone = g_scenario.silent;

    DWORD deadline = GetTickCount() + (DWORD)g_scenario.timeoutSeconds * 1000;
    DWORD exitCode = 90;
    // Watching for the moment to end the setup needs a short beat.
    DWORD beat = g_scenario.killWatch[0] != '\0' ? 5 : 100;
    for (;;) {
        if (WaitForSingleObject(process.hProcess, beat) == WAIT_OBJECT_0) {
            GetExitCodeProcess(process.hProcess, &exitCode);
            break;
        }
        if (!g_scenario.interactive && (int)(GetTickCount() - deadline) > 0) {
            Note("timeout", "", "the setup did not finish in time", "stopped");
            EnumWindows(RecordStuckWindow, 0);
            TerminateProcess(process.hProcess, 90);
            WaitForSingleObject(process.hProcess, 5000);
            exitCode = 90;
            break;
        }
        if (KillWhenDue(process.hProcess)) {
            exitCode = 92;
            break;
        }
        EnumWindows(VisitWindow, 0);
    }
    char code[16];
    _snprintf(code, sizeof code, "%lu", exitCode);
    code[sizeof code - 1] = '\0';
    Note("exit", "", code, "");
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (g_transcript != NULL)
        fclose(g_transcript);
    if (exitCode == 0 && g_unanswered > 0)
        return 91;
    return (int)exitCode;
}
