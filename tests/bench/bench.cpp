// Times the library beside the platform's own copy and move, on the same
// files in one run:
//   bench <root> [<other drive>]
// <root> holds one folder per case (tools/bench prepares them), each with
// the same source files once for every method:
//   lib\Data1     the data of an installation (lib\App, whose TKW.INI
//                 records Data1 as its System Data Path), moved to Data2 by
//                 a whole UpdateAppInfo after an unattended GetSysDataPath
//                 (not timed) chose it, as a setup runs them
//   durable\src   CopyFileA of each file, flushed to disk, then DeleteFileA:
//                 the platform's calls as safe as the library
//   move\src      MoveFileA of each file (one volume only)
//   data\src      the data-set move alone, MoveDataFiles (across volumes
//                 only: the copy without the update's other steps)
// One volume: Data2 and dst beside them on C:. Across volumes (cases whose
// name starts with "x-"): Data2 and dst on <other drive>, a file system of
// its own; without it those cases are left out.
// The case "lz" moves an LZ-compressed data file (expanded on the way; the
// platform's calls copy it as it is) by MoveDataFiles. The case "inplace"
// is a reinstallation in place: the data set of an installation that keeps
// its data in its own directory (lib\App, with its TKW.INI) parked and
// brought back by MigrateDataFiles in selection mode and then in update
// mode, as GetSysDataPath and UpdateAppInfo do it, beside MoveFileA of the
// same files (move\App) into a folder and back.
#include <windows.h>

#include <cstdio>
#include <string>

#include "entry/exports.h"
#include "module/module_state.h"
#include "paths/paths.h"
#include "update/update.h"

