// Binding the stand-in repository and utility libraries from the
// installation directory, and staging the engine files.
#include <memory>

#include "repository/repository.h"
#include "repository/repository_fixture.h"

using namespace testing_support;
using namespace repository_testing;

namespace {

std::string ModulePath(HMODULE module)
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(module, path, sizeof path);
    return path;
}

class BindingTest : public RepositoryTest {
protected:
    std::string Staged(const char* name) { return ReadFileBytes(Join(WindowsDir(), name)); }
};

TEST_F(BindingTest, BindsStartsStopsAndReleasesInOrder)
{
    InstallLibraries(app_);
    InstallEngineFiles(app_);
    for (std::string dir : {app_, app_ + "\\"}) {
        SCOPED_TRACE(dir);
        ASSERT_EQ(InitKXDLL(dir.c_str()), 1);
        EXPECT_EQ(ModulePath(g_utilityLibrary), app_ + "\\tkutil32.dll");
        EXPECT_EQ(ModulePath(g_repositoryLibrary), app_ + "\\kx32.dll");
        for (const char* name : kStagedFiles)
            EXPECT_EQ(Staged(name), EngineFileContent(name)) << name;
        EXPECT_EQ(InitKXDLL(dir.c_str()), 1) << "already bound: nothing happens";
        ExitKXDLL();
        EXPECT_EQ(g_repositoryLibrary, (HMODULE)NULL);
        EXPECT_EQ(g_utilityLibrary, (HMODULE)NULL);
        EXPECT_EQ(Trace(true), std::string(kBindTrace) + kReleaseTrace);
    }
}

TEST_F(BindingTest, CallbackAnswersOne)
{
    EXPECT_EQ(InitCallback(), 1);
    EXPECT_EQ(InitCallback(), 1);
}

// The rows of the failure table, with a stand-in that lacks a file or an
// entry point put in under the real name.
struct FailureCase {
    const char* label;
    const char* utility;     // "" = missing
    const char* repository;  // "" = missing
    bool staged;
    bool utilityBound;
    const char* trace;
};

const FailureCase kFailureCases[] = {
    {"utility library missing", "", "kx32.dll", false, false, ""},
    {"session constructor missing", "tkutil32_noctor.dll", "kx32.dll", false, false,
     "tkutil32 DllMain PROCESS_ATTACH\n"
     "tkutil32 DllMain PROCESS_DETACH\n"},
    {"session destructor missing", "tkutil32_nodtor.dll", "kx32.dll", false, false,
     "tkutil32 DllMain PROCESS_ATTACH\n"
     "tkutil32 DllMain PROCESS_DETACH\n"},
    {"repository library missing", "tkutil32.dll", "", true, true,
     "tkutil32 DllMain PROCESS_ATTACH\n"
     "tkutil32 TKUSESSION::TKUSESSION this=SESSION session=1\n"},
    {"repository entry point missing", "tkutil32.dll", "kx32_noinfo.dll", true, false,
     "tkutil32 DllMain PROCESS_ATTACH\n"
     "tkutil32 TKUSESSION::TKUSESSION this=SESSION session=1\n"
     "kx32 DllMain PROCESS_ATTACH\n"
     "kx32 DllMain PROCESS_DETACH\n"
     "tkutil32 TKUSESSION::~TKUSESSION this=SESSION session=1\n"
     "tkutil32 DllMain PROCESS_DETACH\n"},
};

class BindingFailureTest : public BindingTest,
                           public ::testing::WithParamInterface<FailureCase> {};

TEST_P(BindingFailureTest, FailsWithoutCallingThroughAnythingMissing)
{
    const FailureCase& row = GetParam();
    InstallLibraries(app_, row.utility, row.repository);
    InstallEngineFiles(app_);

    EXPECT_EQ(InitKXDLL(app_.c_str()), 0);

    EXPECT_EQ(Trace(true), row.trace);
    EXPECT_EQ(g_repositoryLibrary, (HMODULE)NULL);
    EXPECT_EQ(g_utilityLibrary != NULL, row.utilityBound);
    for (const char* name : kStagedFiles)
        EXPECT_EQ(Exists(Join(WindowsDir(), name)), row.staged) << name;
}

INSTANTIATE_TEST_SUITE_P(Rows, BindingFailureTest, ::testing::ValuesIn(kFailureCases),
                         RowLabel());

// A failed repository load keeps the session; the next attempt stages the
// files again and loads the repository library without a second session.
TEST_F(BindingTest, RetryAfterAFailedRepositoryLoadKeepsTheSession)
{
    InstallLibraries(app_, "tkutil32.dll", "");
    InstallEngineFiles(app_);
    ASSERT_EQ(InitKXDLL(app_.c_str()), 0);
    Trace(true);
    RemoveStagedFiles();
    InstallLibraries(app_, "", "kx32.dll");

    ASSERT_EQ(InitKXDLL(app_.c_str()), 1);
    for (const char* name : kStagedFiles)
        EXPECT_EQ(Staged(name), EngineFileContent(name)) << name;
    ExitKXDLL();
    EXPECT_EQ(Trace(),
              "kx32 DllMain PROCESS_ATTACH\n"
              "kx32 KXInit \"Btrieve///////\" callback=1 -> 1\n" +
                  std::string(kReleaseTrace));
}

