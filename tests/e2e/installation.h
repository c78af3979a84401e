#pragma once
// A workstation on which a setup host installs the stand-in product through
// the built INST32.dll: the product image the host copies, the directories
// involved, and readers for the state the installation leaves behind.
#include <windows.h>

#include <string>
#include <vector>

#include "support/messages.h"
#include "support/test_support.h"  // Tree()
#include "support/window_driver.h"

namespace testing_support {

// The product as this test's host ships it, built afresh in `dir`: data
// files, templates, both network-layer variants, the maker libraries and
// engine files, the UML-tool scripts and the sample projects; some of them
// LZ-compressed, as installers of the product's era stored them.
void BuildProductImage(const std::string& dir);
// The file `name` of the image as shipped, and as it reads once expanded.
std::string ShippedBytes(const std::string& name);
std::string ExpandedBytes(const std::string& name);
// The image's data files and templates, and the files that stay in the
// installation directory whatever the System Data Path (before the
// network-layer step: both variants, no kw32.dll).
std::vector<std::string> ShippedDataFiles();
std::vector<std::string> TemplateFiles();
std::vector<std::string> ProgramFiles();

// Names joined as Tree() and ListDir() give them: lower case, sorted.
std::string Listing(std::vector<std::string> names);
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b);

// The host's copy: every file of the image into `installDir`, replacing
// what is there.
void HostCopy(const std::string& image, const std::string& installDir);

// Keys and values of `section` in the INI file `ini`: "key=value|key=value".
std::string ProfileSection(const std::string& ini, const char* section);

// One 576-byte record of the stand-in project database.
struct ProjectRecord {
    std::string name;
    std::string directory;
    std::string description;
    int checkedOut = -1;  // first byte at offset 552
    char openState = 0;   // byte at offset 565
};
std::vector<ProjectRecord> ReadProjectDatabase(const std::string& path);
// Writes records as an earlier installation's repository library did.
void WriteProjectDatabase(const std::string& path, const std::vector<ProjectRecord>& records);

// The workstation of one scenario: C:\e2e\Tarnwick is the installation
// directory, D:\e2e\TkData a separate System Data Path, C:\e2e\Tool an
// installed UML tool, and the temporary directory is the test's own. The
// Windows directory is kept free of the files an installation stages there
// (and of the data files that once were parked there), before and after.
struct Workstation {
    Workstation();
    ~Workstation();
    std::string temp;
    std::string root;
    std::string image;
    std::string install;
    std::string data;
    std::string tool;

    // Names an installation stages in the Windows directory, and its data
    // files, which must never turn up there.
    static std::vector<std::string> WindowsDirectoryGuests();
    // Which of those the Windows directory holds: "" when none.
    std::string GuestsInWindowsDirectory() const;
};

// Runs the small setup host (crash_setup.exe, beside this program) as a
// setup process of its own on `installDir`: `answer` "no" answers every box
// No, a path is given beforehand. Its environment is this one's with
// INST32_SETUP = `setup` (null: not set, a setup of its own); `plan` is
// what it does ("g,c,u": both calls with its copy between them; "u": only
// UpdateAppInfo). Returns what it noted: its steps, "box" and "result" lines.
std::string RunSetupProcess(const std::string& installDir, const std::string& answer,
                            const char* setup, const char* plan = "g,c,u");

// Answers the Choose System Data Path dialog with `path` and OK, once.
void ChoosePathInDialog(WindowDriver& driver, const std::string& path);

// The texts of the two questions GetSysDataPath asks.

}  // namespace testing_support
