#pragma once
// A setup host for end-to-end tests: loads the built INST32.dll by its full
// path and calls its entry exports with the host's contract (owner window,
// host strings, the installation directory in a writable buffer with room
// for one more character).
#include <windows.h>

#include <string>

namespace testing_support {

typedef CHAR(WINAPI* EntryExport)(HWND, LPSTR, LPSTR, LPSTR, LPSTR);

class Host {
public:
    Host();   // loads INST32.dll; check loaded()
    ~Host();  // unloads it
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    bool loaded() const { return module_ != NULL && getSysDataPath_ && updateAppInfo_; }
    HMODULE module() const { return module_; }

    // Calls the export with `installDir` in a 257-byte host buffer; the
    // string as the library left it is returned in `installDir`.
    CHAR GetSysDataPath(std::string& installDir, HWND owner = NULL);
    CHAR UpdateAppInfo(std::string& installDir, HWND owner = NULL);

private:
    CHAR Call(EntryExport entry, std::string& installDir, HWND owner);
    HMODULE module_ = NULL;
    EntryExport getSysDataPath_ = NULL;
    EntryExport updateAppInfo_ = NULL;
};

}  // namespace testing_support
