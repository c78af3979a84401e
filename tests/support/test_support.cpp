#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace testing_support {

static std::string ExecutableTag()
{
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, sizeof path);
    std::string name = path;
    // With no separator, find_last_of gives npos, and npos + 1 wraps to 0, keeping the whole name.
    name = name.substr(name.find_last_of("\\/") + 1);
    // Cuts at the first dot: "e2e_tests.exe" gives "e2e_tests".
    return name.substr(0, name.find('.'));
}

std::string Join(const std::string& dir, const std::string& name)
{
    // The last character, not the last byte: 0x5C may be a trail byte.
    const char* last = NULL;
    for (const char* p = dir.c_str(); *p; p = CharNextA(p))
        last = p;
    // For "C:\" + DBCS_HYOU, last points at 0x95, the lead byte, so a separator is still added.
    // The end check makes the final character single-byte.
    if (last != NULL && *last == '\\' && last + 1 == dir.c_str() + dir.size())
        return dir + name;
    return dir + "\\" + name;
}

void RemoveTree(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    // Read-only files and directories refuse deletion, so the flag is cleared first.
    SetFileAttributesA(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileA(path.c_str());
        return;
    }
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(Join(path, "*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            if (name != "." && name != "..")
                RemoveTree(Join(path, name));
        } while (FindNextFileA(find, &found));
        FindClose(find);
    }
    // The directory is removed only after its contents; a non-empty one stays.
    RemoveDirectoryA(path.c_str());
}

void MakeDirs(const std::string& path)
{
    // Walk by characters: a double-byte character may end in 0x5C.
    const char* start = path.c_str();
    for (const char* p = start + 3; *p; p = CharNextA(p))
        if (*p == '\\')
            CreateDirectoryA(path.substr(0, p - start).c_str(), NULL);
    CreateDirectoryA(path.c_str(), NULL);
}

void FreshDir(const std::string& path)
{
    RemoveTree(path);
    MakeDirs(path);
}

std::string ScratchDir(char drive)
{
    // Drive D and "e2e_tests.exe" give "D:\e2e_tests".
    std::string dir = std::string(1, drive) + ":\\" + ExecutableTag();
    FreshDir(dir);
    return dir;
}

std::string IsolateTemp()
{
    std::string dir = "C:\\" + ExecutableTag() + ".tmp";
    FreshDir(dir);
    SetEnvironmentVariableA("TMP", dir.c_str());
    SetEnvironmentVariableA("TEMP", dir.c_str());
    // The trailing backslash matches the form GetTempPath returns.
    return dir + "\\";
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << "can't write " << path;
    DWORD written = 0;
    WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, NULL);
    CloseHandle(file);
    ASSERT_EQ(written, bytes.size()) << path;
}

std::string ReadFileBytes(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return "<missing>";
    std::string bytes;
    char chunk[4096];
    DWORD read = 0;
    // A successful read of zero bytes marks the end of the file.
    while (ReadFile(file, chunk, sizeof chunk, &read, NULL) && read > 0)
        bytes.append(chunk, read);
    CloseHandle(file);
    return bytes;
}

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsDirectory(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void SetReadOnly(const std::string& path, bool readOnly)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    attributes = readOnly ? (attributes | FILE_ATTRIBUTE_READONLY)
                          : (attributes & ~FILE_ATTRIBUTE_READONLY);
    SetFileAttributesA(path.c_str(), attributes);
}

LockedFile::LockedFile(const std::string& path)
{
    // Share mode 0 denies every other open until the destructor closes the handle.
    handle_ = CreateFileA(path.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, NULL);
    EXPECT_NE(handle_, INVALID_HANDLE_VALUE) << "can't lock " << path;
}

LockedFile::~LockedFile()
{
    if (handle_ != INVALID_HANDLE_VALUE)
        CloseHandle(handle_);
}

std::string ListDir(const std::string& dir)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(Join(dir, "*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            if (name == "." || name == "..")
                continue;
            // Lowering in place follows the code page, so a DBCS trail byte such as 'A' is kept.
            CharLowerA(&name[0]);
            // A trailing backslash marks directories: a file and a folder give "a.txt sub\".
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                name += "\\";
            names.push_back(name);
        } while (FindNextFileA(find, &found));
        FindClose(find);
    }
    std::sort(names.begin(), names.end());
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : " ") + name;
    return list;
}

static void TreeOf(const std::string& dir, const std::string& prefix,
                   std::vector<std::string>& names)
{
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(Join(dir, "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..")
            continue;
        CharLowerA(&name[0]);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            names.push_back(prefix + name + "\\");
            // Recurses with the unlowered name so the real path is opened.
            TreeOf(Join(dir, found.cFileName), prefix + name + "\\", names);
        } else {
            names.push_back(prefix + name);
        }
    } while (FindNextFileA(find, &found));
    FindClose(find);
}

std::string Tree(const std::string& dir)
{
    std::vector<std::string> names;
    TreeOf(dir, "", names);
    std::sort(names.begin(), names.end());
    std::string tree;
    for (const std::string& name : names)
        tree += (tree.empty() ? "" : " ") + name;
    return tree;
}

std::string WindowsPathOf(const std::string& unixPath)
{
    // "/build/dll" becomes "Z:\build\dll".
    std::string path = "Z:" + unixPath;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::string FixturePath(const std::string& name)
{
    return WindowsPathOf(INST32_FIXTURE_DIR) + "\\" + name;
}

std::string FixtureBytes(const std::string& name)
{
    return ReadFileBytes(FixturePath(name));
}

void CopyFixture(const std::string& name, const std::string& destination, bool compressed)
{
    std::string source = FixturePath(compressed ? name + ".lz" : name);
    ASSERT_TRUE(CopyFileA(source.c_str(), destination.c_str(), FALSE))
        << source << " -> " << destination;
    // CopyFileA keeps a read-only flag from the source, which would block later writes and
    // deletion.
    SetReadOnly(destination, false);
}

std::string WindowsDir()
{
    char dir[MAX_PATH];
    GetWindowsDirectoryA(dir, sizeof dir);
    return dir;
}

std::string HandOffPath()
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    return std::string(temp) + "\\installr.tmp";
}

std::string Inst32DllPath()
{
    return WindowsPathOf(INST32_DLL_PATH);
}

std::string TestNameOf(const char* label)
{
    std::string name;
    for (const char* p = label; *p; ++p)
        name += IsCharAlphaNumericA(*p) && (unsigned char)*p < 0x80 ? *p : '_';
    return name;
}

std::string StandinPath(const std::string& name)
{
    return WindowsPathOf(INST32_STANDIN_DIR) + "\\" + name;
}

}  // namespace testing_support
