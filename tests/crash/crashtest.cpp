// The crash test: a setup that dies half-way, run again, must leave every
// byte of the person's data whole.
//   crashtest [--points N] [--megabytes M] [--dll PATH]
// An installation keeps its data in its own directory (C:\crash\App, its
// TKW.INI records it) and is reinstalled there with the same choice: its
// data files are parked (in a directory of the library's own) during
// GetSysDataPath and brought back during UpdateAppInfo. For each kill
// point, a real setup process (crash_setup.exe on the built INST32.dll) is
// ended with TerminateProcess that long after it started GetSysDataPath;
// the setup is then run again to its end. A kill point ends whole when every
// data file is in the System Data Path that TKW.INI records, byte for byte,
// and no file anywhere carries a data file's name without being that file
// whole. Exit status 0 only when every kill point ended whole.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/test_support.h"

using namespace testing_support;

namespace {

const char kRoot[] = "C:\\crash";
const char kInstall[] = "C:\\crash\\App";
const char kEvent[] = "inst32-crashtest-ready";

struct DataFile {
    std::string name;  // as the person has it
    std::string kept;  // the name it must end under
    size_t size;
};

std::vector<DataFile> g_files;

void DefineDataFiles(size_t megabytes)
{
    size_t mb = 1024 * 1024;
    // The large ones take most of the time, so that kills land inside them.
    g_files = {
        {"reports.tbl", "reports.tbl", megabytes * mb / 2},
        {"tkmaster.dat", "tkmaster.dat", megabytes * mb / 3},
        {"project.tkw", "project.tkw", megabytes * mb / 6},
        {"saverprt.win", "saverprt.win", 3000},
        {"unfcdtyp.tbl", "unfcdtyp.tbl", 5000},
        {"projuser.mas", "projuser.mas", 700},
        // GetSysDataPath keeps the edited SQL dialect table as sqldial.v62.
        {"sqldial.tbl", "sqldial.v62", 9000},
        {"TKWUSER.INI", "TKWUSER.INI", 300},
    };
    for (int i = 0; i < 12; ++i) {
        char name[32];
        wsprintfA(name, "#blp%04d.rpt", i);
        g_files.push_back({name, name, (size_t)(4096 + i * 100)});
    }
}

std::string Content(const std::string& name, size_t size)
{
    unsigned state = 2166136261u;
    for (char c : name)
        state = (state ^ (unsigned char)c) * 16777619u;
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        bytes[i] = (char)(state >> 16);
    }
    return bytes;
}

bool WriteBytes(const std::string& path, const std::string& bytes)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, NULL) &&
              written == bytes.size();
    CloseHandle(file);
    return ok;
}

std::string ReadBytes(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return "<missing>";
    DWORD size = GetFileSize(file, NULL);
    std::string bytes(size, '\0');
    DWORD read = 0;
    if (size > 0)
        ReadFile(file, &bytes[0], size, &read, NULL);
    CloseHandle(file);
    bytes.resize(read);
    return bytes;
}

// Calls visit(path, name, isDirectory) for everything below `dir`, `depth`
// levels deep.
template <class Visit>
void Walk(const std::string& dir, int depth, Visit visit)
{
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(Join(dir, "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..")
            continue;
        bool isDirectory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        std::string path = Join(dir, name);
        if (isDirectory && depth > 1)
            Walk(path, depth - 1, visit);
        visit(path, name, isDirectory);
    } while (FindNextFileA(find, &found));
    FindClose(find);
}

const DataFile* DataFileNamed(const std::string& name)
{
    for (const DataFile& file : g_files)
        if (lstrcmpiA(file.name.c_str(), name.c_str()) == 0 ||
            lstrcmpiA(file.kept.c_str(), name.c_str()) == 0)
            return &file;
    return NULL;
}

// Everything the data can be found in: our tree and the Windows directory
// with the folders in it, where an older library parked data.
template <class Visit>
void WalkEverywhere(Visit visit)
{
    Walk(kRoot, 6, visit);
    Walk(WindowsDir(), 2, visit);
}

// Removes what an earlier point left in the Windows directory's side.
void ClearWindowsDir()
{
    Walk(WindowsDir(), 2, [](const std::string& path, const std::string& name, bool dir) {
        if (dir && name == "~i32")
            RemoveTree(path);
        else if (!dir && DataFileNamed(name) != NULL)
            DeleteFileA(path.c_str());
    });
}

// An installation that keeps its data in its own directory.
bool PrepareInstallation()
{
    RemoveTree(kRoot);
    ClearWindowsDir();
    CreateDirectoryA(kRoot, NULL);
    CreateDirectoryA(kInstall, NULL);
    CreateDirectoryA(Join(kRoot, "temp").c_str(), NULL);
    std::string settings = "[TKWin]\r\nSystem Data Path=" + std::string(kInstall) +
                           "\\\r\nTransient Data Path=" + kInstall + "\\trans\\\r\n";
    if (!WriteBytes(Join(kInstall, "TKW.INI"), settings))
        return false;
    for (const DataFile& file : g_files)
        if (!WriteBytes(Join(kInstall, file.name), Content(file.name, file.size)))
            return false;
    return true;
}

std::string Directory(const std::string& path)
{
    return path.substr(0, path.find_last_of('\\'));
}

