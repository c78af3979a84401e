#pragma once
// Helpers shared by the unit and end-to-end tests: scratch directories on C:
// and D:, an isolated temporary directory, files, LZ fixtures.
#include <windows.h>

#include <string>

namespace testing_support {

// A fresh, empty directory for the running test on `drive` (C or D), such as
// C:\unit_update. Short on purpose: paths near the platform's length limits
// are built on top of it.
std::string ScratchDir(char drive = 'C');
// Points TMP and TEMP at a fresh directory of the running test and returns
// it (with its trailing backslash, as GetTempPathA gives it).
std::string IsolateTemp();

// Empty directory at `path`, made with every missing level.
void FreshDir(const std::string& path);
void MakeDirs(const std::string& path);
void RemoveTree(const std::string& path);

std::string Join(const std::string& dir, const std::string& name);
void WriteFileBytes(const std::string& path, const std::string& bytes);
std::string ReadFileBytes(const std::string& path);
bool Exists(const std::string& path);
bool IsDirectory(const std::string& path);
// Note: the tests run as root, where Wine lets a read-only file be written;
// a locked file is the reliable way to make a write fail.
void SetReadOnly(const std::string& path, bool readOnly);

// Holds `path` open without sharing, as another program using the file
// would, for as long as it lives.
class LockedFile {
public:
    explicit LockedFile(const std::string& path);
    ~LockedFile();
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

private:
    HANDLE handle_;
};
// Directory listing (file names only, sorted, lower case).
std::string ListDir(const std::string& dir);
// Every file and folder below `dir`, relative, lower case, sorted:
// "data\ data\lib\ data\lib\project.inf ...".
std::string Tree(const std::string& dir);

// Path of a fixture built from tests/fixtures: `name` as it is, or
// `name` + ".lz" for its LZ-compressed form.
std::string FixturePath(const std::string& name);
std::string FixtureBytes(const std::string& name);
// Copies fixture `name` (or its compressed form) to `destination`.
void CopyFixture(const std::string& name, const std::string& destination, bool compressed);

// The Windows directory (C:\windows) and the hand-off file's path.
std::string WindowsDir();
std::string HandOffPath();

// Path of the built INST32.dll, as Windows sees it (Z:\...).
std::string Inst32DllPath();
// Path of a built stand-in DLL (kx32.dll, tkutil32_noctor.dll, ...), as
// Windows sees it.
std::string StandinPath(const std::string& name);
// A build-tree path as Windows sees it.
std::string WindowsPathOf(const std::string& unixPath);

// A test name made of `label`: letters and digits kept, anything else '_'.
std::string TestNameOf(const char* label);
// Names the rows of a parameterised test after their `label` field:
// INSTANTIATE_TEST_SUITE_P(Rows, T, ValuesIn(rows), RowLabel()).
struct RowLabel {
    template <class Info>
    std::string operator()(const Info& info) const
    {
        return TestNameOf(info.param.label);
    }
};

}  // namespace testing_support
