#pragma once
// A product installation with the stand-in libraries, a System Data Path on
// D:, and the stand-ins' call trace, for the binding and registration tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/module_state.h"
#include "support/test_support.h"

namespace repository_testing {

extern const char* const kStagedFiles[3];

class RepositoryTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Copies the stand-ins into `dir` under their real names; an empty name
    // leaves that library out.
    void InstallLibraries(const std::string& dir, const std::string& utility = "tkutil32.dll",
                          const std::string& repository = "kx32.dll");
    // Writes the three engine files into `dir`, each with its own content.
    void InstallEngineFiles(const std::string& dir);
    static std::string EngineFileContent(const std::string& name);
    // The trace so far, with the session object's address written as
    // SESSION; Clears it when `clear`.
    std::string Trace(bool clear = false);
    // Files of the Windows directory that staging would write.
    void RemoveStagedFiles();

    std::string scratch_;  // C:\unit_repository
    std::string app_;      // C:\unit_repository\App, with libraries and engine
    std::string data_;     // D:\unit_repository\Data
    std::string trace_;
};

// The trace lines of binding and releasing the stand-ins.
extern const char kBindTrace[];
extern const char kReleaseTrace[];

// A stored project record, as the stand-in database holds it.
struct StoredRecord {
    std::string name;
    std::string directory;
    std::string description;
    std::string version;
    std::string bytes;  // all 576 of them
};
std::vector<StoredRecord> ReadDatabase(const std::string& dir);
std::string RecordBytes(const std::string& name, const std::string& directory,
                        const std::string& description, const std::string& version);

}  // namespace repository_testing
