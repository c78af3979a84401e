// The file transfer: a temporary copy, checked and flushed, renamed into
// place. See transfer.h for what it promises.
#include "transfer/transfer.h"

#include "module/module_state.h"
#include "module/setup_log.h"
#include "paths/paths.h"

// The temporary folder inside a destination directory, and the one file in
// it. Both names are short: a destination of 255 characters still leaves
// room for them within the platform's 259-character path limit, and they
// match no data-file name or pattern.
static const char kStagingFolder[] = "~i32";
static const char kStagingFile[] = "~t";
const int kStagingPathSize = MAX_PATH;

// Sources this large are looked for at the destination before they are
// copied; smaller ones are copied first and the rename finds a file that
// is there already. A look-up of a missing name reads the whole directory
// on some file systems, and it is the one look-up per file worth saving.
const DWORD kLookFirstSize = 1024 * 1024;

// One buffer for every transfer: reads and writes of this size go at the
// disk's pace. It lives as long as the module, never on the heap.
const DWORD kBufferSize = 256 * 1024;
static BYTE s_buffer[kBufferSize];

// The staging folder in use ("" when none).
static char s_staging[kStagingPathSize];

// ---------------------------------------------------------------------------
// Contents: plain copy and LZ (SZDD) expansion into an open file.

static bool WriteAll(HANDLE file, const BYTE* data, DWORD size)
{
    DWORD written = 0;
    if (size == 0 || (WriteFile(file, data, size, &written, NULL) && written == size))
        return true;
    // A write cut short reports no error of its own: the disk is full.
    if (written < size && GetLastError() == ERROR_SUCCESS)
        SetLastError(ERROR_DISK_FULL);
    return false;
}

// Writes what was read already (`have` bytes of s_buffer), then the rest.
static bool CopyPlain(HANDLE from, HANDLE to, DWORD have)
{
    for (;;) {
        if (!WriteAll(to, s_buffer, have))
            return false;
        if (!ReadFile(from, s_buffer, kBufferSize, &have, NULL))
            return false;
        if (have == 0)
            return true;
    }
}

static const BYTE kSzddMagic[] = {0x53, 0x5A, 0x44, 0x44, 0x88, 0xF0, 0x27, 0x33};
const DWORD kSzddHeaderSize = 14;  // magic, mode 'A', last name character, length
const int kWindowSize = 4096;
const DWORD kHalfBuffer = kBufferSize / 2;

static bool IsCompressed(DWORD have)
{
    if (have < kSzddHeaderSize)
        return false;
    for (DWORD i = 0; i < sizeof kSzddMagic; ++i)
        if (s_buffer[i] != kSzddMagic[i])
            return false;
    return true;
}

// The expansion's state: input read into the first half of s_buffer,
// output gathered in the second half, the LZSS window beside them. It lives
// on the stack and is handed on: the DLL then needs no relocation for each
// use of a field.
struct Expansion {
    HANDLE from;
    HANDLE to;
    DWORD inPosition;
    DWORD inLength;
    DWORD outLength;
    DWORD total;
    bool failed;
};
static BYTE s_window[kWindowSize];

// The next input byte, or -1 at the end of the stream or on a read error.
static int NextByte(Expansion* lz)
{
    if (lz->inPosition == lz->inLength) {
        DWORD got = 0;
        if (!ReadFile(lz->from, s_buffer, kHalfBuffer, &got, NULL)) {
            lz->failed = true;
            return -1;
        }
        if (got == 0)
            return -1;
        lz->inPosition = 0;
        lz->inLength = got;
    }
    return s_buffer[lz->inPosition++];
}

static void Put(Expansion* lz, BYTE byte)
{
    BYTE* out = s_buffer + kHalfBuffer;
    out[lz->outLength++] = byte;
    ++lz->total;
    if (lz->outLength == kHalfBuffer) {
        if (!WriteAll(lz->to, out, lz->outLength))
            lz->failed = true;
        lz->outLength = 0;
    }
}

