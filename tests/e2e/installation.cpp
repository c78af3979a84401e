/*
 * Builds the product image on disk and reads back what an installation leaves behind. kImageFiles
 * is the single table of image files: BuildProductImage writes each entry from a fixture or from
 * generated text, and ShippedBytes and ExpandedBytes derive the expected bytes from that same
 * entry, so a file's source and compression are stated in one place. The project database is read
 * and written as fixed 576-byte records with fixed field offsets. Workstation clears the Windows
 * directory of the staged names when it is built and destroyed, isolates the temp directory and
 * builds the image. RunSetupProcess runs the setup host as a separate process and returns what it
 * wrote to its output file.
 */
#include "e2e/installation.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/standins.h"
#include "support/test_support.h"

namespace testing_support {

namespace {

// A file of the image: generated text, or a fixture (plain or compressed).
struct ImageFile {
    // The fixture copied into the image, or NULL to write GeneratedText(name).
    const char* name;
    const char* fixture;
    // When true, the image gets a compressed copy of the fixture, and its shipped bytes come from
    // the fixture name plus ".lz".
    bool compressed;
};

const ImageFile kImageFiles[] = {
    // Data files.
    {"reports.tbl", "reports.tbl", true},
    {"saverprt.win", NULL, false},
    {"sqldial.tbl", "sqldial.tbl", false},
    {"unfcdtyp.tbl", NULL, false},
    // Templates.
    {"vbtabst.frx", NULL, false},
    {"vbcntrls.vbt", NULL, false},
    {"vbcode.bas", "vbcode.bas", true},
    {"vbmdiwin.frx", NULL, false},
    {"vbmdiwin.vbt", NULL, false},
    {"vbproj.vbt", NULL, false},
    {"vbrline.frx", NULL, false},
    {"vbrline.vbt", NULL, false},
    {"vbtabns.frx", NULL, false},
    {"vbtabns.vbt", NULL, false},
    {"standard.vbt", NULL, false},
    {"vbtabst.vbt", NULL, false},
    // Program, network layer, engine, UML-tool scripts, sample projects.
    {"tarnwick.exe", NULL, false},
    {"kwbasi32.dll", NULL, false},
    {"kwnove32.dll", NULL, false},
    {"w32mkde.exe", NULL, false},
    {"w32mkrc.dll", "engine_messages.txt", true},
    {"UO_Export_to_Orlimet_product.pm", NULL, false},
    {"UO_Import_from_Orlimet_product.pm", NULL, false},
    {"OLTObject.pm", "uml_script.pm", true},
    {"data\\lib\\sample.mdl", NULL, false},
    {"data\\test\\test.mdl", NULL, false},
};

// The maker's libraries, as built among the stand-ins.
const char* const kMakerLibraries[] = {"kx32.dll", "tkutil32.dll"};

// For example, ProjectInfo("LIB", "Sample model library") gives
// "[Project]\r\nName=LIB\r\nDescription=Sample model library\r\nVersion=6.3\r\n".
std::string ProjectInfo(const char* name, const char* description)
{
    return std::string("[Project]\r\nName=") + name + "\r\nDescription=" + description +
           "\r\nVersion=6.3\r\n";
}

// The match ignores case, so "REPORTS.TBL" finds its entry. Names outside the table, such as
// project.inf or kx32.dll, give NULL.
const ImageFile* FindImageFile(const std::string& name)
{
    for (const ImageFile& file : kImageFiles)
        if (lstrcmpiA(file.name, name.c_str()) == 0)
            return &file;
    return NULL;
}

// The content starts with the file's own name, so no two generated files have the same bytes.
std::string GeneratedText(const std::string& name)
{
    return name + " of Tarnwick 6.3\r\n";
}

// Cuts the field at its first NUL: "LIB\0\0…" gives "LIB". A field with no NUL returns all `size`
// bytes.
std::string TextField(const std::string& record, size_t offset, size_t size)
{
    std::string field = record.substr(offset, size);
    return field.substr(0, field.find('\0'));
}

void PutField(std::string& record, size_t offset, const std::string& value)
{
    // Overwrites value.size() bytes in place, so the record keeps its 576 bytes as long as the
    // caller keeps the value within the field's width.
    record.replace(offset, value.size(), value);
}

}  // namespace

std::vector<std::string> ShippedDataFiles()
{
    return {"reports.tbl", "saverprt.win", "sqldial.tbl", "unfcdtyp.tbl"};
}

std::vector<std::string> TemplateFiles()
{
    return {"vbtabst.frx", "vbcntrls.vbt", "vbcode.bas",  "vbmdiwin.frx",
            "vbmdiwin.vbt", "vbproj.vbt",  "vbrline.frx", "vbrline.vbt",
            "vbtabns.frx", "vbtabns.vbt",  "standard.vbt", "vbtabst.vbt"};
}

std::vector<std::string> ProgramFiles()
{
    return {"tarnwick.exe", "kwbasi32.dll", "kwnove32.dll", "w32mkde.exe", "w32mkrc.dll",
            "kx32.dll", "tkutil32.dll", "UO_Export_to_Orlimet_product.pm",
            "UO_Import_from_Orlimet_product.pm", "OLTObject.pm", "data\\", "data\\lib\\",
            "data\\lib\\project.inf", "data\\lib\\sample.mdl", "data\\test\\",
            "data\\test\\project.inf", "data\\test\\test.mdl"};
}

// Lower-cases each name in place, sorts them bytewise and joins them with single spaces: {"B.txt",
// "a"} gives "a b.txt", and an empty list gives "".
std::string Listing(std::vector<std::string> names)
{
    for (std::string& name : names)
        CharLowerA(&name[0]);
    std::sort(names.begin(), names.end());
    std::string listing;
    for (const std::string& name : names)
        listing += (listing.empty() ? "" : " ") + name;
    return listing;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void BuildProductImage(const std::string& dir)
{
    // Created first because the data\lib and data\test entries of the table are written inside
    // them.
    MakeDirs(dir + "\\data\\lib");
    MakeDirs(dir + "\\data\\test");
    for (const ImageFile& file : kImageFiles) {
        std::string path = Join(dir, file.name);
        if (file.fixture != NULL)
            CopyFixture(file.fixture, path, file.compressed);
        else
            WriteFileBytes(path, GeneratedText(file.name));
    }
    WriteFileBytes(dir + "\\data\\lib\\project.inf", ProjectInfo("LIB", "Sample model library"));
    WriteFileBytes(dir + "\\data\\test\\project.inf", ProjectInfo("TEST", "Sample test model"));
    // A failed copy is recorded, and the image is still built.
    for (const char* library : kMakerLibraries)
        EXPECT_TRUE(CopyFileA(StandinPath(library).c_str(), Join(dir, library).c_str(), FALSE))
            << StandinPath(library);
}

// An unknown name returns a marker that contains the name, so a comparison against it fails and
// shows what was asked for.
std::string ShippedBytes(const std::string& name)
{
    const ImageFile* file = FindImageFile(name);
    if (file == NULL)
        return "<not shipped: " + name + ">";
    if (file->fixture == NULL)
        return GeneratedText(file->name);
    return FixtureBytes(file->compressed ? std::string(file->fixture) + ".lz" : file->fixture);
}

// Only compressed fixtures differ here: this returns the plain fixture instead of the ".lz" one.
// Every other case equals ShippedBytes.
std::string ExpandedBytes(const std::string& name)
{
    const ImageFile* file = FindImageFile(name);
    if (file == NULL || file->fixture == NULL)
        return ShippedBytes(name);
    return FixtureBytes(file->fixture);
}

void HostCopy(const std::string& image, const std::string& installDir)
{
    CopyTree(image, installDir);
}

std::string ProfileSection(const std::string& ini, const char* section)
{
    char buffer[4096];
    DWORD length = GetPrivateProfileSectionA(section, buffer, sizeof buffer, ini.c_str());
    std::string result;
    // The buffer holds NUL-separated entries that end in an empty one: "a=1\0b=2\0\0" gives
    // "a=1|b=2".
    for (const char* entry = buffer; entry < buffer + length && *entry; entry += lstrlenA(entry) + 1)
        result += (result.empty() ? "" : "|") + std::string(entry);
    return result;
}

std::vector<ProjectRecord> ReadProjectDatabase(const std::string& path)
{
    std::vector<ProjectRecord> records;
    std::string bytes = ReadFileBytes(path);
    // That marker result gives no records, not a failure.
    if (bytes == "<missing>")
        return records;
    EXPECT_EQ(bytes.size() % 576, 0u) << path;
    // Fields sit at fixed offsets: name at 0 (41 bytes), description at 41 (204), directory at 245
    // (260). A trailing partial record is skipped after the size check above reports it.
    for (size_t at = 0; at + 576 <= bytes.size(); at += 576) {
        std::string record = bytes.substr(at, 576);
        ProjectRecord project;
        project.name = TextField(record, 0, 41);
        project.description = TextField(record, 41, 204);
        project.directory = TextField(record, 245, 260);
        // The cast to unsigned char makes byte 0xFF read as 255, not -1.
        project.checkedOut = (unsigned char)record[552];
        project.openState = record[565];
        records.push_back(project);
    }
    return records;
}

void WriteProjectDatabase(const std::string& path, const std::vector<ProjectRecord>& records)
{
    std::string bytes;
    for (const ProjectRecord& project : records) {
        std::string record(576, '\0');
        PutField(record, 0, project.name);
        PutField(record, 41, project.description);
        PutField(record, 245, project.directory);
        // Every written record carries "6.2" at offset 505, a field the reader ignores.
        PutField(record, 505, "6.2");
        record[552] = (char)project.checkedOut;
        record[565] = project.openState;
        bytes += record;
    }
    WriteFileBytes(path, bytes);
}

std::vector<std::string> Workstation::WindowsDirectoryGuests()
{
    return {"reports.tbl", "saverprt.win", "sqldial.tbl",  "unfcdtyp.tbl", "project.tkw",
            "projuser.mas", "tkmaster.dat", "sqldial.v62",  "TKWUSER.INI",  "#blp0001.dat",
            "kw32.dll",     "w32mkde.exe",  "w32mkrc.dll"};
}

// Existing names are listed in the order of WindowsDirectoryGuests.
std::string Workstation::GuestsInWindowsDirectory() const
{
    std::string present;
    for (const std::string& name : WindowsDirectoryGuests())
        if (Exists(Join(WindowsDir(), name)))
            present += (present.empty() ? "" : " ") + name;
    return present;
}

static void EvictGuests()
{
    // Deletes each name; names already absent simply fail to delete.
    for (const std::string& name : Workstation::WindowsDirectoryGuests())
        DeleteFileA(Join(WindowsDir(), name).c_str());
}

Workstation::Workstation()
{
    // The eviction comes first, so leftovers from an earlier scenario cannot show up in this one's
    // checks.
    EvictGuests();
    RemoveNetWareClientFromPath();
    temp = IsolateTemp();
    root = ScratchDir('C');
    image = root + "\\image";
    install = root + "\\Tarnwick";
    tool = root + "\\Tool";
    data = ScratchDir('D') + "\\TkData";
    BuildProductImage(image);
    // Removed from this process's environment here and again in the destructor.
    SetEnvironmentVariableA("GDHOME", NULL);
}

Workstation::~Workstation()
{
    EvictGuests();
    SetEnvironmentVariableA("GDHOME", NULL);
}

void ChoosePathInDialog(WindowDriver& driver, const std::string& path)
{
    driver.OnDialog([path](HWND window, int activation) {
        // Acts only on the activation numbered 0 of the window captioned "Choose System Data
        // Path"; 2002 is that dialog's path edit control.
        if (activation != 0 || WindowText(window) != "Choose System Data Path")
            return;
        SetDlgItemTextA(window, 2002, path.c_str());
        PostClick(window, IDOK);
    });
}

std::string RunSetupProcess(const std::string& installDir, const std::string& answer,
                            const char* setup, const char* plan)
{
    // crash_setup.exe is looked up in the same directory as this program.
    char self[MAX_PATH];
    GetModuleFileNameA(NULL, self, sizeof self);
    std::string program = self;
    program = Join(program.substr(0, program.rfind('\\')), "crash_setup.exe");
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string output = Join(temp, "setup-process.txt");
    // Deleted first so that a file left by an earlier run is never read as this run's output.
    DeleteFileA(output.c_str());
    std::string command = "\"" + program + "\" \"" + Inst32DllPath() + "\" \"" + installDir +
                          "\" \"" + answer + "\" \"" + output + "\" 0 " + plan;
    // The child inherits this environment because CreateProcessA gets NULL for it, so it sees
    // INST32_SETUP.
    ScopedEnvironment identifier("INST32_SETUP", setup);
    STARTUPINFOA startup = {sizeof startup};
    PROCESS_INFORMATION process;
    // CreateProcessA may write into its command line, so it gets a writable copy.
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    if (!CreateProcessA(NULL, line.data(), NULL, NULL, FALSE, 0, NULL, NULL, &startup,
                        &process)) {
        ADD_FAILURE() << "could not start " << program;
        return "";
    }
    // After 60 seconds the test records a failure but still reads whatever output exists.
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 60000), (DWORD)WAIT_OBJECT_0);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return ReadFileBytes(output);
}

}  // namespace testing_support
