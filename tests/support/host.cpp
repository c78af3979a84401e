/*
 * Loads the library by its full path, resolves two entry exports, and runs each through Call,
 * which stages the directory in a guarded stack buffer and flags any write past the host's 257
 * bytes.
 */
#include "support/host.h"

#include "support/test_support.h"

namespace testing_support {

Host::Host()
{
    module_ = LoadLibraryA(Inst32DllPath().c_str());
    // On failure both export pointers stay NULL, so loaded() reports false.
    if (module_ == NULL)
        return;
    getSysDataPath_ = (EntryExport)GetProcAddress(module_, "GetSysDataPath");
    updateAppInfo_ = (EntryExport)GetProcAddress(module_, "UpdateAppInfo");
}

Host::~Host()
{
    if (module_ != NULL)
        FreeLibrary(module_);
}

CHAR Host::Call(EntryExport entry, std::string& installDir, HWND owner)
{
    // The host's buffer: the string and room for one more character. Bytes
    // past that are a guard that must stay untouched.
    char buffer[256 + 1 + 16];
    // Every guard byte starts as 0x5A, so any byte the library writes past offset 257 shows up as
    // a change.
    FillMemory(buffer, sizeof buffer, 0x5A);
    lstrcpyA(buffer, installDir.c_str());
    char strings[3][16] = {"host-1", "host-2", "host-3"};
    CHAR result = entry(owner, strings[0], strings[1], buffer, strings[2]);
    installDir = buffer;
    for (size_t i = 256 + 1; i < sizeof buffer; ++i)
        if (buffer[i] != 0x5A) {
            // The marker makes any test comparing installDir fail on an overrun.
            installDir += "<guard overwritten>";
            break;
        }
    return result;
}

CHAR Host::GetSysDataPath(std::string& installDir, HWND owner)
{
    return Call(getSysDataPath_, installDir, owner);
}

CHAR Host::UpdateAppInfo(std::string& installDir, HWND owner)
{
    return Call(updateAppInfo_, installDir, owner);
}

}  // namespace testing_support