// Expands an SZDD stream whose first `have` bytes are in s_buffer. Only a
// stream that ends exactly at the length its header announces counts: a
// cut or damaged one is a failed copy, however much of it decoded.
static bool Expand(HANDLE from, HANDLE to, DWORD have)
{
    // A stream that does not expand as its header says fails with this; a
    // read or write that fails sets its own error.
    SetLastError(ERROR_INVALID_DATA);
    if (s_buffer[8] != 'A')
        return false;  // the only compression mode there is
    DWORD expected = s_buffer[10] | (s_buffer[11] << 8) | (s_buffer[12] << 16) |
                     ((DWORD)s_buffer[13] << 24);
    // The first read may have filled more than the input half: move the
    // stream after the header to the start of the buffer and refill from
    // the file where that read ended.
    DWORD kept = have - kSzddHeaderSize;
    if (kept > kHalfBuffer) {
        SetFilePointer(from, -(LONG)(kept - kHalfBuffer), NULL, FILE_CURRENT);
        kept = kHalfBuffer;
    }
    for (DWORD i = 0; i < kept; ++i)
        s_buffer[i] = s_buffer[kSzddHeaderSize + i];
    Expansion lz = {from, to, 0, kept, 0, 0, false};
    for (int i = 0; i < kWindowSize; ++i)
        s_window[i] = ' ';
    int position = kWindowSize - 16;
    // Each flag byte announces eight items: a set bit a literal byte, a
    // clear one a (position, length) reference into the window.
    for (int flags = NextByte(&lz); flags >= 0 && !lz.failed; flags = NextByte(&lz)) {
        for (int bit = 0; bit < 8 && !lz.failed; ++bit, flags >>= 1) {
            int first = NextByte(&lz);
            if (first < 0)
                break;
            if (flags & 1) {
                s_window[position] = (BYTE)first;
                position = (position + 1) & (kWindowSize - 1);
                Put(&lz, (BYTE)first);
                continue;
            }
            int second = NextByte(&lz);
            if (second < 0)
                return false;  // a reference cut in half
            int source = first | ((second & 0xF0) << 4);
            int length = (second & 0x0F) + 3;
            for (int k = 0; k < length; ++k) {
                BYTE byte = s_window[(source + k) & (kWindowSize - 1)];
                s_window[position] = byte;
                position = (position + 1) & (kWindowSize - 1);
                Put(&lz, byte);
            }
        }
    }
    if (lz.failed || !WriteAll(to, s_buffer + kHalfBuffer, lz.outLength))
        return false;
    return lz.total == expected;
}

// Copies or expands the whole of `from`, whose first `have` bytes are in
// s_buffer, into `to`, keeps the source's time stamp as the platform's own
// copies do, and flushes: true only when every byte reached the file.
static bool CopyContents(HANDLE from, HANDLE to, DWORD have)
{
    bool copied = IsCompressed(have) ? Expand(from, to, have) : CopyPlain(from, to, have);
    if (!copied)
        return false;
    FILETIME written;
    if (GetFileTime(from, NULL, NULL, &written))
        SetFileTime(to, NULL, NULL, &written);
    return FlushFileBuffers(to) != FALSE;
}

// ---------------------------------------------------------------------------
// The staging folder and the rename.

// out = the directory part of `path`, with its trailing backslash.
static bool DirectoryOf(const char* path, char* out, int size)
{
    if (!CopyString(out, size, path))
        return false;
    char* separator = LastSeparator(out);
    if (separator == NULL)
        return false;
    separator[1] = '\0';
    return true;
}

// The library's one name in a staging folder: the temporary file. Nothing
// else in the folder is ever deleted.
static bool StagingName(const char* folder, const char* name, char* out)
{
    return JoinPath(out, kStagingPathSize, folder, name);
}

static void DeleteStagingFile(const char* folder, const char* name)
{
    char path[kStagingPathSize];
    if (StagingName(folder, name, path))
        DeleteFileA(path);
}

// The staging folder in use, and the directory it serves.
static char s_stagingDir[kStagingPathSize];

void WINAPI EndTransfers()
{
    if (s_staging[0] == '\0')
        return;
    DeleteStagingFile(s_staging, kStagingFile);
    RemoveOwnFolder(s_staging);
    s_staging[0] = '\0';
    s_stagingDir[0] = '\0';
}

void WINAPI RemoveTransferLeftovers(const char* dir)
{
    char folder[kStagingPathSize];
    if (OwnFolder(dir, kStagingFolder, false, folder) && lstrcmpiA(folder, s_staging) != 0) {
        DeleteStagingFile(folder, kStagingFile);
        RemoveOwnFolder(folder);
    }
}

