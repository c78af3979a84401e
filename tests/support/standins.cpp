#include "support/standins.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace testing_support {

std::string NetWareClientLibrary(NetWareClientBuild build)
{
    return StandinPath(build == NetWareClientBuild::kWithVersionExport
                           ? "calwin32.dll"
                           : "calwin32_noversion.dll");
}

static std::string NetWareClientOnPathLocation()
{
    char system[MAX_PATH];
    GetSystemDirectoryA(system, sizeof system);
    return Join(system, "calwin32.dll");
}

void RemoveNetWareClientFromPath()
{
    DeleteFileA(NetWareClientOnPathLocation().c_str());
}

NetWareClientOnPath::NetWareClientOnPath(NetWareClientBuild build)
    : path_(NetWareClientOnPathLocation())
{
    std::string source = NetWareClientLibrary(build);
    // FALSE lets the copy replace a file an earlier run left behind.
    EXPECT_TRUE(CopyFileA(source.c_str(), path_.c_str(), FALSE)) << source << " -> " << path_;
}

NetWareClientOnPath::~NetWareClientOnPath()
{
    DeleteFileA(path_.c_str());
}

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : name_(name)
{
    char saved[32768];
    DWORD length = GetEnvironmentVariableA(name, saved, sizeof saved);
    // Zero means unset or empty; a result of 32768 or more is the size needed, not a copy. Both
    // count as no value, so the destructor removes the variable.
    hadValue_ = length > 0 && length < sizeof saved;
    if (hadValue_)
        saved_ = saved;
    SetEnvironmentVariableA(name, value);
}

ScopedEnvironment::~ScopedEnvironment()
{
    // A NULL value deletes the variable rather than setting it empty.
    SetEnvironmentVariableA(name_.c_str(), hadValue_ ? saved_.c_str() : NULL);
}

void CopyTree(const std::string& from, const std::string& to)
{
    MakeDirs(to);
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(Join(from, "*").c_str(), &found);
    // A failed ASSERT returns from this function only; the caller carries on.
    ASSERT_NE(find, INVALID_HANDLE_VALUE) << from;
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..")
            continue;
        // Subdirectories recurse, so the whole tree is copied depth first.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CopyTree(Join(from, name), Join(to, name));
        else
            EXPECT_TRUE(CopyFileA(Join(from, name).c_str(), Join(to, name).c_str(), FALSE))
                << Join(from, name);
    } while (FindNextFileA(find, &found));
    FindClose(find);
}

std::string InstallUmlTool(const std::string& home)
{
    // The target is made by CopyTree through MakeDirs, so home need not exist.
    CopyTree(WindowsPathOf(INST32_BINARY_DIR) + "\\standins\\umltool\\gdhome", home);
    return home;
}

std::string UmlScriptDir(const std::string& home)
{
    return home + "\\GDDatabase\\methods\\UML.gdmeth\\scripts\\userOpts";
}

}  // namespace testing_support
