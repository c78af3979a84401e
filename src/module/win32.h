#pragma once
// Windows, with the functions the library calls from many places reached
// through one jump each. A call to a function the headers import goes
// through its address slot, an absolute address the DLL must carry a
// relocation for at every call; a plain call to the import library's jump
// needs one for the jump alone. For these functions (two or more calls)
// that makes the DLL smaller. Their declarations here are the headers' own,
// less the import attribute, which the compiler then drops (and says so:
// the warning is expected).
#include <windows.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
extern "C" {
// KERNEL32
BOOL WINAPI CloseHandle(HANDLE);
DWORD WINAPI GetLastError(void);
void WINAPI SetLastError(DWORD);
HANDLE WINAPI CreateFileA(LPCSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
BOOL WINAPI ReadFile(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED);
BOOL WINAPI WriteFile(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);
BOOL WINAPI FlushFileBuffers(HANDLE);
BOOL WINAPI GetFileInformationByHandle(HANDLE, LPBY_HANDLE_FILE_INFORMATION);
BOOL WINAPI DeleteFileA(LPCSTR);
BOOL WINAPI MoveFileA(LPCSTR, LPCSTR);
BOOL WINAPI MoveFileExA(LPCSTR, LPCSTR, DWORD);
DWORD WINAPI GetFileAttributesA(LPCSTR);
BOOL WINAPI SetFileAttributesA(LPCSTR, DWORD);
BOOL WINAPI CreateDirectoryA(LPCSTR, LPSECURITY_ATTRIBUTES);
BOOL WINAPI RemoveDirectoryA(LPCSTR);
HANDLE WINAPI FindFirstFileA(LPCSTR, LPWIN32_FIND_DATAA);
BOOL WINAPI FindNextFileA(HANDLE, LPWIN32_FIND_DATAA);
BOOL WINAPI FindClose(HANDLE);
DWORD WINAPI GetFullPathNameA(LPCSTR, DWORD, LPSTR, LPSTR*);
DWORD WINAPI GetEnvironmentVariableA(LPCSTR, LPSTR, DWORD);
DWORD WINAPI GetCurrentProcessId(void);
HMODULE WINAPI GetModuleHandleA(LPCSTR);
HMODULE WINAPI LoadLibraryA(LPCSTR);
FARPROC WINAPI GetProcAddress(HMODULE, LPCSTR);
BOOL WINAPI FreeLibrary(HMODULE);
int WINAPI lstrlenA(LPCSTR);
int WINAPI lstrcmpA(LPCSTR, LPCSTR);
int WINAPI lstrcmpiA(LPCSTR, LPCSTR);
LPSTR WINAPI lstrcpyA(LPSTR, LPCSTR);
// USER32
LPSTR WINAPI CharNextA(LPCSTR);
LPSTR WINAPI CharUpperA(LPSTR);
LPSTR WINAPI CharLowerA(LPSTR);
int WINAPI MessageBoxA(HWND, LPCSTR, LPCSTR, UINT);
LRESULT WINAPI SendMessageA(HWND, UINT, WPARAM, LPARAM);
HWND WINAPI GetDlgItem(HWND, int);
UINT WINAPI GetDlgItemTextA(HWND, int, LPSTR, int);
BOOL WINAPI SetDlgItemTextA(HWND, int, LPCSTR);
BOOL WINAPI EndDialog(HWND, INT_PTR);
int WINAPIV wsprintfA(LPSTR, LPCSTR, ...);
int WINAPI wvsprintfA(LPSTR, LPCSTR, va_list);
}
#pragma GCC diagnostic pop