// Makes the library's staging folder in `dir` (with its trailing
// backslash) the one in use. Found there already, it is what a killed run
// left behind: its partial temporary file goes first.
static bool OpenStaging(const char* dir)
{
    if (s_staging[0] != '\0' && lstrcmpiA(dir, s_stagingDir) == 0)
        return true;
    EndTransfers();
    char folder[kStagingPathSize];
    if (!OwnFolder(dir, kStagingFolder, true, folder))
        return false;
    DeleteStagingFile(folder, kStagingFile);
    return CopyString(s_staging, sizeof s_staging, folder) &&
           CopyString(s_stagingDir, sizeof s_stagingDir, dir);
}

// Moves by a second name. Within a move on one volume a data file arrives as
// a second name of its source (a hard link): nothing is copied, and the
// bytes stay where they were. Until the move ends, a write through either
// name changes both, so a link is made only where the move drops one of the
// two names at its end: the source's when it completes, the new one when it
// is taken back. Not into or out of the directory whose settings file
// records the move, the installation directory: the host writes its copies
// over the names there between a setup's two calls, and a second name a
// killed run left there would carry that write into the person's data.
typedef BOOL(WINAPI* CreateHardLinkProc)(LPCSTR, LPCSTR, LPSECURITY_ATTRIBUTES);

// The move's link function while links are worth trying (looked up, not
// imported, so that the library loads where the platform has none; null
// after a link the volume refused).
static CreateHardLinkProc s_link;

// Another volume or a file system without links refuses the first link:
// the rest of the move copies.
void WINAPI AllowLinks(bool allowed)
{
    s_link = allowed ? (CreateHardLinkProc)(void*)GetProcAddress(GetModuleHandleA("kernel32.dll"),
                                                                 "CreateHardLinkA")
                     : NULL;
}

// The rename's request: the new name in UTF-16, as the platform takes it.
static struct {
    FILE_RENAME_INFO info;
    WCHAR room[MAX_PATH];
} s_rename;

typedef BOOL(WINAPI* SetInformationProc)(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD);

// The rename through a handle, or null on Windows older than Vista, where the
// temporary file is renamed by name once it is closed. Looked up, not
// imported, so that the library still loads there.
static SetInformationProc HandleRename()
{
    return (SetInformationProc)(void*)GetProcAddress(GetModuleHandleA("kernel32.dll"),
                                                     "SetFileInformationByHandle");
}

// Renames the open temporary file `file` to `dst`. Done through the handle
// that wrote it, the rename looks the new name up once (a rename by name
// looks it up twice and opens the file again); without `replace` it fails
// with ERROR_ALREADY_EXISTS when the name is taken.
static bool RenameInto(SetInformationProc rename, HANDLE file, const char* dst, bool replace)
{
    int length = MultiByteToWideChar(CP_ACP, 0, dst, -1, s_rename.info.FileName, MAX_PATH);
    if (length == 0)
        return false;
    s_rename.info.Flags = 0;
    s_rename.info.ReplaceIfExists = replace;
    s_rename.info.RootDirectory = NULL;
    s_rename.info.FileNameLength = (length - 1) * sizeof(WCHAR);
    return rename(file, FileRenameInfo, &s_rename, sizeof s_rename) != FALSE;
}

// Creates the temporary file for `dst`; `temporary` receives its path.
static HANDLE CreateTemporary(const char* dst, char* temporary)
{
    char dir[kStagingPathSize];
    if (!DirectoryOf(dst, dir, sizeof dir))
        return INVALID_HANDLE_VALUE;
    // The folder in use may have gone since (removed by someone else): it
    // is made once more before the copy counts as failed.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!OpenStaging(dir) || !StagingName(s_staging, kStagingFile, temporary))
            return INVALID_HANDLE_VALUE;
        HANDLE file = CreateFileA(temporary, GENERIC_WRITE | DELETE, 0, NULL, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, NULL);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_PATH_NOT_FOUND)
            return file;
        s_staging[0] = '\0';
    }
    return INVALID_HANDLE_VALUE;
}

// `dst` turned out to exist: only a regular file of its own counts as
// already there. A folder in its place makes the copy a failed one.
static TransferResult ExistingDestination(const char* src, const char* dst)
{
    if (!IsRegularFile(dst))
        return kTransferFailed;
    return IsSameFile(src, dst) ? kTransferSameFile : kTransferPresent;
}

