// Runs the sample setup (or its uninstaller) and answers its windows from
// outside, as a person would: the setup's Modern UI pages (welcome,
// directory, finish; the uninstaller's confirmation and finish), the
// library's questions, the Choose System Data Path dialog and its folder
// browser. Every window met is written to a transcript (kind, caption, text,
// the answer given) and captured as a bitmap.
//
//   setupdriver.exe SCENARIO.ini
//
// The scenario file (read with the profile functions; UTF-8 with a byte-order
// mark, so that a directory may hold any character):
//   [Setup]    Installer, Directory (several, separated by |: while the
//              directory page refuses one, the next is typed; when none is
//              left the setup is cancelled), Silent (0/1), HostLog, FailCopy (1: the setup is
//              told to fail its copy of the product's files), Arguments (more
//              of the setup's switches, as they go on its command line),
//              FollowChild (1: the program started hands over to a child
//              process of its own, as an NSIS uninstaller does; the driver
//              follows it), WorkingDirectory (the setup's current directory,
//              C:\ unless given: a download folder, say)
//   [Answers]  Interactive (1: only watch, a person answers),
//              Unattended (1: no one answers: every window is noted once,
//              captured and left waiting, until the timeout stops the setup),
//              Question (Yes/No: the System Data Path question),
//              SystemDataPath (typed into the dialog), Browse (1: open the
//              browser once first), CreateDirectory (Yes/No),
//              CopyFailure (OK: a failed copy's message is expected, and
//              answered OK)
//   [Hold]     File: opened with no sharing before the setup starts and
//              closed once it has ended, as a running program holds its file
//   [Second]   Installer, Directory, Arguments: a second setup started while
//              the first one shows its System Data Path question; the
//              question is answered once the second has ended
//   [Output]   Transcript, Screenshots (folder for NN-name.bmp), Timeout (s)
//   [Kill]     WatchDirectory, Bytes: the setup is ended with TerminateProcess,
//              as a crash would end it, as soon as the files in that
//              directory and its subdirectories hold Bytes bytes or more
// Transcript (UTF-8): one line per window, tab-separated: kind, caption,
// text, the answer given, the screenshot taken of it (file name, or empty).
// The transcript's last line, kind "exit", holds the setup's exit code as
// Windows gave it (all 32 bits).
// Exit code: the setup's, or 90 when it had to be stopped, or 91 when a
// window asked something the scenario had no answer for, or 92 when it was
// ended as [Kill] asked.
#include <windows.h>
#include <tlhelp32.h>

#include <stdio.h>
#include <string.h>

