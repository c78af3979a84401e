// Times the library's data-file move beside the platform's own copy and
// move, on the same files in one run:
//   bench <root>
// <root> holds one folder per case (plain, lz, blp1000, blp10000), each with
// the same source files four times, in lib\src, copy\src, durable\src and
// move\src (tools/bench prepares them). "durable" is CopyFileA with the copy
// flushed before DeleteFileA: the platform's calls as safe as the library. Each method moves its src into a fresh dst
// beside it; the library through MoveDataFiles, as UpdateAppInfo does.
// The case "inplace" is a reinstallation in place: the data set of an
// installation that keeps its data in its own directory (lib\App, with its
// TKW.INI) parked and brought back by MigrateDataFiles in selection mode and
// then in update mode, as GetSysDataPath and UpdateAppInfo do it, beside
// MoveFileA of the same files (move\App) into a folder and back.
#include <windows.h>

#include <cstdio>
#include <string>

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

void CopyThenDelete(const std::string& from, const std::string& to)
{
    if (!CopyFileA(from.c_str(), to.c_str(), TRUE) || !DeleteFileA(from.c_str()))
        std::printf("  CopyFileA+DeleteFileA failed on %s\n", from.c_str());
}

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

double TimeLibrary(const std::string& dir)
{
    std::string src = dir + "\\lib\\src";
    std::string dst = dir + "\\lib\\dst";
    CreateDirectoryA(dst.c_str(), NULL);
    char from[kPathSize];
    char to[kPathSize];
    lstrcpyA(from, src.c_str());
    lstrcpyA(to, dst.c_str());
    double start = Now();
    MoveDataFiles(from, to, src.c_str());
    double seconds = Now() - start;
    if (CountFiles(src) != 0)
        std::printf("  the library left %d files in %s\n", CountFiles(src), src.c_str());
    return seconds;
}

double TimePlatform(const std::string& dir, const char* method, FileStep step)
{
    std::string src = dir + "\\" + method + "\\src";
    std::string dst = dir + "\\" + method + "\\dst";
    CreateDirectoryA(dst.c_str(), NULL);
    double start = Now();
    EachFile(src, dst, step);
    return Now() - start;
}

void Case(const std::string& root, const char* name, const char* label)
{
    std::string dir = root + "\\" + name;
    int files = CountFiles(dir + "\\lib\\src");
    if (files == 0)
        return;
    double copy = TimePlatform(dir, "copy", CopyThenDelete);
    double library = TimeLibrary(dir);
    double durable = TimePlatform(dir, "durable", CopyFlushThenDelete);
    double move = TimePlatform(dir, "move", Rename);
    std::printf("%-34s %6d  %8.3f s  %8.3f s %6.2fx  %8.3f s %6.2fx  %8.3f s %8.1fx\n", label,
                files, library, copy, library / copy, durable, library / durable, move,
                move > 0 ? library / move : 0.0);
    std::fflush(stdout);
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
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench <root>\n");
        return 2;
    }
    std::string root = argv[1];
    std::printf("%-34s %6s  %10s  %10s %7s  %10s %7s  %10s %9s\n", "case", "files", "library",
                "Copy+Delete", "ratio", "+Flush", "ratio", "MoveFileA", "ratio");
    Case(root, "plain", "plain data file (100 MB, 10 quick)");
    Case(root, "lz", "LZ-compressed data file (expanded)");
    Case(root, "blp1000", "1,000 #blp files of 4 KB");
    Case(root, "blp10000", "10,000 #blp files of 4 KB");
    InPlaceCase(root);
    return 0;
}