static bool IsMissing(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Opens the source shared for reading only: nobody changes it while it is
// copied, and a source someone is writing is not taken half-written. A file
// being deleted is briefly held by the deletion: it is tried again, so that
// a source on its way out counts as gone rather than as a failed copy.
static HANDLE OpenSource(const char* src, TransferResult* failure)
{
    for (int attempt = 0;; ++attempt) {
        HANDLE from = CreateFileA(src, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                                  FILE_FLAG_SEQUENTIAL_SCAN, NULL);
        DWORD error = GetLastError();
        if (from != INVALID_HANDLE_VALUE || IsMissing(error)) {
            *failure = kTransferSkipped;
            return from;
        }
        *failure = kTransferFailed;
        if (attempt == 3 || (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED))
            return INVALID_HANDLE_VALUE;
        Sleep(10);
    }
}

// The attributes a copy takes over from its source.
const DWORD kKeptAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

// Gives the open source `src`, whose header (`have` bytes) is in s_buffer,
// the second name `dst`. kTransferFailed when it did not: the caller copies.
// A compressed source arrives expanded; a read-only one is copied, as
// neither of two names of a read-only file can go without the attribute
// cleared on both, which a kill in between would leave so.
static TransferResult Link(const char* src, const char* dst, DWORD attributes, DWORD have,
                           DWORD* error)
{
    if (IsCompressed(have) || (attributes & FILE_ATTRIBUTE_READONLY))
        return kTransferFailed;
    if (s_link(dst, src, NULL))
        return kTransferLinked;
    *error = GetLastError();
    if (*error == ERROR_ALREADY_EXISTS || *error == ERROR_FILE_EXISTS)
        return ExistingDestination(src, dst);
    // Another volume, a file system without links: the rest of the move
    // copies, without trying each file again.
    s_link = NULL;
    return kTransferFailed;
}

// TransferFile without its log line; `error` receives the error of the call
// that made it fail.
static TransferResult Transfer(const char* src, const char* dst, bool replace, DWORD* error)
{
    TransferResult failure;
    HANDLE from = OpenSource(src, &failure);
    *error = GetLastError();
    if (from == INVALID_HANDLE_VALUE)
        return failure;
    // A link needs no more of the source than the header that tells a
    // compressed one; a copy goes on from what was read. The attributes by
    // name: asked through the handle, the platform looks up the volume as
    // well, which costs more than the rest of a small file's copy.
    bool linking = !replace && s_link != NULL;
    DWORD attributes = GetFileAttributesA(src);
    DWORD have = 0;
    bool copied = attributes != INVALID_FILE_ATTRIBUTES &&
                  ReadFile(from, s_buffer, linking ? kSzddHeaderSize : kBufferSize, &have, NULL);
    *error = GetLastError();
    DWORD sizeHigh = 0;
    if (copied && linking) {
        TransferResult linked = Link(src, dst, attributes, have, error);
        if (linked != kTransferFailed) {
            CloseHandle(from);
            return linked;
        }
    } else if (copied && !replace &&
               (GetFileSize(from, &sizeHigh) >= kLookFirstSize || sizeHigh != 0) &&
               PathExists(dst)) {
        CloseHandle(from);
        *error = ERROR_ALREADY_EXISTS;
        return ExistingDestination(src, dst);
    }
    if (!copied) {
        CloseHandle(from);
        return kTransferFailed;
    }
    char temporary[kStagingPathSize];
    HANDLE to = CreateTemporary(dst, temporary);
    *error = GetLastError();
    if (to == INVALID_HANDLE_VALUE) {
        CloseHandle(from);
        return kTransferFailed;
    }
    copied = CopyContents(from, to, have);
    *error = GetLastError();
    CloseHandle(from);
    SetInformationProc rename = HandleRename();
    bool renamed = copied && rename != NULL && RenameInto(rename, to, dst, replace);
    if (copied)
        *error = GetLastError();
    // The write is checked again at the close, but once the file carries its
    // final name a late failure can't be undone: the flush came before.
    if (!CloseHandle(to) && !renamed)
        copied = false;
    if (copied && rename == NULL) {
        renamed = MoveFileExA(temporary, dst, replace ? MOVEFILE_REPLACE_EXISTING : 0) != FALSE;
        *error = GetLastError();
    }
    if (renamed) {
        // The source's read-only, hidden, system and archive attributes
        // come along, as with the platform's copy; set under the final name
        // only, since a read-only temporary could not be cleared away.
        // (A new file has the archive attribute alone: that needs no call.)
        DWORD kept = attributes & kKeptAttributes;
        if (kept != FILE_ATTRIBUTE_ARCHIVE)
            SetFileAttributesA(dst, kept);
        return kTransferDone;
    }
    DeleteFileA(temporary);
    if (copied && !replace && (*error == ERROR_ALREADY_EXISTS || *error == ERROR_FILE_EXISTS))
        return ExistingDestination(src, dst);
    return kTransferFailed;
}

// Each outcome as logged (a table of texts, not of pointers to them: the
// DLL then carries no relocation for it).
static const char kOutcomes[][10] = {
    "FAILED", "copied", "one there", "no source", "same file", "linked",
};

TransferResult WINAPI TransferFile(const char* src, const char* dst, bool replace)
{
    DWORD error;
    TransferResult result = Transfer(src, dst, replace, &error);
    LogError(result == kTransferFailed ? error : 0, "%s -> %s: %s", src, dst, kOutcomes[result]);
    return result;
}

// ---------------------------------------------------------------------------
// The one deletion rule.

// Opens a file to compare it, shared for reading only: nobody changes it
// while its bytes are looked at.
static HANDLE OpenToCompare(const char* path)
{
    return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                       FILE_FLAG_SEQUENTIAL_SCAN, NULL);
}

