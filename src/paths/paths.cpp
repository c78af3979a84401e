#include "paths/paths.h"

#include "module/setup_log.h"
#include "module/setup_session.h"
#include "paths/path_checks.h"

const char kSettingsFileName[] = "TKW.INI";
const char kSettingsSection[] = "TKWin";
const char kSystemDataPathKey[] = "System Data Path";
const char kParkingFolderName[] = "~INST32 parked data";

static const char kHandOffFileName[] = "installr.tmp";

bool WINAPI CopyString(char* dst, int size, const char* src)
{
    int length = lstrlenA(src);
    if (length >= size)
        return false;
    CopyMemory(dst, src, length + 1);
    return true;
}

bool WINAPI AppendString(char* dst, int size, const char* tail)
{
    int length = lstrlenA(dst);
    if (length >= size)
        return false;
    return CopyString(dst + length, size - length, tail);
}

bool WINAPI ConcatStrings(char* dst, int size, const char* first, const char* second,
                          const char* third)
{
    return CopyString(dst, size, first) && AppendString(dst, size, second) &&
           AppendString(dst, size, third);
}

bool WINAPI JoinPath(char* dst, int size, const char* dir, const char* name)
{
    int dirLength = lstrlenA(dir);
    bool separator = !EndsWithSeparator(dir);
    if (dirLength + (separator ? 1 : 0) + lstrlenA(name) >= size)
        return false;
    CopyMemory(dst, dir, dirLength);
    char* end = dst + dirLength;
    if (separator)
        *end++ = '\\';
    CopyMemory(end, name, lstrlenA(name) + 1);
    return true;
}

bool WINAPI JoinPaths(const char* fromDir, const char* toDir, const char* name, char* from,
                      char* to)
{
    return JoinPath(from, kPathSize, fromDir, name) && JoinPath(to, kPathSize, toDir, name);
}

// Finds the start of the last character and of the one before it, walking
// forward so that double-byte characters are stepped over whole.
static void FindLastCharacters(const char* s, const char** last, const char** beforeLast)
{
    *last = NULL;
    *beforeLast = NULL;
    for (const char* p = s; *p; p = CharNextA(p)) {
        *beforeLast = *last;
        *last = p;
    }
}

// A character that is one byte and equal to `c` (a trail byte never is).
static bool IsSingleByte(const char* character, char c)
{
    return character != NULL && *character == c && CharNextA(character) == character + 1;
}

bool WINAPI EndsWithSeparator(const char* s)
{
    const char* last;
    const char* beforeLast;
    FindLastCharacters(s, &last, &beforeLast);
    return IsSingleByte(last, '\\');
}

char* WINAPI LastSeparator(char* path)
{
    char* separator = NULL;
    for (char* p = path; *p; p = CharNextA(p))
        if (IsSingleByte(p, '\\'))
            separator = p;
    return separator;
}

void WINAPI TrimTrailingSeparator(char* dir)
{
    const char* last;
    const char* beforeLast;
    FindLastCharacters(dir, &last, &beforeLast);
    if (!IsSingleByte(last, '\\') && !IsSingleByte(last, '>'))
        return;
    if (IsSingleByte(beforeLast, ':'))
        return;  // a drive root keeps its backslash
    char* lastSeparator = LastSeparator(dir);
    // "<ROOT>" alone has no backslash to cut at: leave it whole.
    if (lastSeparator != NULL)
        *lastSeparator = '\0';
}

bool WINAPI EnsureTrailingSeparator(char* dir, int size)
{
    if (EndsWithSeparator(dir))
        return true;
    return AppendString(dir, size, "\\");
}

bool WINAPI WindowsDirectory(char* out)
{
    UINT length = GetWindowsDirectoryA(out, kPathSize);
    return length != 0 && length < (UINT)kPathSize;
}

