#include "repository/repository_fixture.h"

#include <stdio.h>

#include "repository/repository.h"

using namespace testing_support;

namespace repository_testing {

const char* const kStagedFiles[3] = {"kw32.dll", "w32mkde.exe", "w32mkrc.dll"};

// The utility library loads and constructs its session before the repository library loads and
// initialises. kReleaseTrace undoes these steps in reverse order.
const char kBindTrace[] =
    "tkutil32 DllMain PROCESS_ATTACH\n"
    "tkutil32 TKUSESSION::TKUSESSION this=SESSION session=1\n"
    "kx32 DllMain PROCESS_ATTACH\n"
    "kx32 KXInit \"Btrieve///////\" callback=1 -> 1\n";
const char kReleaseTrace[] =
    "kx32 KXStop\n"
    "kx32 DllMain PROCESS_DETACH\n"
    "tkutil32 TKUSESSION::~TKUSESSION this=SESSION session=1\n"
    "tkutil32 DllMain PROCESS_DETACH\n";

void RepositoryTest::SetUp()
{
    IsolateTemp();
    // g_pathBuffer is module state that would otherwise carry one test's path into the next.
    g_pathBuffer[0] = '\0';
    scratch_ = ScratchDir('C');
    data_ = ScratchDir('D') + "\\Data";
    app_ = scratch_ + "\\App";
    MakeDirs(app_);
    MakeDirs(data_);
    trace_ = scratch_ + "\\trace.txt";
    SetEnvironmentVariableA("INST32_STANDIN_TRACE", trace_.c_str());
    RemoveStagedFiles();
}

void RepositoryTest::TearDown()
{
    // A failed binding may leave the utility library bound on purpose.
    ExitKXDLL();
    // Runs after ExitKXDLL, so any library still bound at this point was not released by it.
    EXPECT_EQ(g_repositoryLibrary, (HMODULE)NULL);
    EXPECT_EQ(g_utilityLibrary, (HMODULE)NULL);
    SetEnvironmentVariableA("INST32_STANDIN_TRACE", NULL);
    RemoveStagedFiles();
}

void RepositoryTest::InstallLibraries(const std::string& dir, const std::string& utility,
                                      const std::string& repository)
{
    if (!utility.empty())
        ASSERT_TRUE(CopyFileA(StandinPath(utility).c_str(), Join(dir, "tkutil32.dll").c_str(), FALSE));
    if (!repository.empty())
        ASSERT_TRUE(CopyFileA(StandinPath(repository).c_str(), Join(dir, "kx32.dll").c_str(), FALSE));
}

std::string RepositoryTest::EngineFileContent(const std::string& name)
{
    return "engine file " + name + "\r\n";
}

void RepositoryTest::InstallEngineFiles(const std::string& dir)
{
    for (const char* name : kStagedFiles)
        WriteFileBytes(Join(dir, name), EngineFileContent(name));
}

std::string RepositoryTest::Trace(bool clear)
{
    std::string trace = ReadFileBytes(trace_);
    // A missing trace file means nothing was traced yet.
    if (trace == "<missing>")
        trace.clear();
    char address[16];
    snprintf(address, sizeof address, "0x%08lX", (unsigned long)(UINT_PTR)g_session);
    // The address is always "0x" plus 8 hex digits, so 10 characters are replaced each time.
    // "SESSION" holds no address, so the loop ends.
    for (size_t at; (at = trace.find(address)) != std::string::npos;)
        trace.replace(at, 10, "SESSION");
    if (clear)
        DeleteFileA(trace_.c_str());
    return trace;
}

void RepositoryTest::RemoveStagedFiles()
{
    for (const char* name : kStagedFiles)
        DeleteFileA(Join(WindowsDir(), name).c_str());
}

static std::string Field(const std::string& record, size_t offset, size_t size)
{
    std::string field = record.substr(offset, size);
    // The field is cut at its first NUL. A field with no NUL is kept whole.
    return field.substr(0, field.find('\0'));
}

std::vector<StoredRecord> ReadDatabase(const std::string& dir)
{
    std::vector<StoredRecord> records;
    std::string bytes = ReadFileBytes(Join(dir, "project.tkw"));
    if (bytes == "<missing>")
        return records;
    // Only whole records are read. For example, 1200 bytes give two 576-byte records, and the last
    // 48 bytes are ignored.
    for (size_t at = 0; at + kRecordSize <= bytes.size(); at += kRecordSize) {
        std::string record = bytes.substr(at, kRecordSize);
        records.push_back(
            {Field(record, 0, 41), Field(record, 245, 260), Field(record, 41, 204),
             Field(record, 505, 16), record});
    }
    return records;
}

std::string RecordBytes(const std::string& name, const std::string& directory,
                        const std::string& description, const std::string& version)
{
    // Each value overwrites its own bytes of a NUL-filled record, so every field ends at the first
    // NUL, as Field reads it back.
    std::string record(kRecordSize, '\0');
    record.replace(0, name.size(), name);
    record.replace(41, description.size(), description);
    record.replace(245, directory.size(), directory);
    record.replace(505, version.size(), version);
    return record;
}

}  // namespace repository_testing