// True when the two open files are one file that keeps another name, or
// two files of the same bytes: each half of the buffer takes one of them.
// `copied`: one is a copy this run made of the other (holding it
// share-read only), which counts while neither has been written since: the
// copy carries its source's time stamp, and a write changes it. (A copy
// expanded from a compressed source differs from it in size and bytes, and
// is its copy all the same.)
static bool HoldSameBytes(HANDLE a, HANDLE b, bool copied)
{
    BY_HANDLE_FILE_INFORMATION first;
    BY_HANDLE_FILE_INFORMATION second;
    if (!GetFileInformationByHandle(a, &first) || !GetFileInformationByHandle(b, &second))
        return false;
    if (SameIdentity(first, second))
        return first.nNumberOfLinks > 1;
    if (copied && ((first.ftLastWriteTime.dwLowDateTime ^ second.ftLastWriteTime.dwLowDateTime) |
                   (first.ftLastWriteTime.dwHighDateTime ^ second.ftLastWriteTime.dwHighDateTime)) ==
                      0)
        return true;
    // Files of two lengths part at the first read that returns less.
    for (;;) {
        DWORD gotA;
        DWORD gotB;
        if (!ReadFile(a, s_buffer, kHalfBuffer, &gotA, NULL) ||
            !ReadFile(b, s_buffer + kHalfBuffer, kHalfBuffer, &gotB, NULL) || gotA != gotB)
            return false;
        if (gotA == 0)
            return true;
        for (DWORD i = 0; i < gotA; ++i)
            if (s_buffer[i] != s_buffer[kHalfBuffer + i])
                return false;
    }
}

int WINAPI CompareFiles(const char* a, const char* b, bool copied)
{
    HANDLE first = OpenToCompare(a);
    if (first == INVALID_HANDLE_VALUE)
        return -1;
    HANDLE second = OpenToCompare(b);
    int equal = second != INVALID_HANDLE_VALUE && HoldSameBytes(first, second, copied);
    CloseHandle(second);  // (a failed open's INVALID_HANDLE_VALUE closes nothing)
    CloseHandle(first);
    return equal;
}

// Deletes a proven duplicate, its read-only flag cleared for that alone. A
// file someone holds (a virus scanner looking at a new copy) stays: the
// caller keeps its journal, and the next setup deletes it.
static bool DeleteDuplicate(const char* path)
{
    if (DeleteFileA(path))
        return true;
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    return DeleteFileA(path) != FALSE;
}

DropResult WINAPI DropDuplicate(const char* victim, const char* keeper, bool copiedThisRun)
{
    // A victim that is not there is gone already: told by the failed open,
    // which saves a look-up of each name in a move of many files.
    int equal = CompareFiles(victim, keeper, copiedThisRun);
    if ((equal < 0 && IsMissing(GetLastError())) || (equal > 0 && DeleteDuplicate(victim)))
        return kDropGone;
    // Not a duplicate, or one that can't be read or deleted.
    LogLine("%s kept", victim);
    return equal == 0 ? kDropKept : kDropFailed;
}
