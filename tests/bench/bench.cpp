// Times the library's data-file move beside the platform's own copy and
// move, on the same files in one run:
//   bench <root>
// <root> holds one folder per case (plain, lz, blp1000, blp10000), each with
// the same source files four times, in lib\src, copy\src, durable\src and
// move\src (tools/bench prepares them). "durable" is CopyFileA with the copy
// flushed before DeleteFileA: the platform's calls as safe as the library. Each method moves its src into a fresh dst
// beside it; the library through MoveDataFiles, as UpdateAppInfo does.
#include <windows.h>

#include <cstdio>
#include <string>

#include "module/module_state.h"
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

// The platform's way: every file of `src`, one call or two each.
void EachFile(const std::string& src, const std::string& dst, FileStep step)
{
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((src + "\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            step(src + "\\" + found.cFileName, dst + "\\" + found.cFileName);
    } while (FindNextFileA(find, &found));
    FindClose(find);
}

int CountFiles(const std::string& dir)
{
    int count = 0;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((dir + "\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            ++count;
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return count;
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
    return 0;
}
