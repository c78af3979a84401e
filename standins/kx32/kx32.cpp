// Stand-in for the product's repository library "kx32.dll": starts for a
// database engine while a TKUSESSION object is alive, and keeps a project
// database of fixed-size project records.
//
// Project database: the file "project.tkw" in the directory passed to
// KXOpenProjectFile (the product's own project list: one of its data files,
// so it moves with them to a new System Data Path), a plain sequence of
// 576-byte records (no header):
//
//     offset  size  field
//          0    41  project name, NUL-terminated (the key; compared
//                   case-insensitively)
//         41   204  description, NUL-terminated
//        245   260  project directory, NUL-terminated
//        505    16  version, NUL-terminated
//        521    31  reserved, zero
//        552    13  checked out by (a user name; empty = not checked out)
//        565     1  open state: '0' = not open, '1' = open
//        566    10  reserved, zero
//
// Project info file: "project.inf" in the project directory, an INI file
// with the section [Project] and the keys Name, Description and Version.
// KXReadProjectInfoFile fills a record from it (Name must not be empty).
//
// Entry points (WINAPI, exported under their decorated names by kx32.def):
//     KXInit(engine, callback)       1 when a session is alive, the engine
//                                    is "Btrieve///////" and the callback
//                                    answers 1; the database calls below
//                                    work only after that and until KXStop
//     KXOpenProjectFile(directory)   handle, or null when not started or the
//                                    directory does not exist; creates an
//                                    empty project.tkw when there is none
//     KXProjectRecOp(h, 110, rec)    find by name: 1 and the stored record
//                                    copied into rec, or 0
//     KXProjectRecOp(h, 160, rec)    rewrite the stored record of rec's name
//     KXProjectRecOp(h, 170, rec)    add rec (0 when the name is taken)
//     KXReadProjectInfoFile(rec)     fill rec from the info file in rec's
//                                    project directory; 0 when it is missing
//     KXCloseProjectFile(h)          1, or 0 for a null or unknown handle
//     KXStop()                       ends the session use, closes open files
//
// Trace lines (see ../common/standin_trace.h):
//     kx32 DllMain PROCESS_ATTACH
//     kx32 KXInit "Btrieve///////" callback=1 -> 1
//     kx32 KXInit "Btrieve///////" no session -> 0
//     kx32 KXOpenProjectFile "D:\DATA\" -> handle
//     kx32 KXOpenProjectFile "D:\MISSING\" -> null
//     kx32 KXProjectRecOp 110 "LIB" -> 1
//     kx32 KXProjectRecOp 160 "LIB" "C:\APP\DATA\LIB\" -> 1
//     kx32 KXProjectRecOp 170 "TEST" "C:\APP\DATA\TEST\" -> 1
//     kx32 KXReadProjectInfoFile "C:\APP\DATA\TEST\" -> 1
//     kx32 KXCloseProjectFile handle -> 1
//     kx32 KXCloseProjectFile null -> 0
//     kx32 KXStop
//     kx32 DllMain PROCESS_DETACH
#include "standin_trace.h"

const int kRecordSize = 576;
const int kNameOffset = 0, kNameSize = 41;
const int kDescriptionOffset = 41, kDescriptionSize = 204;
const int kDirectoryOffset = 245, kDirectorySize = 260;
const int kVersionOffset = 505, kVersionSize = 16;
const int kCheckedOutOffset = 552;
const int kOpenStateOffset = 565;

const int kFind = 110;
const int kRewrite = 160;
const int kAdd = 170;

static const char kDatabaseName[] = "project.tkw";
static const char kInfoFileName[] = "project.inf";
static const char kEngine[] = "Btrieve///////";

struct KXPROJREC;
typedef int(WINAPI* KXCallback)();
typedef LONG(WINAPI* LiveSessionsProc)();

static bool g_started = false;

// The project files open at the moment; a handle is one of these.
const int kMaxOpenFiles = 8;
static HANDLE g_openFiles[kMaxOpenFiles];

