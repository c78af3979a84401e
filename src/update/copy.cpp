// The one file copy of data files, templates and scripts: through the LZ
// library, so that files shipped compressed arrive expanded.
#include "module/module_state.h"

#include <lzexpand.h>
#include <stdarg.h>

#include "paths/paths.h"
#include "resources/resource_ids.h"
#include "update/update.h"

static const char kInstallCaption[] = "Tarnwick Installation";

int ShowInstallMessage(UINT boxType, const char* message, ...)
{
    char format[kMessageSize];
    if ((UINT_PTR)message < 0x10000) {
        if (LoadStringA(g_module, (UINT)(UINT_PTR)message, format, sizeof format) == 0)
            return 0;
    } else if (!CopyString(format, sizeof format, message)) {
        return 0;
    }
    // Every argument is a path of at most 255 characters and every format
    // is short, so the text fits the buffer that wvsprintfA cannot bound.
    char text[kMessageSize * 2];
    va_list arguments;
    va_start(arguments, message);
    wvsprintfA(text, format, arguments);
    va_end(arguments);
    text[kMessageSize - 1] = '\0';
    return MessageBoxA(GetActiveWindow(), text, kInstallCaption, boxType);
}

// Copies through the LZ library into `target`, a file that did not exist
// before. On any failure the target is removed again, so that a partial copy
// can never pass for a complete one.
static bool LzCopyToNewFile(const char* src, const char* target)
{
    // A source that can't be opened must count as a failure by itself:
    // LZCopy answers 0, as for an empty file, when handed the failed open.
    OFSTRUCT sourceInfo;
    INT source = LZOpenFileA((LPSTR)src, &sourceInfo, OF_READ);
    if (source < 0)
        return false;
    OFSTRUCT targetInfo;
    INT destination = LZOpenFileA((LPSTR)target, &targetInfo, OF_CREATE);
    if (destination < 0) {
        LZClose(source);
        return false;
    }
    LONG copied = LZCopy(source, destination);
    LZClose(source);
    LZClose(destination);
    // When the target can't be created, LZOpenFileA tries the compressed
    // form of its name (x.tbl -> x.tb_) and may create that instead: such a
    // copy went to the wrong file.
    const char* written = targetInfo.szPathName;
    if (copied < 0 || lstrcmpiA(written, target) != 0) {
        DeleteFileA(written);
        return false;
    }
    return true;
}

// A sibling of `dst` to copy into before it replaces `dst`.
static bool ReplacementName(const char* dst, char* replacement)
{
    char dir[kPathSize];
    if (!CopyString(dir, sizeof dir, dst))
        return false;
    char* name = dir;
    for (char* p = dir; *p; p = CharNextA(p))
        if (*p == '\\' && CharNextA(p) == p + 1)
            name = p + 1;
    *name = '\0';
    if (dir[0] == '\0')
        return false;
    return GetTempFileNameA(dir, "ins", 0, replacement) != 0;
}

// Replaces an existing `dst` only once the whole copy is on disk, so a
// failed copy never leaves `dst` truncated.
static bool ReplaceWithCopy(const char* src, const char* dst)
{
    char replacement[MAX_PATH];
    if (!ReplacementName(dst, replacement))
        return false;
    DeleteFileA(replacement);  // GetTempFileNameA created it empty
    if (!LzCopyToNewFile(src, replacement))
        return false;
    if (MoveFileExA(replacement, dst, MOVEFILE_REPLACE_EXISTING))
        return true;
    DeleteFileA(replacement);
    return false;
}

void ShowCopyFailure(const char* src)
{
    ShowInstallMessage(MB_ICONHAND, MAKEINTRESOURCEA(IDS_COPY_FAILED), src);
}

bool NameFileCopy(const char* srcDir, const char* dstDir, const char* name, char* from,
                  char* to)
{
    if (!JoinPath(from, kPathSize, srcDir, name) || !PathExists(from)) {
        from[0] = '\0';  // nothing to copy, as opposed to a copy that failed
        return false;
    }
    if (JoinPath(to, kPathSize, dstDir, name))
        return true;
    ShowCopyFailure(from);  // the destination can't even be named
    return false;
}

bool CopyFileExpanding(const char* src, const char* dst)
{
    bool copied = PathExists(dst) ? ReplaceWithCopy(src, dst) : LzCopyToNewFile(src, dst);
    if (!copied)
        ShowCopyFailure(src);
    return copied;
}