// The utility library's path must fit 128 bytes: an installation directory
// of 114 characters (115 with its backslash) is the longest that binds.
TEST_F(BindingTest, InstallationDirectoryAtTheLibraryPathLimit)
{
    std::string longest = scratch_ + "\\" + std::string(114 - scratch_.size() - 1, 'L');
    std::string tooLong = longest + "x";
    for (const std::string& dir : {longest, tooLong}) {
        MakeDirs(dir);
        InstallLibraries(dir);
        InstallEngineFiles(dir);
    }

    EXPECT_EQ(InitKXDLL(tooLong.c_str()), 0);
    EXPECT_EQ(InitKXDLL((tooLong + "\\").c_str()), 0);
    EXPECT_EQ(Trace(true), "") << "nothing loaded";
    for (const char* name : kStagedFiles)
        EXPECT_FALSE(Exists(Join(WindowsDir(), name))) << "nothing staged: " << name;

    EXPECT_EQ(InitKXDLL((longest + "\\").c_str()), 1);
    EXPECT_EQ(ModulePath(g_utilityLibrary), longest + "\\tkutil32.dll");
    ExitKXDLL();
    EXPECT_EQ(Trace(), std::string(kBindTrace) + kReleaseTrace);
}

TEST_F(BindingTest, MissingEngineFileDoesNotStopTheOthers)
{
    InstallLibraries(app_);
    InstallEngineFiles(app_);
    DeleteFileA((app_ + "\\w32mkde.exe").c_str());

    ASSERT_EQ(InitKXDLL(app_.c_str()), 1);
    EXPECT_EQ(Staged("kw32.dll"), EngineFileContent("kw32.dll"));
    EXPECT_FALSE(Exists(Join(WindowsDir(), "w32mkde.exe")));
    EXPECT_EQ(Staged("w32mkrc.dll"), EngineFileContent("w32mkrc.dll"));
    ExitKXDLL();
    EXPECT_EQ(Trace(), std::string(kBindTrace) + kReleaseTrace);
}

// Staging into a directory of the test's choosing: the Windows directory
// of the test prefix can't be moved to a drive root.
struct StagingCase {
    const char* label;
    bool compressedSource;  // the source is in the LZ format
    bool sourceMissing;
    const char* targetBefore;  // NULL: no file there yet
    bool targetLocked;
    bool staged;
};

const StagingCase kStagingCases[] = {
    {"plain source", false, false, NULL, false, true},
    {"compressed source arrives expanded", true, false, NULL, false, true},
    {"existing target replaced", false, false, "older engine", false, true},
    {"missing source leaves the target", false, true, "older engine", false, false},
    {"target in use keeps what it had", false, false, "older engine", true, false},
};

class StagingTest : public BindingTest, public ::testing::WithParamInterface<StagingCase> {};

TEST_P(StagingTest, CopiesThroughTheLzLibrary)
{
    const StagingCase& row = GetParam();
    for (std::string target : {data_, std::string("D:\\")}) {
        SCOPED_TRACE(target);
        std::string source = app_ + "\\w32mkrc.dll";
        std::string destination = Join(target, "w32mkrc.dll");
        DeleteFileA(source.c_str());
        DeleteFileA(destination.c_str());
        // A file on the compressed form of the name is none of staging's
        // business, even when the target is busy.
        std::string compressedName = Join(target, "w32mkrc.dl_");
        WriteFileBytes(compressedName, "unrelated");
        if (!row.sourceMissing)
            CopyFixture("engine.bin", source, row.compressedSource);
        if (row.targetBefore != NULL)
            WriteFileBytes(destination, row.targetBefore);
        {
            std::unique_ptr<LockedFile> lock;
            if (row.targetLocked)
                lock.reset(new LockedFile(destination));
            EXPECT_EQ(StageFile(app_.c_str(), target.c_str(), "w32mkrc.dll"), row.staged);
        }
        EXPECT_EQ(ReadFileBytes(destination),
                  row.staged ? FixtureBytes("engine.bin") : std::string(row.targetBefore));
        EXPECT_EQ(ReadFileBytes(compressedName), "unrelated");
        DeleteFileA(destination.c_str());
        DeleteFileA(compressedName.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, StagingTest, ::testing::ValuesIn(kStagingCases),
                         RowLabel());

// The staged copy is the library's own, for the clean-up to delete: an
// installed engine file that is read-only gives a copy that is not.
TEST_F(BindingTest, AReadOnlyEngineFileIsStagedDeletable)
{
    std::string source = app_ + "\\w32mkrc.dll";
    std::string destination = Join(data_, "w32mkrc.dll");
    CopyFixture("engine.bin", source, false);
    SetReadOnly(source, true);
    EXPECT_TRUE(StageFile(app_.c_str(), data_.c_str(), "w32mkrc.dll"));
    EXPECT_EQ(ReadFileBytes(destination), FixtureBytes("engine.bin"));
    EXPECT_TRUE(DeleteFileA(destination.c_str()));
    SetReadOnly(source, false);
}

TEST_F(BindingTest, CompressedEngineFileIsStagedExpanded)
{
    InstallLibraries(app_);
    InstallEngineFiles(app_);
    CopyFixture("engine.bin", app_ + "\\w32mkde.exe", true);
    ASSERT_NE(ReadFileBytes(app_ + "\\w32mkde.exe"), FixtureBytes("engine.bin"));

    ASSERT_EQ(InitKXDLL(app_.c_str()), 1);
    EXPECT_EQ(Staged("w32mkde.exe"), FixtureBytes("engine.bin"));
    ExitKXDLL();
}

}  // namespace