static int FindOpenFile(void* handle)
{
    for (int i = 0; handle != NULL && i < kMaxOpenFiles; ++i)
        if (g_openFiles[i] == (HANDLE)handle)
            return i;
    return -1;
}

static int FreeSlot()
{
    for (int i = 0; i < kMaxOpenFiles; ++i)
        if (g_openFiles[i] == NULL)
            return i;
    return -1;
}

static void CloseOpenFiles()
{
    for (int i = 0; i < kMaxOpenFiles; ++i) {
        if (g_openFiles[i] != NULL)
            CloseHandle(g_openFiles[i]);
        g_openFiles[i] = NULL;
    }
}

// A session exists when the utility library is loaded and counts one.
static bool SessionAlive()
{
    HMODULE utility = GetModuleHandleA("tkutil32.dll");
    if (utility == NULL)
        return false;
    LiveSessionsProc live = (LiveSessionsProc)(void*)GetProcAddress(utility, "TKULiveSessions");
    return live != NULL && live() > 0;
}

// dir, a backslash unless it ends in one, name; false when too long.
static bool JoinName(char* out, const char* dir, const char* name)
{
    if (lstrlenA(dir) + 1 + lstrlenA(name) >= MAX_PATH)
        return false;
    // The last character, walking whole double-byte characters.
    const char* last = NULL;
    for (const char* p = dir; *p; p = CharNextA(p))
        last = p;
    lstrcpyA(out, dir);
    if (last == NULL || *last != '\\' || CharNextA(last) != last + 1)
        lstrcatA(out, "\\");
    lstrcatA(out, name);
    return true;
}

