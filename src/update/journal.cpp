// The journal of a data-set move, which lets a move killed half-way be
// completed or taken back by the next setup of the installation.
//
// It lives in a folder of the library's own in the installation directory,
// where only the installation's owner can write, never in a System Data
// Path that others may share: its first two lines name the move's source
// and destination, and whoever could plant them could otherwise have a
// setup delete files anywhere. Every other line is the bare name of a data
// file, checked against the data set when read: a path, a "..", a name
// outside the set is ignored and logged. Whatever it says, a file is only
// ever deleted by DropDuplicate, while its bytes are where TKW.INI names.
#include "module/data_set.h"
#include "module/setup_log.h"
#include "paths/path_checks.h"
#include "paths/paths.h"
#include "transfer/transfer.h"
#include "update/update.h"

static const char kMoveFolderName[] = "~INST32 move";
static const char kJournalName[] = "~j";
// What is not settled: a line that names no data file, or a journal whose
// directories TKW.INI does not name (left alone, for the log).
static const char kIgnored[] = "%s ignored";

// The move in progress: its journal, open for writing (null or
// INVALID_HANDLE_VALUE when none: every call on it then fails), and the
// installation it belongs to.
static HANDLE s_journal;
static char s_installDir[kPathSize];

// A line's name as a journal may hold it: a bare name of the data set, never
// a path, a stream or the installation's own TKW.INI.
static bool IsJournalName(const char* name)
{
    return LastSeparator((char*)name) == NULL && !HasForbiddenCharacter(name) &&
           lstrcmpiA(name, kSettingsFileName) != 0 && IsDataSetName(name);
}
// out (MAX_PATH bytes) = the journal's path; with `create` its folder is
// made when there is none.
static bool JournalPath(const char* installDir, bool create, char* out)
{
    char folder[kPathSize];
    return OwnFolder(installDir, kMoveFolderName, create, folder) &&
           JoinPath(out, MAX_PATH, folder, kJournalName);
}

// Not flushed name by name: that would double the cost of a move of many
// small files. A line lost to a power cut leaves at worst a copy in the
// destination, which no later move takes for the person's file (a
// differing one is put aside). One write for each line.
bool WINAPI NoteMovingFile(const char* text, char prefix)
{
    char line[kPathSize + 2];
    line[0] = prefix;
    char* start = line + (prefix != '\0');
    if (!CopyString(start, kPathSize, text))
        return false;
    DWORD length = lstrlenA(line);
    line[length++] = '\n';
    DWORD written;
    return WriteFile(s_journal, line, length, &written, NULL) && written == length;
}

// The journal as read back, a part at a time: a move of many thousands of
// files writes more than one part.
static char s_lines[64 * 1024];
static char* s_start;  // where the next part goes
static char* s_end;

// The next whole line of the journal `file` from `cursor` on, as a string;
// null when no line end follows (a line cut short names nothing). When the
// part read holds no more whole lines, what is left of it moves to
// s_start and the journal fills the rest of the buffer.
static char* NextLine(HANDLE file, char** cursor)
{
    for (;;) {
        for (char* p = *cursor; p < s_end; ++p) {
            if (*p == '\n') {
                *p = '\0';
                char* line = *cursor;
                *cursor = p + 1;
                return line;
            }
        }
        DWORD left = (DWORD)(s_end - *cursor);
        DWORD got = 0;
        MoveMemory(s_start, *cursor, left);
        *cursor = s_start;
        s_end = s_start + left;
        if (!ReadFile(file, s_end, (DWORD)(s_lines + sizeof s_lines - s_end), &got, NULL) ||
            got == 0)
            return NULL;
        s_end += got;
    }
}

static bool Forward(const char* installDir, const char* src, const char* dst,
                    Settlement settlement, bool* forward)
{
    *forward = settlement == kComplete;
    if (settlement != kAsRecorded)
        return true;
    char recorded[kPathSize];
    RecordedSystemDataPath(installDir, recorded);
    *forward = SameDirectory(recorded, dst);
    return *forward || SameDirectory(recorded, src);
}

// Settles every file the journal of `installDir`'s move lists, then
// deletes it, unless a duplicate could not be deleted: the next setup tries
// again.
void WINAPI SettleUnfinishedMove(const char* installDir, Settlement settlement)
{
    char journal[MAX_PATH];
    if (!JournalPath(installDir, false, journal))
        return;
    HANDLE file = CreateFileA(journal, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return;
    // The two directories stay at the start of the buffer; the next parts
    // of the journal fill what follows them.
    char* cursor = s_lines;
    s_start = s_end = s_lines;
    char* src = NextLine(file, &cursor);
    char* dst = NextLine(file, &cursor);
    s_start = cursor;
    bool settled = true;
    bool forward;
    // A journal without its two directories (found zero-filled after a
    // power cut) lists nothing to settle: what a move copied under it stays.
    if (dst != NULL && !SameDirectory(src, dst)) {
        if (!Forward(installDir, src, dst, settlement, &forward)) {
            CloseHandle(file);
            return;  // left alone: TKW.INI names neither directory
        }
        // Completed, a source goes while the destination holds its bytes;
        // taken back, a copy in the destination goes while its source holds
        // them.
        if (!forward) {
            char* keeper = src;
            src = dst;
            dst = keeper;
        }
        for (char* name; (name = NextLine(file, &cursor)) != NULL;) {
            // This run's own copies are known by their time stamps; any
            // other file (a killed run's, the destination's own) is
            // compared byte for byte.
            bool made = name[0] == kMadeMark;
            char from[kPathSize];
            char to[kPathSize];
            if (!IsJournalName(name + made) || !JoinPaths(src, dst, name + made, from, to)) {
                LogLine(kIgnored, name);
                continue;
            }
            if (DropDuplicate(from, to, made && settlement != kAsRecorded) == kDropFailed)
                settled = false;
        }
    }
    CloseHandle(file);
    if (!settled)
        return;
    DeleteFileA(journal);
    *LastSeparator(journal) = '\0';
    RemoveOwnFolder(journal);
}

bool WINAPI BeginMove(const char* installDir, const char* src, const char* dst)
{
    char journal[MAX_PATH];
    // (A killed run's journal was settled at the start of this call.)
    lstrcpyA(s_installDir, installDir);  // an installation directory: it fits
    if (!JournalPath(installDir, true, journal))
        return false;
    s_journal = CreateFileA(journal, GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, NULL);
    return NoteMovingFile(src) && NoteMovingFile(dst);
}

bool WINAPI SealMove()
{
    return FlushFileBuffers(s_journal) != FALSE;
}

void WINAPI EndMove(bool completed)
{
    CloseHandle(s_journal);  // none: INVALID_HANDLE_VALUE or null, which fail alike
    s_journal = NULL;
    SettleUnfinishedMove(s_installDir, completed ? kComplete : kTakeBack);
}