bool WINAPI PathExists(const char* path)
{
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

bool WINAPI IsRegularFile(const char* path)
{
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool WINAPI FileIdentity(const char* path, BY_HANDLE_FILE_INFORMATION* identity)
{
    // No access asked and every sharing mode allowed: a file in use by
    // someone else can still be identified. Backup semantics open a
    // directory as well as a file.
    HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              NULL, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool known = GetFileInformationByHandle(file, identity) != FALSE;
    CloseHandle(file);
    return known;
}

bool WINAPI SameIdentity(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b)
{
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

bool WINAPI IsSameFile(const char* a, const char* b)
{
    BY_HANDLE_FILE_INFORMATION first;
    BY_HANDLE_FILE_INFORMATION second;
    return FileIdentity(a, &first) && FileIdentity(b, &second) && SameIdentity(first, second);
}

// out (kPathSize bytes) = the full path of `dir` without a trailing
// backslash (a drive root keeps its one); false when it can't be formed.
static bool FullDirectoryPath(const char* dir, char* out)
{
    DWORD length = GetFullPathNameA(dir, kPathSize, out, NULL);
    if (length == 0 || length >= (DWORD)kPathSize)
        return false;
    TrimTrailingSeparator(out);
    return true;
}

bool WINAPI SameDirectory(const char* a, const char* b)
{
    BY_HANDLE_FILE_INFORMATION first;
    BY_HANDLE_FILE_INFORMATION second;
    bool firstKnown = FileIdentity(a, &first);
    bool secondKnown = FileIdentity(b, &second);
    if (firstKnown && secondKnown)
        return SameIdentity(first, second);
    if (firstKnown != secondKnown)
        return false;  // one exists, the other does not
    char fullA[kPathSize];
    char fullB[kPathSize];
    if (!FullDirectoryPath(a, fullA) || !FullDirectoryPath(b, fullB))
        return lstrcmpiA(a, b) == 0;
    return lstrcmpiA(fullA, fullB) == 0;
}

// dir, "\\", "TKW.INI" joined without looking at dir's own trailing
// backslash (a doubled one is harmless to the platform).
static bool SettingsFilePath(const char* dir, char* out)
{
    return ConcatStrings(out, kPathSize, dir, "\\", kSettingsFileName);
}

bool WINAPI HasSettingsFile(const char* dir)
{
    if (lstrlenA(dir) <= 2)
        return false;
    char ini[kPathSize];
    return SettingsFilePath(dir, ini) && IsRegularFile(ini);
}

bool WINAPI RecordedSystemDataPath(const char* dir, char* out)
{
    if (!CopyString(out, kPathSize, dir)) {
        out[0] = '\0';
        return true;
    }
    if (!HasSettingsFile(dir))
        return true;
    char ini[kPathSize];
    SettingsFilePath(dir, ini);
    // One byte more than a value may have, so that a value the profile
    // functions had to cut is recognised instead of being used as a path.
    char value[kProfileValueSize + 1];
    DWORD length = GetPrivateProfileStringA(kSettingsSection, kSystemDataPathKey, "", value,
                                            sizeof value, ini);
    // No value, or an empty one: no System Data Path was recorded there.
    if (length == 0 || lstrcmpiA(value, dir) == 0)
        return true;
    CopyString(out, kPathSize, value);
    // Longer than a recorded path may be, relative, without a drive, or one
    // no name can be made of, or naming a file: not a place a step may take
    // for the data's. (A directory that is missing now, a network drive not
    // connected, stays recorded.)
    return length <= (DWORD)(kProfileValueSize - 1) && IsRecordablePath(value, true) &&
           !(PathExists(value) && !IsExistingDirectory(value));
}

bool WINAPI HandOffFilePath(char* out)
{
    char temp[kPathSize];
    DWORD length = GetTempPathA(sizeof temp, temp);
    if (length == 0 || length >= sizeof temp)
        return false;
    // The temporary path already ends in a backslash; the doubled one that
    // the plain join gives is what earlier releases wrote, and is accepted.
    return ConcatStrings(out, kPathSize, temp, "\\", kHandOffFileName);
}

static bool s_handOffFailed;

int WINAPI WriteHandOff(const char* path)
{
    char handOff[kPathSize];
    s_handOffFailed = true;
    if (!HandOffFilePath(handOff))
        return 0;
    if (path[0] == '\0') {
        // No choice to carry: none may be found there either.
        DeleteFileA(handOff);
        s_handOffFailed = false;
        return 0;
    }
    HANDLE file = CreateFileA(handOff, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    // Text-mode lines: the path, then the installation, each with CR LF,
    // each up to a path's 255 characters, and the terminator wsprintfA adds.
    const char* installDir = g_callInstallDir;
    char text[2 * (kPathSize + 1) + 1];
    DWORD length = wsprintfA(text, installDir != NULL ? "%s\r\n%s\r\n" : "%s\r\n", path,
                             installDir);
    DWORD written;
    bool whole = WriteFile(file, text, length, &written, NULL) && written == length;
    s_handOffFailed = !CloseHandle(file) || !whole;
    return !s_handOffFailed;
}

bool WINAPI HandOffFailed()
{
    return s_handOffFailed;
}

// line (kPathSize bytes) = the first line of `data`, `size` bytes read from
// a file that may go on beyond them (`complete` is false then), as a
// text-mode read sees it: LF or CR LF ends it. Returns the length taken
// with its line end, or 0 when there is no such line: longer than a path,
// cut off, or holding a NUL.
static DWORD TakeLine(const char* data, DWORD size, bool complete, char* line)
{
    DWORD end = 0;
    while (end < size && data[end] != '\n')
        ++end;
    if (end == size && !complete)
        return 0;  // no line end within what a path's line may take
    DWORD length = end;
    if (end < size && length > 0 && data[length - 1] == '\r')
        --length;
    if (length >= (DWORD)kPathSize)
        return 0;
    for (DWORD i = 0; i < length; ++i) {
        if (data[i] == '\0')
            return 0;
        line[i] = data[i];
    }
    line[length] = '\0';
    return end < size ? end + 1 : end;
}

// line and owner (kPathSize bytes each) = the hand-off file's first line,
// a path the dialog could have recorded, and its second, the installation
// it was chosen for ("" when there is none). False when there is no such
// first line: whatever else the file holds then counts for nothing.
static bool ReadHandOffLines(char* line, char* owner)
{
    char handOff[kPathSize];
    if (!HandOffFilePath(handOff))
        return false;
    HANDLE file = CreateFileA(handOff, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    // Two lines of a path's length with their CR LF, and one byte more to
    // see whether the file ends there.
    char data[2 * (kPathSize + 1) + 1];
    DWORD size = 0;
    BOOL read = ReadFile(file, data, sizeof data, &size, NULL);
    CloseHandle(file);
    bool complete = size < sizeof data;
    DWORD first = read ? TakeLine(data, size, complete, line) : 0;
    if (first == 0 || !IsRecordablePath(line))
        return false;
    if (!TakeLine(data + first, size - first, complete, owner))
        owner[0] = '\0';
    return true;
}

int WINAPI ReadHandOff()
{
    // This setup's choice never reached the file: whatever it holds is not
    // this setup's.
    if (UnrecordedChoice())
        return 0;
    // A choice made for another installation (a setup abandoned there) is
    // none, and so is one the file does not say the installation of.
    const char* installDir = g_callInstallDir;
    char line[kPathSize];
    char owner[kPathSize];
    if (!ReadHandOffLines(line, owner) ||
        (installDir != NULL && (owner[0] == '\0' || !SameDirectory(owner, installDir))))
        return 0;
    CopyString(g_pathBuffer, kPathSize, line);
    return 1;
}

bool WINAPI HandOffInstallation(char* out)
{
    char line[kPathSize];
    return ReadHandOffLines(line, out) && out[0] != '\0';
}

void WINAPI DeleteHandOff()
{
    char handOff[kPathSize];
    if (HandOffFilePath(handOff))
        DeleteFileA(handOff);
}

void WINAPI TakeChoice(const char* installDir)
{
    char recorded[kPathSize];
    bool usable = RecordedSystemDataPath(installDir, recorded);
    if (usable && ReadHandOff())
        return;
    // No choice: the recorded one stands, as recorded (a hand-off file that
    // is not this one's choice reads as none in every later step too). One
    // no step can use stands for none: not even a choice made is taken.
    LogLine("System Data Path kept: %s", recorded);
    if (!usable) {
        g_stepFailed = true;
        recorded[0] = '\0';
        DeleteHandOff();
    }
    CopyString(g_pathBuffer, kPathSize, recorded);
}