// Starts the setup; with `killAfter` >= 0 it is ended that many
// milliseconds after it signalled that GetSysDataPath begins. Returns the
// milliseconds from that signal to the end (killed or finished).
double RunSetup(const std::string& setup, const std::string& dll, int killAfter)
{
    HANDLE ready = CreateEventA(NULL, TRUE, FALSE, kEvent);
    std::string command = "\"" + setup + "\" \"" + dll + "\" \"" + kInstall + "\" " + kEvent;
    STARTUPINFOA startup = {sizeof startup};
    PROCESS_INFORMATION process;
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    if (!CreateProcessA(NULL, line.data(), NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) {
        std::printf("can't start %s\n", setup.c_str());
        std::exit(2);
    }
    HANDLE both[2] = {ready, process.hProcess};
    WaitForMultipleObjects(2, both, FALSE, 60000);
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    if (killAfter >= 0 && WaitForSingleObject(process.hProcess, killAfter) == WAIT_TIMEOUT)
        TerminateProcess(process.hProcess, 9);
    WaitForSingleObject(process.hProcess, 120000);
    QueryPerformanceCounter(&end);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(ready);
    return 1000.0 * (end.QuadPart - start.QuadPart) / frequency.QuadPart;
}

std::string RecordedSystemDataPath()
{
    char value[MAX_PATH] = "";
    GetPrivateProfileStringA("TKWin", "System Data Path", "", value, sizeof value,
                             Join(kInstall, "TKW.INI").c_str());
    std::string path = value;
    if (!path.empty() && path.back() == '\\')
        path.pop_back();
    return path;
}

// A temporary file of a killed copy is there: the kill landed inside one.
bool KilledInsideACopy()
{
    bool inside = false;
    WalkEverywhere([&](const std::string& path, const std::string& name, bool dir) {
        if (!dir && lstrcmpiA(Directory(path).substr(Directory(path).size() - 4).c_str(),
                              "~i32") == 0)
            inside = true;
    });
    return inside;
}

// Every data file whole in the recorded System Data Path, and nothing under
// a data file's name anywhere that is not that file whole. Prints what is
// wrong; true when nothing is.
bool EndedWhole()
{
    bool whole = true;
    std::string data = RecordedSystemDataPath();
    if (data.empty()) {
        std::printf("    no System Data Path recorded\n");
        return false;
    }
    for (const DataFile& file : g_files) {
        std::string bytes = ReadBytes(Join(data, file.kept));
        if (bytes != Content(file.name, file.size)) {
            std::printf("    %s in %s: %s\n", file.kept.c_str(), data.c_str(),
                        bytes == "<missing>" ? "missing"
                                             : (std::to_string(bytes.size()) + " bytes, not whole")
                                                   .c_str());
            whole = false;
        }
    }
    WalkEverywhere([&](const std::string& path, const std::string& name, bool dir) {
        const DataFile* file = dir ? NULL : DataFileNamed(name);
        if (file == NULL)
            return;
        std::string bytes = ReadBytes(path);
        if (bytes != Content(file->name, file->size)) {
            std::printf("    partial or foreign %s (%u bytes)\n", path.c_str(),
                        (unsigned)bytes.size());
            whole = false;
        }
    });
    return whole;
}

std::string BesideThisProgram(const char* name)
{
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, sizeof path);
    return Join(Directory(path), name);
}

}  // namespace

int main(int argc, char** argv)
{
    int points = 6;
    size_t megabytes = 24;
    // The built DLL; another build's with --dll.
    std::string dll = Inst32DllPath();
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--points")
            points = std::atoi(argv[i + 1]);
        else if (std::string(argv[i]) == "--megabytes")
            megabytes = (size_t)std::atoi(argv[i + 1]);
        else if (std::string(argv[i]) == "--dll")
            dll = argv[i + 1];
    }
    for (char& c : dll)
        if (c == '/')
            c = '\\';
    DefineDataFiles(megabytes);
    std::string setup = BesideThisProgram("crash_setup.exe");
    SetEnvironmentVariableA("TEMP", Join(kRoot, "temp").c_str());
    SetEnvironmentVariableA("TMP", Join(kRoot, "temp").c_str());

    // An undisturbed setup first: how long its two calls take, and that it
    // ends whole at all.
    if (!PrepareInstallation()) {
        std::printf("can't prepare %s\n", kInstall);
        return 2;
    }
    double full = RunSetup(setup, dll, -1);
    bool baseline = EndedWhole();
    std::printf("setup without a kill: %.0f ms, %s\n", full, baseline ? "whole" : "NOT whole");
    if (!baseline)
        return 1;

    int endedWhole = 0;
    int insideCopy = 0;
    for (int k = 0; k < points; ++k) {
        int killAfter = (int)(full * (k + 0.5) / points);
        PrepareInstallation();
        RunSetup(setup, dll, killAfter);
        bool inside = KilledInsideACopy();
        insideCopy += inside ? 1 : 0;
        RunSetup(setup, dll, -1);
        bool whole = EndedWhole();
        endedWhole += whole ? 1 : 0;
        std::printf("  kill at %5d ms%s: %s\n", killAfter, inside ? " (inside a copy)" : "",
                    whole ? "whole" : "DATA LOST OR DAMAGED");
        std::fflush(stdout);
    }
    std::printf("kill points tried: %d, ended whole: %d (%d killed inside a copy)\n", points,
                endedWhole, insideCopy);
    RemoveTree(kRoot);
    ClearWindowsDir();
    return endedWhole == points ? 0 : 1;
}