namespace {

const int kText = 2048;
const int kPath = 3 * MAX_PATH;      // a path in UTF-8
const int kMaxTracked = 64;
const int kMaxDirectories = 4;
const int kDirectoryEdit = 1019;     // the setup's directory page
const int kPageHeader = 1037;        // the Modern UI header's title
const int kProgressText = 1006;      // the copy page's line above the progress bar
const int kProgressBar = 1004;
const int kPathEdit = 2002;          // Choose System Data Path
const int kBrowseButton = 2003;
const int kFolderField = 2005;       // the browser's Folder line
const int kMessageText = 0xFFFF;     // a message box's text

// Texts are UTF-8 inside the driver; Windows gets and gives them as UTF-16.
void ToWide(const char* text, wchar_t* out, int size)
{
    if (MultiByteToWideChar(CP_UTF8, 0, text, -1, out, size) == 0)
        out[0] = L'\0';
}

void ToUtf8(const wchar_t* text, char* out, int size)
{
    if (WideCharToMultiByte(CP_UTF8, 0, text, -1, out, size, NULL, NULL) == 0)
        out[0] = '\0';
}

FILE* OpenFile(const char* path, const wchar_t* mode)
{
    wchar_t wide[MAX_PATH];
    ToWide(path, wide, MAX_PATH);
    return _wfopen(wide, mode);
}

struct Scenario {
    wchar_t file[MAX_PATH];
    char installer[kPath];
    char directories[kMaxDirectories][kPath];
    int directoryCount;
    char hostLog[kPath];
    char arguments[kPath];
    char workingDirectory[kPath];
    char holdFile[kPath];
    char transcript[kPath];
    char screenshots[kPath];
    char question[16];
    char systemDataPath[kPath];
    char createDirectory[16];
    char secondInstaller[kPath];
    char secondDirectory[kPath];
    char secondArguments[2 * kPath];
    char killWatch[kPath];
    unsigned long long killBytes;
    bool failCopy;
    bool followChild;
    bool silent;
    bool interactive;
    bool unattended;
    bool copyFailureExpected;
    bool browse;
    int timeoutSeconds;
};

Scenario g_scenario;
FILE* g_transcript = NULL;
int g_shotCount = 0;
// The file name of the screenshot not yet named in the transcript.
char g_lastShot[MAX_PATH] = "";
int g_unanswered = 0;

// The setup's process and, while it runs, the second setup's.
DWORD g_setupProcess = 0;
struct SecondSetup {
    bool started;
    bool ended;
    PROCESS_INFORMATION process;
};
SecondSetup g_second = {false, false, {}};

// Windows and pages already dealt with, so that each is answered once.
HWND g_tracked[kMaxTracked];
int g_trackedCount = 0;

void ReadSetting(const char* section, const char* key, const char* fallback, char* out,
                 int size)
{
    wchar_t wideSection[64], wideKey[64], wideFallback[64], value[kPath];
    ToWide(section, wideSection, 64);
    ToWide(key, wideKey, 64);
    ToWide(fallback, wideFallback, 64);
    GetPrivateProfileStringW(wideSection, wideKey, wideFallback, value, kPath,
                             g_scenario.file);
    ToUtf8(value, out, size);
}

bool ReadFlag(const char* section, const char* key)
{
    char number[16];
    ReadSetting(section, key, "0", number, sizeof number);
    return number[0] == '1';
}

// Directory=A|B|C: the directories tried in turn.
void ReadDirectories(Scenario& s)
{
    char list[kPath * 2];
    ReadSetting("Setup", "Directory", "", list, sizeof list);
    s.directoryCount = 0;
    char* start = list;
    while (*start != '\0' && s.directoryCount < kMaxDirectories) {
        char* end = strchr(start, '|');
        if (end != NULL)
            *end = '\0';
        lstrcpynA(s.directories[s.directoryCount++], start, kPath);
        if (end == NULL)
            break;
        start = end + 1;
    }
}

bool ReadScenario(const char* file)
{
    Scenario& s = g_scenario;
    wchar_t wide[MAX_PATH];
    ToWide(file, wide, MAX_PATH);
    if (GetFullPathNameW(wide, MAX_PATH, s.file, NULL) == 0)
        return false;
    char number[32];
    ReadSetting("Setup", "Installer", "", s.installer, kPath);
    ReadDirectories(s);
    ReadSetting("Setup", "HostLog", "", s.hostLog, kPath);
    ReadSetting("Setup", "Arguments", "", s.arguments, kPath);
    ReadSetting("Setup", "WorkingDirectory", "C:\\", s.workingDirectory, kPath);
    ReadSetting("Hold", "File", "", s.holdFile, kPath);
    s.silent = ReadFlag("Setup", "Silent");
    s.failCopy = ReadFlag("Setup", "FailCopy");
    s.followChild = ReadFlag("Setup", "FollowChild");
    ReadSetting("Second", "Installer", "", s.secondInstaller, kPath);
    ReadSetting("Second", "Directory", "", s.secondDirectory, kPath);
    ReadSetting("Second", "Arguments", "", s.secondArguments, 2 * kPath);
    ReadSetting("Kill", "WatchDirectory", "", s.killWatch, kPath);
    ReadSetting("Kill", "Bytes", "1", number, sizeof number);
    s.killBytes = _strtoui64(number, NULL, 10);
    s.interactive = ReadFlag("Answers", "Interactive");
    s.unattended = ReadFlag("Answers", "Unattended");
    ReadSetting("Answers", "Question", "", s.question, sizeof s.question);
    ReadSetting("Answers", "SystemDataPath", "", s.systemDataPath, kPath);
    s.browse = ReadFlag("Answers", "Browse");
    ReadSetting("Answers", "CreateDirectory", "Yes", s.createDirectory,
                sizeof s.createDirectory);
    ReadSetting("Answers", "CopyFailure", "", number, sizeof number);
    s.copyFailureExpected = lstrcmpiA(number, "OK") == 0;
    ReadSetting("Output", "Transcript", "", s.transcript, kPath);
    ReadSetting("Output", "Screenshots", "", s.screenshots, kPath);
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
        } else if (*p != '\r' && *p != '\t') {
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
    char answer[kPath + 32];
    _snprintf(answer, sizeof answer, format, path);
    answer[sizeof answer - 1] = '\0';
    Note(kind, caption, text, answer);
}

void WindowTextOf(HWND window, char* out, int size)
{
    wchar_t text[kText];
    text[0] = L'\0';
    DWORD_PTR ignored = 0;
    // WM_GETTEXT is marshalled between processes, edit controls included.
    SendMessageTimeoutW(window, WM_GETTEXT, kText, (LPARAM)text, SMTO_ABORTIFHUNG, 2000,
                        &ignored);
    text[kText - 1] = L'\0';
    ToUtf8(text, out, size);
}

void SetWindowTextOf(HWND window, const char* text)
{
    wchar_t wide[kText];
    ToWide(text, wide, kText);
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(window, WM_SETTEXT, 0, (LPARAM)wide, SMTO_ABORTIFHUNG, 2000, &ignored);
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
        char path[kPath];
        ++g_shotCount;
        _snprintf(g_lastShot, sizeof g_lastShot, "%02d-%s.bmp", g_shotCount, name);
        g_lastShot[sizeof g_lastShot - 1] = '\0';
        _snprintf(path, sizeof path, "%s\\%s", g_scenario.screenshots, g_lastShot);
        path[sizeof path - 1] = '\0';
        FILE* out = OpenFile(path, L"wb");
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

bool StartsWith(const char* text, const char* head)
{
    return strncmp(text, head, strlen(head)) == 0;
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

// The setup's directory page: which of the scenario's directories is tried
// next.
int g_directoryIndex = 0;

bool StartProcess(const char* installer, bool silent, const char* hostLog, bool failCopy,
                  const char* arguments, const char* directory, PROCESS_INFORMATION* process);

// The second setup of a [Second] scenario: started when the first shows its
// question; true once it has ended (or when there is none).
bool SecondSetupDone()
{
    if (g_scenario.secondInstaller[0] == '\0' || g_second.ended)
        return true;
    if (!g_second.started) {
        g_second.started = true;
        if (!StartProcess(g_scenario.secondInstaller, false, "", false,
                          g_scenario.secondArguments, g_scenario.secondDirectory,
                          &g_second.process)) {
            Note("second-setup", "", "could not be started", "");
            g_second.ended = true;
            return true;
        }
        return false;
    }
    if (WaitForSingleObject(g_second.process.hProcess, 0) != WAIT_OBJECT_0)
        return false;
    DWORD code = 0;
    GetExitCodeProcess(g_second.process.hProcess, &code);
    char text[16];
    _snprintf(text, sizeof text, "%lu", code);
    text[sizeof text - 1] = '\0';
    Note("second-exit", "", text, "");
    CloseHandle(g_second.process.hThread);
    CloseHandle(g_second.process.hProcess);
    g_second.ended = true;
    return true;
}

bool IsFromSecondSetup(HWND window)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return g_second.started && !g_second.ended && process == g_second.process.dwProcessId;
}

// A message box; false when it is left for later (a question that waits for
// the second setup to end).
bool HandleMessageBox(HWND box)
{
    LetPaint();
    char caption[256], text[kText];
    WindowTextOf(box, caption, sizeof caption);
    WindowTextOf(GetDlgItem(box, kMessageText), text, sizeof text);
    const char* name = "message";
    int answer = IDOK;
    const char* answerName = "OK";
    if (StartsWith(text, "Setup can create") ||
        StartsWith(text, "The selected directory contains")) {
        if (!g_scenario.interactive && !SecondSetupDone())
            return false;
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
    } else if (StartsWith(text, "The following file") && g_scenario.copyFailureExpected) {
        // Message 213, which the scenario expects: the person reads it and
        // clicks OK.
        name = "copy-failed";
    } else if (StartsWith(text, "Another Tarnwick setup")) {
        // Expected only of the second setup.
        name = "another-setup";
        if (!IsFromSecondSetup(box))
            ++g_unanswered;
    } else if (StartsWith(text, "Are you sure you want to quit")) {
        name = "quit-question";
        answer = IDYES;
        answerName = "Yes";
    } else {
        // A warning (invalid path, failed copy): the scenario did not expect it.
        ++g_unanswered;
    }
    Screenshot(box, name);
    if (g_scenario.interactive) {
        Note(name, caption, text, "(answered by hand)");
        return true;
    }
    Note(name, caption, text, answerName);
    AnsweringForDialog(box);
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
    return true;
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

// The page shown in the setup's window: its child dialog.
HWND CurrentPage(HWND setup)
{
    for (HWND child = FindWindowExA(setup, NULL, "#32770", NULL); child != NULL;
         child = FindWindowExA(setup, child, "#32770", NULL))
        if (IsWindowVisible(child))
            return child;
    return NULL;
}

// What a page says: the header's title, then every visible text of the
// page, from top to bottom as a person reads them.
const int kMaxTexts = 32;

struct PageTexts {
    HWND controls[kMaxTexts];
    int count;
};

BOOL CALLBACK CollectPageText(HWND child, LPARAM lParam)
{
    PageTexts* texts = (PageTexts*)lParam;
    char className[64];
    ClassOf(child, className, sizeof className);
    if (IsWindowVisible(child) && lstrcmpiA(className, "Static") == 0 &&
        texts->count < kMaxTexts)
        texts->controls[texts->count++] = child;
    return TRUE;
}

// True when `a` comes after `b` in reading order.
bool ReadAfter(HWND a, HWND b)
{
    RECT ra, rb;
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    return ra.top != rb.top ? ra.top > rb.top : ra.left > rb.left;
}

void AppendLine(char* out, int size, const char* line)
{
    int length = lstrlenA(out);
    if (line[0] == '\0' || length + 2 >= size)
        return;
    if (length > 0)
        out[length++] = '\n';
    lstrcpynA(out + length, line, size - length);
}

void ReadPage(HWND setup, HWND page, char* out, int size)
{
    out[0] = '\0';
    char text[kText];
    HWND header = GetDlgItem(setup, kPageHeader);
    if (header != NULL && IsWindowVisible(header)) {
        WindowTextOf(header, text, sizeof text);
        AppendLine(out, size, text);
    }
    PageTexts texts;
    texts.count = 0;
    EnumChildWindows(page, CollectPageText, (LPARAM)&texts);
    for (int i = 1; i < texts.count; ++i)
        for (int j = i; j > 0 && ReadAfter(texts.controls[j - 1], texts.controls[j]); --j) {
            HWND swap = texts.controls[j];
            texts.controls[j] = texts.controls[j - 1];
            texts.controls[j - 1] = swap;
        }
    for (int i = 0; i < texts.count; ++i) {
        WindowTextOf(texts.controls[i], text, sizeof text);
        AppendLine(out, size, text);
    }
}

// The directory page: the scenario's directories are typed in, in turn,
// until the setup takes one (Install enabled), then Install; one refused is
// noted with what the page says, and when none is left the setup is
// cancelled.
void AnswerDirectoryPage(HWND setup, HWND page, const char* caption)
{
    HWND edit = FindControl(page, kDirectoryEdit);
    HWND install = GetDlgItem(setup, IDOK);
    char text[kText];
    for (; g_directoryIndex < g_scenario.directoryCount; ++g_directoryIndex) {
        const char* directory = g_scenario.directories[g_directoryIndex];
        SetWindowTextOf(edit, directory);
        Sleep(300);
        ReadPage(setup, page, text, sizeof text);
        if (IsWindowEnabled(install)) {
            Screenshot(setup, "setup-directory");
            NoteAnswer("directory", caption, text, "%s, Install", directory);
            Click(setup, IDOK);
            return;
        }
        Screenshot(setup, "setup-directory-refused");
        NoteAnswer("directory-refused", caption, text, "%s (Install disabled)", directory);
    }
    ReadPage(setup, page, text, sizeof text);
    if (IsWindowEnabled(install) && g_scenario.directoryCount == 0) {
        Screenshot(setup, "setup-directory");
        Note("directory", caption, text, "Install");
        Click(setup, IDOK);
        return;
    }
    Note("directory", caption, text, "Cancel");
    Click(setup, IDCANCEL);
}

// The setup's (or uninstaller's) own window: each page is answered once,
// once its Next button can be pressed. Which page it is shows in that
// button's text and, for the directory page, in its directory box.
void HandleSetupWindow(HWND setup)
{
    HWND page = CurrentPage(setup);
    HWND next = GetDlgItem(setup, IDOK);
    if (page == NULL || next == NULL || !IsWindowEnabled(setup) || Tracked(page))
        return;
    // The directory page is answered even when it refuses its first folder.
    bool directoryPage = FindControl(page, kDirectoryEdit) != NULL;
    if (!directoryPage && !IsWindowEnabled(next))
        return;
    Track(page);
    LetPaint();
    char caption[256], button[64], text[kText];
    WindowTextOf(setup, caption, sizeof caption);
    WindowTextOf(next, button, sizeof button);
    ReadPage(setup, page, text, sizeof text);
    const char* kind = "page";
    const char* shot = "setup-page";
    if (directoryPage) {
        if (!g_scenario.interactive) {
            AnswerDirectoryPage(setup, page, caption);
            return;
        }
        kind = "directory";
        shot = "setup-directory";
    } else if (strstr(button, "Finish") != NULL) {
        kind = "finish";
        shot = StartsWith(caption, "Tarnwick Uninstall") ? "uninstall-finish" : "setup-finish";
    } else if (strstr(button, "Uninstall") != NULL) {
        kind = "uninstall-confirm";
        shot = "uninstall-confirm";
    } else if (FindControl(page, kProgressBar) != NULL) {
        return;  // the copy page: its failure is answered below
    } else {
        kind = "welcome";
        shot = "setup-welcome";
    }
    Screenshot(setup, shot);
    if (g_scenario.interactive) {
        Note(kind, caption, text, "(answered by hand)");
        return;
    }
    char answer[64];
    lstrcpynA(answer, button[0] == '&' ? button + 1 : button, sizeof answer);
    Note(kind, caption, text, answer);
    Click(setup, IDOK);
}

// The setup's window after a failed installation: its copy page stays, with
// only Cancel enabled; Cancel ends the setup (and runs its .onInstFailed).
bool g_failureAnswered = false;

bool ShowsFailedInstallation(HWND setup)
{
    HWND next = GetDlgItem(setup, IDOK), cancel = GetDlgItem(setup, IDCANCEL);
    return IsWindowEnabled(setup) && next != NULL && cancel != NULL &&
           !IsWindowEnabled(next) && IsWindowEnabled(cancel) &&
           FindControl(setup, kProgressBar) != NULL;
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

// True when `process` was started by the setup, or by a process it started:
// Windows Installer runs its custom actions (and their windows) in processes
// of its own below the msiexec the driver started.
bool IsStartedBySetup(DWORD process)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    bool found = false;
    for (int depth = 0; depth < 4 && !found && process != 0; ++depth) {
        PROCESSENTRY32W entry;
        entry.dwSize = sizeof entry;
        DWORD parent = 0;
        for (BOOL more = Process32FirstW(snapshot, &entry); more;
             more = Process32NextW(snapshot, &entry)) {
            if (entry.th32ProcessID == process) {
                parent = entry.th32ParentProcessID;
                break;
            }
        }
        found = parent != 0 && parent == g_setupProcess;
        process = parent;
    }
    CloseHandle(snapshot);
    return found;
}

// A visible top-level window of a setup this driver started; `caption`
// receives its caption.
bool ShownBySetup(HWND window, char* caption, int size)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (!IsWindowVisible(window) ||
        (process != g_setupProcess && !IsFromSecondSetup(window) && !IsStartedBySetup(process)))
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

// An unattended run: no one is there to answer. A window is noted once,
// captured, and left waiting for the answer that never comes.
void NoteWaitingWindow(HWND window, const char* caption)
{
    if (Tracked(window))
        return;
    Track(window);
    LetPaint();
    char text[kText];
    text[0] = '\0';
    if (IsMessageBoxWindow(window))
        WindowTextOf(GetDlgItem(window, kMessageText), text, sizeof text);
    Screenshot(window, "unanswered");
    Note("unanswered", caption, text, "(no one answers)");
    ++g_unanswered;
}

BOOL CALLBACK VisitWindow(HWND window, LPARAM)
{
    char caption[256];
    if (!ShownBySetup(window, caption, sizeof caption))
        return TRUE;
    if (g_scenario.unattended) {
        NoteWaitingWindow(window, caption);
        return TRUE;
    }
    if (lstrcmpA(caption, "Choose System Data Path") == 0) {
        HandleSystemDataPathDialog(window);
    } else if (lstrcmpA(caption, "Find Directory") == 0) {
        if (!Tracked(window)) {
            Track(window);
            HandleBrowser(window);
        }
    } else if (IsMessageBoxWindow(window)) {
        if (!Tracked(window) && HandleMessageBox(window))
            Track(window);
    } else if (StartsWith(caption, "Tarnwick Setup") || StartsWith(caption, "Tarnwick Uninstall")) {
        if (IsFromSecondSetup(window))
            return TRUE;  // the second setup only says that it ends
        HandleSetupWindow(window);
        HandleFailedInstallation(window);
    }
    return TRUE;
}

bool StartProcess(const char* installer, bool silent, const char* hostLog, bool failCopy,
                  const char* arguments, const char* directory, PROCESS_INFORMATION* process)
{
    char commandLine[4 * kPath];
    int n = _snprintf(commandLine, sizeof commandLine, "\"%s\"", installer);
    if (silent)
        n += _snprintf(commandLine + n, sizeof commandLine - n, " /S");
    if (hostLog[0] != '\0')
        n += _snprintf(commandLine + n, sizeof commandLine - n, " /HOSTLOG=\"%s\"", hostLog);
    if (failCopy)
        n += _snprintf(commandLine + n, sizeof commandLine - n, " /FAILCOPY");
    if (arguments[0] != '\0')
        n += _snprintf(commandLine + n, sizeof commandLine - n, " %s", arguments);
    // NSIS takes /D= last and unquoted, spaces and all.
    if (directory[0] != '\0')
        n += _snprintf(commandLine + n, sizeof commandLine - n, " /D=%s", directory);
    if (n < 0 || n >= (int)sizeof commandLine)
        return false;
    wchar_t wide[4 * kPath];
    ToWide(commandLine, wide, 4 * kPath);
    wchar_t current[MAX_PATH];
    ToWide(g_scenario.workingDirectory, current, MAX_PATH);
    STARTUPINFOW startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    return CreateProcessW(NULL, wide, NULL, NULL, FALSE, 0, NULL, current, &startup,
                          process) != 0;
}

bool StartSetup(PROCESS_INFORMATION* process)
{
    const Scenario& s = g_scenario;
    // A silent setup has no page to type into: it is given the first directory.
    return StartProcess(s.installer, s.silent, s.hostLog, s.failCopy, s.arguments,
                        s.directoryCount > 0 ? s.directories[0] : "", process);
}

// A process that `parent` started (an NSIS uninstaller runs on from a copy
// of itself in the temporary directory and ends at once); NULL when none.
HANDLE ChildOf(DWORD parent, DWORD* child)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return NULL;
    PROCESSENTRY32W entry;
    entry.dwSize = sizeof entry;
    HANDLE found = NULL;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && found == NULL;
         more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ParentProcessID == parent) {
            found = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE,
                                FALSE, entry.th32ProcessID);
            *child = entry.th32ProcessID;
        }
    }
    CloseHandle(snapshot);
    return found;
}

