#pragma once
// The stand-ins for what a workstation may or may not have (the NetWare
// client, an installed UML tool), placed where the installer looks for them
// and taken away again when the test is done.
#include <windows.h>

#include <string>

namespace testing_support {

// A build of the stand-in "calwin32.dll": one with the version export the
// installer probes for, and one without it.
enum class NetWareClientBuild { kWithVersionExport, kWithoutVersionExport };

// Puts a stand-in calwin32.dll into the system directory, where the
// standard search finds it, for as long as the object lives.
class NetWareClientOnPath {
public:
    explicit NetWareClientOnPath(NetWareClientBuild build);
    ~NetWareClientOnPath();
    NetWareClientOnPath(const NetWareClientOnPath&) = delete;
    NetWareClientOnPath& operator=(const NetWareClientOnPath&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Takes a calwin32.dll that an interrupted test left in the system
// directory away again: a workstation without a NetWare client.
void RemoveNetWareClientFromPath();

// Path of the stand-in calwin32.dll of `build`.
std::string NetWareClientLibrary(NetWareClientBuild build);

// Sets (or, with NULL, removes) an environment variable for as long as the
// object lives, then restores what was there.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::string saved_;
    bool hadValue_ = false;
};

// Copies the directory tree `from` into `to` (made when missing).
void CopyTree(const std::string& from, const std::string& to);
// An installed UML tool at `home`: the stand-in tree, without the userOpts
// folder the installer creates. Returns `home`.
std::string InstallUmlTool(const std::string& home);
// The tool's user-options script directory below `home`.
std::string UmlScriptDir(const std::string& home);

}  // namespace testing_support
