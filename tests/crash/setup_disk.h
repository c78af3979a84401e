#pragma once
// Reading what a setup leaves on the disk, for the crash test and the
// random-sequence test: files and folders, the names of the data set and
// the settings file TKW.INI.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "crash/crash_files.h"

namespace crash_files {

inline bool Same(const std::string& a, const std::string& b)
{
    return lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

inline bool Contains(const std::string& text, const std::string& part)
{
    std::string a = text, b = part;
    CharLowerA(&a[0]);
    CharLowerA(&b[0]);
    return a.find(b) != std::string::npos;
}

inline std::string BaseName(const std::string& path)
{
    return path.substr(path.find_last_of('\\') + 1);
}

inline std::string Trimmed(std::string dir)
{
    while (dir.size() > 3 && dir.back() == '\\')
        dir.pop_back();
    return dir;
}

inline bool WriteBytes(const std::string& path, const std::string& bytes)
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

const char kMissing[] = "<missing>";

inline std::string ReadBytes(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return kMissing;
    DWORD size = GetFileSize(file, NULL);
    std::string bytes(size, '\0');
    DWORD read = 0;
    if (size > 0)
        ReadFile(file, &bytes[0], size, &read, NULL);
    CloseHandle(file);
    bytes.resize(read);
    return bytes;
}

// "a<sep>b<sep>c" -> {"a", "b", "c"}.
inline std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        fields.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            return fields;
        start = end + 1;
    }
}

// Calls visit(path, name, isDirectory) for everything below `dir`, `depth`
// levels deep: a folder before what it holds.
template <class Visit>
void Walk(const std::string& dir, int depth, Visit visit)
{
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((Trimmed(dir) + "\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..")
            continue;
        bool isDirectory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        std::string path = Trimmed(dir) + "\\" + name;
        visit(path, name, isDirectory);
        if (isDirectory && depth > 1)
            Walk(path, depth - 1, visit);
    } while (FindNextFileA(find, &found));
    FindClose(find);
}

// A name of the data set: its files, TKW*.INI but TKW.INI, #blp*.*.
inline bool IsDataFileName(const std::string& name)
{
    static const char* const names[] = {"reports.tbl", "saverprt.win", "sqldial.tbl",
                                        "unfcdtyp.tbl", "project.tkw",  "projuser.mas",
                                        "tkmaster.dat", "sqldial.v62"};
    for (const char* n : names)
        if (Same(name, n))
            return true;
    std::string upper = name;
    CharUpperA(&upper[0]);
    return upper.compare(0, 4, "#BLP") == 0 ||
           (upper.compare(0, 3, "TKW") == 0 && upper.size() > 4 &&
            upper.compare(upper.size() - 4, 4, ".INI") == 0 && upper != "TKW.INI");
}

inline const ShippedFile* ShippedNamed(const std::string& name)
{
    for (const ShippedFile& file : kShipped)
        if (Same(file.name, name))
            return &file;
    return NULL;
}

// What is wrong with the settings file `settingsFile` of the installation in
// `installDir`, "" when it is whole: a section line, then key=value lines
// of its keys, each once, no NUL, every line ended, the Default Data Path
// as `defaultDataPath`, a System Data Path that is a full path with one
// trailing backslash. `dataDir` receives where it says the data are (the
// installation directory when it names no System Data Path), `transient`
// its Transient Data Path.
inline std::string SettingsFault(const std::string& settingsFile,
                                 const std::string& defaultDataPath,
                                 const std::string& installDir, std::string* dataDir,
                                 std::string* transient)
{
    std::string text = ReadBytes(settingsFile);
    if (text == kMissing)
        return "TKW.INI missing";
    if (text.empty() || text.find('\0') != std::string::npos || text.back() != '\n')
        return "TKW.INI cut (" + std::to_string(text.size()) + " bytes)";
    std::map<std::string, std::string> values;
    bool section = false;
    for (std::string line : Split(text.substr(0, text.size() - 1), '\n')) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        if (!section) {
            if (line != "[TKWin]")
                return "TKW.INI starts with \"" + line + "\"";
            section = true;
            continue;
        }
        size_t equals = line.find('=');
        std::string key = line.substr(0, equals);
        if (equals == std::string::npos || values.count(key) != 0 ||
            (key != "Default Data Path" && key != "System Data Path" &&
             key != "Transient Data Path"))
            return "TKW.INI holds the line \"" + line + "\"";
        values[key] = line.substr(equals + 1);
    }
    if (values["Default Data Path"] != defaultDataPath)
        return "TKW.INI's Default Data Path is \"" + values["Default Data Path"] + "\"";
    std::string recorded = values.count("System Data Path") ? values["System Data Path"] : "";
    if (values.count("System Data Path") &&
        (recorded.size() < 4 || recorded.compare(1, 2, ":\\") != 0 || recorded.back() != '\\' ||
         recorded[recorded.size() - 2] == '\\'))
        return "TKW.INI's System Data Path is \"" + recorded + "\"";
    *dataDir = recorded.empty() ? installDir : Trimmed(recorded);
    *transient = values["Transient Data Path"];
    return "";
}

// Runs the setup host's command line. A host that signals, before the step
// it was told to stop before, that it waits there is ended with
// TerminateProcess, as a crash would end it: true. `hung`: the host neither
// stopped nor ended within `milliseconds` (it is ended too).
inline bool RunSetupHost(const std::string& command, DWORD milliseconds, bool* hung)
{
    HANDLE stop = CreateEventA(NULL, TRUE, FALSE, kStopEvent);
    ResetEvent(stop);
    STARTUPINFOA startup = {sizeof startup};
    PROCESS_INFORMATION process;
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    if (!CreateProcessA(NULL, line.data(), NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) {
        std::printf("can't start %s\n", command.c_str());
        std::exit(2);
    }
    HANDLE both[2] = {stop, process.hProcess};
    DWORD which = WaitForMultipleObjects(2, both, FALSE, milliseconds);
    bool stopped = which == WAIT_OBJECT_0;
    *hung = which != WAIT_OBJECT_0 && which != WAIT_OBJECT_0 + 1;
    if (stopped || *hung)
        TerminateProcess(process.hProcess, 9);
    WaitForSingleObject(process.hProcess, 60000);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(stop);
    return stopped;
}

}  // namespace crash_files