// Bytes held by the files in `dir` and below (a copy in progress may write
// under a temporary name, or into a subdirectory of its own).
unsigned long long BytesUnder(const wchar_t* dir, int depth)
{
    wchar_t pattern[MAX_PATH];
    if (_snwprintf(pattern, MAX_PATH, L"%s\\*", dir) >= MAX_PATH)
        return 0;
    pattern[MAX_PATH - 1] = L'\0';
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    unsigned long long total = 0;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (depth > 0 && lstrcmpW(found.cFileName, L".") != 0 &&
                lstrcmpW(found.cFileName, L"..") != 0) {
                wchar_t sub[MAX_PATH];
                if (_snwprintf(sub, MAX_PATH, L"%s\\%s", dir, found.cFileName) < MAX_PATH)
                    total += BytesUnder(sub, depth - 1);
            }
        } else {
            total += ((unsigned long long)found.nFileSizeHigh << 32) | found.nFileSizeLow;
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return total;
}

// [Kill]: ends the setup once the watched directory has grown enough; true
// when it did.
bool KillWhenDue(HANDLE setup)
{
    if (g_scenario.killWatch[0] == '\0')
        return false;
    wchar_t watch[MAX_PATH];
    ToWide(g_scenario.killWatch, watch, MAX_PATH);
    unsigned long long bytes = BytesUnder(watch, 3);
    if (bytes < g_scenario.killBytes)
        return false;
    TerminateProcess(setup, 92);
    WaitForSingleObject(setup, 5000);
    char text[kPath + 64];
    _snprintf(text, sizeof text, "the setup was ended while %s held %I64u bytes",
              g_scenario.killWatch, bytes);
    text[sizeof text - 1] = '\0';
    Note("killed", "", text, "TerminateProcess");
    return true;
}