namespace {

double Now()
{
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return (double)counter.QuadPart / (double)frequency.QuadPart;
}

typedef void (*FileStep)(const std::string& from, const std::string& to);

// The platform's copy made as durable as the library's: the copy flushed
// to disk before its source goes, as a crash-safe move must.
void CopyFlushThenDelete(const std::string& from, const std::string& to)
{
    bool copied = CopyFileA(from.c_str(), to.c_str(), TRUE) != FALSE;
    HANDLE file = CreateFileA(to.c_str(), GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    bool flushed = file != INVALID_HANDLE_VALUE && FlushFileBuffers(file);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    if (!copied || !flushed || !DeleteFileA(from.c_str()))
        std::printf("  CopyFileA+FlushFileBuffers+DeleteFileA failed on %s\n", from.c_str());
}

void Rename(const std::string& from, const std::string& to)
{
    if (!MoveFileA(from.c_str(), to.c_str()))
        std::printf("  MoveFileA failed on %s\n", from.c_str());
}

// Calls visit(found) for every file (not directory) in `dir`.
template <class Visit>
void ForEachFile(const std::string& dir, Visit visit)
{
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((dir + "\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            visit(found);
    } while (FindNextFileA(find, &found));
    FindClose(find);
}

// The platform's way: every file of `src`, one call or two each.
void EachFile(const std::string& src, const std::string& dst, FileStep step)
{
    ForEachFile(src, [&](const WIN32_FIND_DATAA& found) {
        step(src + "\\" + found.cFileName, dst + "\\" + found.cFileName);
    });
}

int CountFiles(const std::string& dir)
{
    int count = 0;
    ForEachFile(dir, [&](const WIN32_FIND_DATAA&) { ++count; });
    return count;
}

double Megabytes(const std::string& dir)
{
    double bytes = 0;
    ForEachFile(dir, [&](const WIN32_FIND_DATAA& found) {
        bytes += found.nFileSizeLow + 4294967296.0 * found.nFileSizeHigh;
    });
    return bytes / (1024 * 1024);
}

// Where each case's destinations go: beside its sources, or on the other
// drive.
std::string g_otherDrive;

std::string DestinationRoot(const std::string& root, const std::string& name)
{
    return name.compare(0, 2, "x-") == 0 ? g_otherDrive + "\\" + name : root + "\\" + name;
}

void MakeDirectories(std::string path)
{
    for (size_t at = path.find('\\', 3); at != std::string::npos; at = path.find('\\', at + 1))
        CreateDirectoryA(path.substr(0, at).c_str(), NULL);
    CreateDirectoryA(path.c_str(), NULL);
}

// The host's call: the installation directory in a buffer of its own.
CHAR CallExport(CHAR(WINAPI* entry)(HWND, LPSTR, LPSTR, LPSTR, LPSTR), const std::string& app)
{
    char installDir[kPathSize + 1];
    lstrcpyA(installDir, app.c_str());
    char empty[1] = "";
    return entry(NULL, empty, empty, installDir, empty);
}

// The whole update after an unattended choice of `to`: only UpdateAppInfo
// is timed.
double TimeUpdate(const std::string& dir, const std::string& to)
{
    std::string app = dir + "\\lib\\App";
    std::string from = dir + "\\lib\\Data1";
    int files = CountFiles(from);
    std::string temp = dir + "\\lib\\temp";
    CreateDirectoryA(temp.c_str(), NULL);
    SetEnvironmentVariableA("TEMP", temp.c_str());
    SetEnvironmentVariableA("TMP", temp.c_str());
    SetEnvironmentVariableA("INST32_SYSTEM_DATA_PATH", to.c_str());
    if (CallExport(GetSysDataPath, app) != 1)
        std::printf("  GetSysDataPath did not choose %s\n", to.c_str());
    double start = Now();
    CallExport(UpdateAppInfo, app);
    double seconds = Now() - start;
    SetEnvironmentVariableA("INST32_SYSTEM_DATA_PATH", NULL);
    if (CountFiles(from) != 0 || CountFiles(to) < files)
        std::printf("  the library left %d files in %s, moved %d\n", CountFiles(from),
                    from.c_str(), CountFiles(to));
    return seconds;
}

double TimePlatform(const std::string& src, const std::string& dst, FileStep step)
{
    MakeDirectories(dst);
    double start = Now();
    EachFile(src, dst, step);
    return Now() - start;
}

void Header(const char* title, bool moves)
{
    std::printf("\n%s\n%-34s %6s  %10s  %10s %7s", title, "case", "files", "library", "+Flush",
                "ratio");
    std::printf("  %10s %8s\n", moves ? "MoveFileA" : "data set", "ratio");
}

// The data-set move alone, as UpdateAppInfo's first step makes it.
double TimeMoveDataFiles(const std::string& from, const std::string& to)
{
    MakeDirectories(to);
    char src[kPathSize];
    char dst[kPathSize];
    lstrcpyA(src, from.c_str());
    lstrcpyA(dst, to.c_str());
    double start = Now();
    MoveDataFiles(src, dst, src);
    return Now() - start;
}

// One case: the library's whole update beside the durable copy and, on one
// volume, MoveFileA.
void Case(const std::string& root, const std::string& name, const char* label)
{
    std::string dir = root + "\\" + name;
    int files = CountFiles(dir + "\\durable\\src");
    bool across = name.compare(0, 2, "x-") == 0;
    if (files == 0 || (across && g_otherDrive.empty()))
        return;
    std::string to = DestinationRoot(root, name);
    double durable = TimePlatform(dir + "\\durable\\src", to + "\\durable\\dst", CopyFlushThenDelete);
    MakeDirectories(to + "\\lib");
    double library = TimeUpdate(dir, to + "\\lib\\Data2");
    std::printf("%-34s %6d  %8.3f s  %8.3f s %6.2fx", label, files, library, durable,
                library / durable);
    if (!across) {
        double move = TimePlatform(dir + "\\move\\src", dir + "\\move\\dst", Rename);
        std::printf("  %8.4f s %7.2fx", move, library / move);
    } else {
        double data = TimeMoveDataFiles(dir + "\\data\\src", to + "\\data\\dst");
        std::printf("  %8.3f s %7.2fx", data, data / durable);
    }
    std::printf("\n");
    std::fflush(stdout);
}

// The compressed data file, by MoveDataFiles alone: expanded on the way.
void CompressedCase(const std::string& root)
{
    std::string dir = root + "\\lz";
    std::string src = dir + "\\lib\\src";
    std::string dst = dir + "\\lib\\dst";
    if (CountFiles(src) == 0)
        return;
    CreateDirectoryA(dst.c_str(), NULL);
    double durable = TimePlatform(dir + "\\durable\\src", dir + "\\durable\\dst", CopyFlushThenDelete);
    char from[kPathSize];
    char to[kPathSize];
    lstrcpyA(from, src.c_str());
    lstrcpyA(to, dst.c_str());
    double start = Now();
    MoveDataFiles(from, to, src.c_str());
    double library = Now() - start;
    std::printf("%-34s %6d  %8.3f s  %8.3f s %6.2fx  (MoveDataFiles; %.0f MB expanded)\n",
                "LZ-compressed data file", 1, library, durable, library / durable,
                Megabytes(dst));
}

const int kInPlaceRounds = 20;

// One reinstallation in place by the library: parked before the host's
// copy, brought back after it, its parking folder removed at the end.
double ParkAndRestoreByLibrary(const std::string& installDir, bool check)
{
    char dir[kPathSize + 1];
    lstrcpyA(dir, installDir.c_str());
    double start = Now();
    MigrateDataFiles(dir, kSelectionMode);
    double parked = Now();
    // Not timed: all but TKW.INI must have gone out of the copy's way.
    if (check && CountFiles(installDir) != 1)
        std::printf("  the library left %d files in %s\n", CountFiles(installDir) - 1, dir);
    double restore = Now();
    MigrateDataFiles(dir, kUpdateMode);
    char parking[kPathSize];
    if (OwnFolder(dir, kParkingFolderName, false, parking))
        RemoveOwnFolder(parking);
    return (parked - start) + (Now() - restore);
}

// The same by the platform: MoveFileA of every file into a folder and back.
double ParkAndRestoreByPlatform(const std::string& installDir)
{
    std::string parked = installDir + "\\parked";
    double start = Now();
    CreateDirectoryA(parked.c_str(), NULL);
    EachFile(installDir, parked, Rename);
    EachFile(parked, installDir, Rename);
    RemoveDirectoryA(parked.c_str());
    return Now() - start;
}

void InPlaceCase(const std::string& root)
{
    std::string dir = root + "\\inplace";
    std::string lib = dir + "\\lib\\App";
    std::string move = dir + "\\move\\App";
    int files = CountFiles(move);
    if (files == 0)
        return;
    // The choice GetSysDataPath records with the answer No: the
    // installation directory itself.
    SetEnvironmentVariableA("TEMP", (dir + "\\temp").c_str());
    SetEnvironmentVariableA("TMP", (dir + "\\temp").c_str());
    WriteHandOff((lib + "\\").c_str());
    double library = 0;
    double platform = 0;
    for (int round = 0; round < kInPlaceRounds; ++round) {
        library += ParkAndRestoreByLibrary(lib, round == 0);
        platform += ParkAndRestoreByPlatform(move);
    }
    if (CountFiles(lib) != files + 1)
        std::printf("  %d of %d files came back\n", CountFiles(lib) - 1, files);
    DeleteHandOff();
    std::printf("\nreinstallation in place of %.0f MB of data (%d files): parked and brought "
                "back, %d rounds each, alternating\n",
                Megabytes(move), files, kInPlaceRounds);
    std::printf("  library (MigrateDataFiles, selection then update mode)  %8.2f ms a round\n",
                1000 * library / kInPlaceRounds);
    std::printf("  MoveFileA of the same files out and back               %8.2f ms a round\n",
                1000 * platform / kInPlaceRounds);
    std::printf("  ratio                                                  %8.2fx\n",
                platform > 0 ? library / platform : 0.0);
}

}  // namespace

int main(int argc, char** argv)
{
    g_module = GetModuleHandleA(NULL);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: bench <root> [<other drive>]\n");
        return 2;
    }
    std::string root = argv[1];
    g_otherDrive = argc == 3 ? argv[2] : "";
    SetEnvironmentVariableA("INST32_LOG", NULL);
    Header("one volume: the whole UpdateAppInfo moving the data to a new System Data Path",
           true);
    Case(root, "plain", "one data file of 100 MB (10 quick)");
    Case(root, "blp1000", "1,000 #blp files of 4 KB");
    Case(root, "blp10000", "10,000 #blp files of 4 KB");
    if (!g_otherDrive.empty()) {
        Header(("across volumes, C: to " + g_otherDrive +
                " (another file system); the data-set move alone beside the durable copy too")
                   .c_str(),
               false);
        Case(root, "x-plain", "one data file of 100 MB (10 quick)");
        Case(root, "x-blp1000", "1,000 #blp files of 4 KB");
        Case(root, "x-blp10000", "10,000 #blp files of 4 KB");
    } else {
        std::printf("\nacross volumes: left out, no other drive given\n");
    }
    std::printf("\n");
    CompressedCase(root);
    InPlaceCase(root);
    return 0;
}
