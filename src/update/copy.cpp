// The copies of data files, templates and scripts, with the message that
// reports a failed one. The transfer itself writes a whole file under the
// destination's name or nothing, and expands files shipped compressed.
#include "module/module_state.h"

#include <stdarg.h>

#include "module/setup_log.h"
#include "paths/paths.h"
#include "resources/resource_ids.h"
#include "transfer/transfer.h"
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
    // Support reads what the person saw; with no one there, the log is all.
    LogLine("%s", text);
    if (IsUnattended())
        return 0;
    return MessageBoxA(GetActiveWindow(), text, kInstallCaption, boxType);
}

void WINAPI ShowCopyFailure(const char* src)
{
    g_copyFailed = true;
    ShowInstallMessage(MB_ICONHAND, MAKEINTRESOURCEA(IDS_COPY_FAILED), src);
}

bool WINAPI NameFileCopy(const char* srcDir, const char* dstDir, const char* name, char* from,
                  char* to)
{
    if (!JoinPath(from, kSourcePathSize, srcDir, name) || !PathExists(from)) {
        from[0] = '\0';  // nothing to copy, as opposed to a copy that failed
        return false;
    }
    // A source whose full path is longer than the library's buffers, or a
    // destination that can't be named: a copy that failed, never a file
    // that is not there.
    if (lstrlenA(from) < kPathSize && JoinPath(to, kPathSize, dstDir, name))
        return true;
    ShowCopyFailure(from);
    return false;
}

bool WINAPI CopyFileExpanding(const char* src, const char* dst)
{
    TransferResult result = TransferFile(src, dst, true);
    EndTransfers();
    if (result == kTransferFailed)
        ShowCopyFailure(src);
    return result == kTransferDone;
}

TransferResult WINAPI CopyDataFile(const char* src, const char* dst)
{
    TransferResult result = TransferFile(src, dst, false);
    if (result == kTransferFailed)
        ShowCopyFailure(src);
    return result;
}