// [Hold]: the file opened as a running program holds it, with no sharing;
// INVALID_HANDLE_VALUE when there is none to hold (or it can't be).
HANDLE HoldFile()
{
    if (g_scenario.holdFile[0] == '\0')
        return INVALID_HANDLE_VALUE;
    wchar_t wide[MAX_PATH];
    ToWide(g_scenario.holdFile, wide, MAX_PATH);
    HANDLE held = CreateFileW(wide, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (held == INVALID_HANDLE_VALUE)
        Note("hold-failed", "", g_scenario.holdFile, "");
    return held;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || !ReadScenario(argv[1])) {
        fprintf(stderr, "usage: setupdriver SCENARIO.ini (with [Setup] Installer=...)\n");
        return 2;
    }
    if (g_scenario.transcript[0] != '\0')
        g_transcript = OpenFile(g_scenario.transcript, L"w");
    if (g_scenario.screenshots[0] != '\0') {
        wchar_t shots[MAX_PATH];
        ToWide(g_scenario.screenshots, shots, MAX_PATH);
        CreateDirectoryW(shots, NULL);
    }

    HANDLE held = HoldFile();
    PROCESS_INFORMATION process;
    if (!StartSetup(&process)) {
        fprintf(stderr, "setupdriver: can't start %s\n", g_scenario.installer);
        return 2;
    }
    CloseHandle(process.hThread);
    HANDLE setup = process.hProcess;
    g_setupProcess = process.dwProcessId;
    bool followChild = g_scenario.followChild;

    DWORD deadline = GetTickCount() + (DWORD)g_scenario.timeoutSeconds * 1000;
    DWORD exitCode = 90;
    // Watching for the moment to end the setup needs a short beat.
    DWORD beat = g_scenario.killWatch[0] != '\0' ? 5 : 100;
    for (;;) {
        if (WaitForSingleObject(setup, beat) == WAIT_OBJECT_0) {
            GetExitCodeProcess(setup, &exitCode);
            DWORD child = 0;
            HANDLE next = followChild ? ChildOf(g_setupProcess, &child) : NULL;
            if (next == NULL)
                break;
            // The uninstaller's copy runs on: its end is the uninstallation's.
            followChild = false;
            CloseHandle(setup);
            setup = next;
            g_setupProcess = child;
            continue;
        }
        if (!g_scenario.interactive && (int)(GetTickCount() - deadline) > 0) {
            Note("timeout", "", "the setup did not finish in time", "stopped");
            EnumWindows(RecordStuckWindow, 0);
            TerminateProcess(setup, 90);
            WaitForSingleObject(setup, 5000);
            if (g_second.started && !g_second.ended)
                TerminateProcess(g_second.process.hProcess, 90);
            exitCode = 90;
            break;
        }
        if (KillWhenDue(setup)) {
            exitCode = 92;
            break;
        }
        EnumWindows(VisitWindow, 0);
        if (g_second.started)
            SecondSetupDone();
    }
    char code[16];
    _snprintf(code, sizeof code, "%lu", exitCode);
    code[sizeof code - 1] = '\0';
    Note("exit", "", code, "");
    CloseHandle(setup);
    if (held != INVALID_HANDLE_VALUE)
        CloseHandle(held);
    if (g_transcript != NULL)
        fclose(g_transcript);
    if (exitCode == 0 && g_unanswered > 0)
        return 91;
    return (int)exitCode;
}