static bool IsDirectory(const char* path)
{
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

static bool IsFile(const char* path)
{
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

extern "C" int WINAPI KXInit(char* engine, KXCallback callback)
{
    char text[64];
    StandinField(text, sizeof text, engine != NULL ? engine : "", 63);
    if (!SessionAlive()) {
        StandinTrace("kx32 KXInit \"%s\" no session -> 0", text);
        return 0;
    }
    if (engine == NULL || lstrcmpA(engine, kEngine) != 0) {
        StandinTrace("kx32 KXInit \"%s\" unknown engine -> 0", text);
        return 0;
    }
    if (callback == NULL) {
        StandinTrace("kx32 KXInit \"%s\" no callback -> 0", text);
        return 0;
    }
    int answer = callback();
    g_started = answer == 1;
    StandinTrace("kx32 KXInit \"%s\" callback=%d -> %d", text, answer, g_started ? 1 : 0);
    return g_started ? 1 : 0;
}

extern "C" void* WINAPI KXOpenProjectFile(const char* directory)
{
    char dir[MAX_PATH];
    StandinField(dir, sizeof dir, directory != NULL ? directory : "", MAX_PATH);
    char database[MAX_PATH];
    int slot = FreeSlot();
    HANDLE file = INVALID_HANDLE_VALUE;
    if (g_started && slot >= 0 && directory != NULL && IsDirectory(directory) &&
        JoinName(database, directory, kDatabaseName))
        file = CreateFileA(database, GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        StandinTrace("kx32 KXOpenProjectFile \"%s\" -> null%s", dir,
                     g_started ? "" : " (not started)");
        return NULL;
    }
    g_openFiles[slot] = file;
    StandinTrace("kx32 KXOpenProjectFile \"%s\" -> handle", dir);
    return file;
}

extern "C" int WINAPI KXCloseProjectFile(void* handle)
{
    int slot = FindOpenFile(handle);
    if (slot < 0) {
        StandinTrace("kx32 KXCloseProjectFile %s -> 0", handle == NULL ? "null" : "unknown");
        return 0;
    }
    CloseHandle(g_openFiles[slot]);
    g_openFiles[slot] = NULL;
    StandinTrace("kx32 KXCloseProjectFile handle -> 1");
    return 1;
}

static bool ReadRecord(HANDLE file, int index, char* record)
{
    DWORD read = 0;
    return SetFilePointer(file, index * kRecordSize, NULL, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
           ReadFile(file, record, kRecordSize, &read, NULL) && read == (DWORD)kRecordSize;
}

static bool WriteRecord(HANDLE file, int index, const char* record)
{
    DWORD written = 0;
    return SetFilePointer(file, index * kRecordSize, NULL, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
           WriteFile(file, record, kRecordSize, &written, NULL) && written == (DWORD)kRecordSize;
}

static bool SameName(const char* a, const char* b)
{
    char left[kNameSize + 1];
    char right[kNameSize + 1];
    StandinField(left, sizeof left, a, kNameSize);
    StandinField(right, sizeof right, b, kNameSize);
    return lstrcmpiA(left, right) == 0;
}

// Index of the stored record named like `record`, or -1; `found` receives it.
static int FindRecord(HANDLE file, const char* record, char* found)
{
    for (int index = 0; ReadRecord(file, index, found); ++index)
        if (SameName(found, record + kNameOffset))
            return index;
    return -1;
}

static int RecordCount(HANDLE file)
{
    DWORD size = GetFileSize(file, NULL);
    return size == INVALID_FILE_SIZE ? 0 : (int)(size / kRecordSize);
}

static int RecordOperation(HANDLE file, int code, char* record)
{
    char stored[kRecordSize];
    int index = FindRecord(file, record, stored);
    switch (code) {
    case kFind:
        if (index < 0)
            return 0;
        CopyMemory(record, stored, kRecordSize);
        return 1;
    case kRewrite:
        return index >= 0 && WriteRecord(file, index, record) ? 1 : 0;
    case kAdd:
        return index < 0 && WriteRecord(file, RecordCount(file), record) ? 1 : 0;
    default:
        return 0;
    }
}

extern "C" int WINAPI KXProjectRecOp(void* handle, int code, KXPROJREC* projectRecord)
{
    char* record = (char*)projectRecord;
    char name[kNameSize + 1] = "";
    char dir[kDirectorySize + 1] = "";
    if (record != NULL) {
        StandinField(name, sizeof name, record + kNameOffset, kNameSize);
        StandinField(dir, sizeof dir, record + kDirectoryOffset, kDirectorySize);
    }
    int slot = FindOpenFile(handle);
    int result = slot >= 0 && record != NULL ? RecordOperation(g_openFiles[slot], code, record) : 0;
    if (code == kFind)
        StandinTrace("kx32 KXProjectRecOp %d \"%s\" -> %d", code, name, result);
    else
        StandinTrace("kx32 KXProjectRecOp %d \"%s\" \"%s\" -> %d", code, name, dir, result);
    return result;
}

static void ReadInfoValue(const char* info, const char* key, char* field, int size)
{
    GetPrivateProfileStringA("Project", key, "", field, size, info);
}

extern "C" int WINAPI KXReadProjectInfoFile(KXPROJREC* projectRecord)
{
    char* record = (char*)projectRecord;
    char dir[kDirectorySize + 1] = "";
    if (record != NULL)
        StandinField(dir, sizeof dir, record + kDirectoryOffset, kDirectorySize);
    char info[MAX_PATH];
    char name[kNameSize];
    int result = 0;
    if (record != NULL && JoinName(info, dir, kInfoFileName) && IsFile(info)) {
        ReadInfoValue(info, "Name", name, sizeof name);
        if (name[0] != '\0') {
            ZeroMemory(record, kRecordSize);
            lstrcpyA(record + kNameOffset, name);
            lstrcpyA(record + kDirectoryOffset, dir);
            ReadInfoValue(info, "Description", record + kDescriptionOffset, kDescriptionSize);
            ReadInfoValue(info, "Version", record + kVersionOffset, kVersionSize);
            record[kOpenStateOffset] = '0';
            result = 1;
        }
    }
    StandinTrace("kx32 KXReadProjectInfoFile \"%s\" -> %d", dir, result);
    return result;
}

extern "C" void WINAPI KXStop()
{
    StandinTrace("kx32 KXStop");
    g_started = false;
    CloseOpenFiles();
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    const char* name = StandinReason(reason);
    if (name != NULL)
        StandinTrace("kx32 DllMain %s", name);
    return TRUE;
}
