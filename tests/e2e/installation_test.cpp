// Whole installations through the built INST32.dll, as a setup host runs
// them: GetSysDataPath with the person's answers, the host's copy of the
// product, UpdateAppInfo; then the state of the whole workstation.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include <algorithm>

#include "e2e/installation.h"
#include "support/host.h"
#include "support/standins.h"
#include "support/test_support.h"
#include "support/window_driver.h"

using namespace testing_support;

namespace {

// Data that no product image ships: the installation's users made them
// (besides their project database, project.tkw, which the repository library
// keeps and which WriteEarlierProjects writes).
const char* const kUserData[] = {"projuser.mas", "tkmaster.dat", "#blp0001.dat", "TKWUSER.INI"};
const char kOldDialect[] = "; SQL dialect table of 6.2, edited by the users\r\nTOP=FIRST\r\n";
const char kUpperInstall[] = "C:\\E2E\\TARNWICK";
const char kParkingFolder[] = "~INST32 parked data";

std::string UserBytes(const std::string& name)
{
    return name + " made by the users of the earlier installation\r\n";
}

std::string EarlierBytes(const std::string& name)
{
    return name + " of Tarnwick 6.2\r\n";
}

std::vector<std::string> UserDataFiles()
{
    return std::vector<std::string>(std::begin(kUserData), std::end(kUserData));
}

// The data an earlier installation keeps in `dir`: its own copies of the
// shipped data files (the SQL dialect table edited), the users' files and
// its templates.
void WriteEarlierData(const std::string& dir)
{
    MakeDirs(dir + "\\trans");
    for (const std::string& name : ShippedDataFiles())
        WriteFileBytes(Join(dir, name), EarlierBytes(name));
    WriteFileBytes(Join(dir, "sqldial.tbl"), kOldDialect);
    for (const std::string& name : UserDataFiles())
        WriteFileBytes(Join(dir, name), UserBytes(name));
    for (const std::string& name : TemplateFiles())
        WriteFileBytes(Join(dir, name), EarlierBytes(name));
}

// The project database of the earlier installation: the samples where it
// put them, one checked out and open, and a project of the users' own.
void WriteEarlierProjects(const std::string& dir)
{
    WriteProjectDatabase(Join(dir, "project.tkw"),
                         {{"LIB", "C:\\TK62\\DATA\\LIB\\", "Library of 6.2", 'j', '1'},
                          {"MYPROJ", "E:\\MODELS\\MYPROJ\\", "The users' own", 0, '0'},
                          {"TEST", "C:\\TK62\\DATA\\TEST\\", "Test of 6.2", 0, '1'}});
}

// The earlier installation's program files and settings in `install`, with
// its data in `data` ("" when they are in `install` itself).
void WriteEarlierInstallation(const std::string& install, const std::string& data)
{
    MakeDirs(install);
    WriteFileBytes(Join(install, "tarnwick.exe"), EarlierBytes("tarnwick.exe"));
    WriteFileBytes(Join(install, "kw32.dll"), EarlierBytes("kw32.dll"));
    std::string settings = "[TKWin]\r\nDefault Data Path=C:\\E2E\\TARNWICK\\DATA\\<ROOT>\r\n";
    if (!data.empty())
        settings += "System Data Path=" + data + "\\\r\nTransient Data Path=" + data +
                    "\\trans\\\r\n";
    else
        settings += "Transient Data Path=" + install + "\\trans\\\r\n";
    WriteFileBytes(Join(install, "TKW.INI"), settings);
    std::string dataDir = data.empty() ? install : data;
    WriteEarlierData(dataDir);
    WriteEarlierProjects(dataDir);
}

void ExpectUserDataKept(const std::string& dir)
{
    for (const std::string& name : UserDataFiles())
        EXPECT_EQ(ReadFileBytes(Join(dir, name)), UserBytes(name)) << name;
}

void ExpectExpanded(const std::string& dir, const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        EXPECT_EQ(ReadFileBytes(Join(dir, name)), ExpandedBytes(name)) << Join(dir, name);
}

void ExpectShipped(const std::string& dir, const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        EXPECT_EQ(ReadFileBytes(Join(dir, name)), ShippedBytes(name)) << Join(dir, name);
}

std::string SampleDir(const char* subdirectory)
{
    return std::string(kUpperInstall) + "\\DATA\\" + subdirectory + "\\";
}

// The records as "NAME dir b552 b565" lines.
std::string Projects(const std::string& dir)
{
    std::string lines;
    for (const ProjectRecord& project : ReadProjectDatabase(Join(dir, "project.tkw")))
        lines += project.name + " " + project.directory + " " + project.description + " " +
                 std::to_string(project.checkedOut) + " " + project.openState + "\n";
    return lines;
}

std::string FreshProjects()
{
    return "LIB " + SampleDir("LIB") + " Sample model library 0 0\n" + "TEST " +
           SampleDir("TEST") + " Sample test model 0 0\n";
}

// The earlier database with the samples pointed at this installation.
std::string RepointedProjects()
{
    return "LIB " + SampleDir("LIB") + " Library of 6.2 0 0\n" +
           "MYPROJ E:\\MODELS\\MYPROJ\\ The users' own 0 0\n" + "TEST " + SampleDir("TEST") +
           " Test of 6.2 0 0\n";
}

// Every box the installation showed was a question of "Setup": no copy
// failed on the way.
void ExpectOnlyQuestions(const WindowDriver& driver, size_t count)
{
    EXPECT_EQ(driver.boxes.size(), count);
    for (const SeenBox& box : driver.boxes)
        EXPECT_EQ(box.caption, "Setup") << box.text;
}

void ExpectScriptsInstalled(const std::string& tool)
{
    std::string scripts = UmlScriptDir(tool);
    EXPECT_EQ(ListDir(scripts), "oltobject.pm uo_export_to_orlimet_product.pm "
                                "uo_import_from_orlimet_product.pm");
    ExpectExpanded(scripts, {"UO_Export_to_Orlimet_product.pm",
                             "UO_Import_from_Orlimet_product.pm", "OLTObject.pm"});
}

typedef std::vector<std::string> Names;

// The loads (+) and unloads (-) of the stand-in libraries in a trace.
std::string Libraries(const std::string& trace)
{
    std::string events;
    size_t start = 0;
    while (start < trace.size()) {
        size_t end = trace.find('\n', start);
        std::string line = trace.substr(start, end - start);
        start = end == std::string::npos ? trace.size() : end + 1;
        size_t blank = line.find(' ');
        if (line.find(" DllMain PROCESS_") != blank)
            continue;
        bool attach = line.compare(blank, std::string::npos, " DllMain PROCESS_ATTACH") == 0;
        events += (events.empty() ? "" : " ") + line.substr(0, blank) + (attach ? " +" : " -");
    }
    return events;
}

enum class Network { kBasic, kNetWare };

// The program files as the network-layer step leaves them.
Names Installed(Network network)
{
    Names names = ProgramFiles() + Names{"kw32.dll"};
    const char* moved = network == Network::kBasic ? "kwbasi32.dll" : "kwnove32.dll";
    names.erase(std::find(names.begin(), names.end(), moved));
    return names;
}

void ExpectNetworkLayer(const std::string& install, Network network)
{
    const char* chosen = network == Network::kBasic ? "kwbasi32.dll" : "kwnove32.dll";
    const char* other = network == Network::kBasic ? "kwnove32.dll" : "kwbasi32.dll";
    EXPECT_EQ(ReadFileBytes(Join(install, "kw32.dll")), ShippedBytes(chosen));
    EXPECT_EQ(ReadFileBytes(Join(install, other)), ShippedBytes(other));
}

// The earlier installation's own tables in `dir`, its SQL dialect table as
// the backup.
void ExpectEarlierTablesWithTheBackup(const std::string& dir)
{
    for (const char* name : {"reports.tbl", "saverprt.win", "unfcdtyp.tbl"})
        EXPECT_EQ(ReadFileBytes(Join(dir, name)), EarlierBytes(name)) << name;
    EXPECT_EQ(ReadFileBytes(Join(dir, "sqldial.v62")), kOldDialect);
}

// A System Data Path that already held the data of an earlier installation
// after the update: its own data files won over the ones the host brought,
// except the SQL dialect table, which is the new one beside the backup of
// the former one; the templates are the new ones.
void ExpectEarlierDataWithTheNewDialectTable(const std::string& data)
{
    EXPECT_EQ(Tree(data), Listing(ShippedDataFiles() + TemplateFiles() + UserDataFiles() +
                                  Names{"sqldial.v62", "project.tkw", "trans\\"}));
    ExpectEarlierTablesWithTheBackup(data);
    EXPECT_EQ(ReadFileBytes(Join(data, "sqldial.tbl")), ExpandedBytes("sqldial.tbl"));
    ExpectExpanded(data, TemplateFiles());
    ExpectUserDataKept(data);
}

// The file system's own record of a file: its index and how many names it has.
BY_HANDLE_FILE_INFORMATION IdentityOf(const std::string& path)
{
    BY_HANDLE_FILE_INFORMATION identity = {};
    HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                              OPEN_EXISTING, 0, NULL);
    EXPECT_NE(file, INVALID_HANDLE_VALUE) << path;
    if (file != INVALID_HANDLE_VALUE) {
        GetFileInformationByHandle(file, &identity);
        CloseHandle(file);
    }
    return identity;
}

TEST(Installation, FreshWithASeparateSystemDataPath)
{
    Workstation w;
    InstallUmlTool(w.tool);
    SetEnvironmentVariableA("GDHOME", w.tool.c_str());
    Host host;
    ASSERT_TRUE(host.loaded());
    WindowDriver driver;
    driver.AnswerBoxes({IDYES, IDYES});  // a separate path; create it
    ChoosePathInDialog(driver, w.data);

    std::string installDir = w.install;
    EXPECT_EQ(host.GetSysDataPath(installDir), 1);
    EXPECT_EQ(installDir, w.install + "\\");
    ASSERT_EQ(driver.boxes.size(), 2u);
    EXPECT_EQ(driver.boxes[0].text, FreshInstallationQuestion());
    EXPECT_EQ(Tree(w.data), "");
    HostCopy(w.image, w.install);
    EXPECT_EQ(host.UpdateAppInfo(installDir), 1);

    EXPECT_EQ(installDir, w.install);
    ExpectOnlyQuestions(driver, 2);
    EXPECT_EQ(Tree(w.install), Listing(Installed(Network::kBasic) + Names{"TKW.INI"}));
    ExpectNetworkLayer(w.install, Network::kBasic);
    EXPECT_EQ(Tree(w.data), Listing(ShippedDataFiles() + TemplateFiles() +
                                    Names{"project.tkw", "trans\\"}));
    ExpectExpanded(w.data, ShippedDataFiles() + TemplateFiles());
    EXPECT_EQ(ProfileSection(Join(w.install, "TKW.INI"), "TKWin"),
              "Default Data Path=" + std::string(kUpperInstall) + "\\DATA\\<ROOT>|" +
                  "System Data Path=" + w.data + "\\|Transient Data Path=" + w.data +
                  "\\trans\\");
    EXPECT_EQ(Projects(w.data), FreshProjects());
    ExpectScriptsInstalled(w.tool);
    EXPECT_EQ(w.GuestsInWindowsDirectory(), "");
    EXPECT_EQ(ListDir(w.temp), "");

    // The host calls UpdateAppInfo again: with the hand-off file gone, the
    // library goes on with the path it holds, and nothing changes.
    std::string install = Tree(w.install), data = Tree(w.data), tool = Tree(w.tool);
    std::string settings = ReadFileBytes(Join(w.install, "TKW.INI"));
    EXPECT_EQ(host.UpdateAppInfo(installDir), 1);
    EXPECT_EQ(installDir, w.install);
    ExpectOnlyQuestions(driver, 2);
    EXPECT_EQ(Tree(w.install), install);
    EXPECT_EQ(Tree(w.data), data);
    EXPECT_EQ(Tree(w.tool), tool);
    EXPECT_EQ(ReadFileBytes(Join(w.install, "TKW.INI")), settings);
    EXPECT_EQ(Projects(w.data), FreshProjects());
    EXPECT_EQ(w.GuestsInWindowsDirectory(), "");
}

TEST(Installation, FreshKeepingTheInstallationDirectory)
{
    // A NetWare workstation without the UML tool.
    Workstation w;
    NetWareClientOnPath client(NetWareClientBuild::kWithVersionExport);
    std::string trace = w.root + "\\trace.txt";
    ScopedEnvironment tracing("INST32_STANDIN_TRACE", trace.c_str());
    Host host;
    ASSERT_TRUE(host.loaded());
    WindowDriver driver;
    driver.AnswerBoxes({IDNO});

    std::string installDir = w.install + "\\";
    EXPECT_EQ(host.GetSysDataPath(installDir), 1);
    EXPECT_EQ(installDir, w.install + "\\");
    HostCopy(w.image, w.install);
    EXPECT_EQ(host.UpdateAppInfo(installDir), 1);

    EXPECT_EQ(installDir, w.install);
    ASSERT_EQ(driver.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes[0].text, FreshInstallationQuestion());
    ExpectOnlyQuestions(driver, 1);
    for (const std::string& caption : driver.dialogCaptions)
        EXPECT_NE(caption, "Choose System Data Path");
    // The data files and templates stay as the host copied them.
    EXPECT_EQ(Tree(w.install),
              Listing(Installed(Network::kNetWare) + ShippedDataFiles() + TemplateFiles() +
                      Names{"TKW.INI", "project.tkw", "trans\\"}));
    ExpectShipped(w.install, ShippedDataFiles() + TemplateFiles());
    ExpectNetworkLayer(w.install, Network::kNetWare);
    EXPECT_EQ(ProfileSection(Join(w.install, "TKW.INI"), "TKWin"),
              "Default Data Path=" + std::string(kUpperInstall) + "\\DATA\\<ROOT>|" +
                  "Transient Data Path=" + w.install + "\\trans\\");
    EXPECT_EQ(Projects(w.install), FreshProjects());
    // The NetWare client was probed and let go before the maker's libraries
    // came in, and they were let go in turn.
    EXPECT_EQ(Libraries(ReadFileBytes(trace)),
              "calwin32 + calwin32 - tkutil32 + kx32 + kx32 - tkutil32 -");
    EXPECT_EQ(Tree(w.data), "");
    EXPECT_FALSE(Exists(w.tool));
    EXPECT_EQ(w.GuestsInWindowsDirectory(), "");
    EXPECT_EQ(ListDir(w.temp), "");
}

TEST(Installation, ReinstallIntoTheSameDirectoryKeepingItsData)
{
    Workstation w;
    WriteEarlierInstallation(w.install, "");
    InstallUmlTool(w.tool);
    SetEnvironmentVariableA("GDHOME", w.tool.c_str());
    WindowDriver driver;
    driver.AnswerBoxes({kPressEnter});  // No is the default

    // The host unloads the library between the two calls.
    std::string installDir = w.install;
    {
        Host host;
        ASSERT_TRUE(host.loaded());
        EXPECT_EQ(host.GetSysDataPath(installDir), 1);
    }
    ASSERT_EQ(driver.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes[0].text, ExistingInstallationQuestion(w.install));
    EXPECT_EQ(driver.boxes[0].answer, kPressEnter);
    // The data wait in a folder of the library's own while the host
    // copies; the Windows directory is not used.
    std::string parking = Join(w.install, kParkingFolder);
    EXPECT_EQ(Tree(parking), Listing(Names{"reports.tbl", "saverprt.win", "unfcdtyp.tbl",
                                           "sqldial.v62", "project.tkw", "~m"} +
                                     UserDataFiles()));
    EXPECT_EQ(ReadFileBytes(Join(parking, "sqldial.v62")), kOldDialect);
    EXPECT_EQ(w.GuestsInWindowsDirectory(), "");
    HostCopy(w.image, w.install);
    {
        Host host;
        ASSERT_TRUE(host.loaded());
        EXPECT_EQ(host.UpdateAppInfo(installDir), 1);
    }

    EXPECT_EQ(installDir, w.install);
    ExpectOnlyQuestions(driver, 1);
    EXPECT_EQ(Tree(w.install),
              Listing(Installed(Network::kBasic) + ShippedDataFiles() + TemplateFiles() +
                      UserDataFiles() + Names{"sqldial.v62", "TKW.INI", "project.tkw", "trans\\"}));
    // The person's data came back over what the host brought anew; the SQL
    // dialect table in use is the shipped one, the former one the backup.
    ExpectEarlierTablesWithTheBackup(w.install);
    ExpectShipped(w.install, Names{"sqldial.tbl"} + TemplateFiles());
    ExpectUserDataKept(w.install);
    ExpectNetworkLayer(w.install, Network::kBasic);
    EXPECT_EQ(ProfileSection(Join(w.install, "TKW.INI"), "TKWin"),
              "Default Data Path=" + std::string(kUpperInstall) + "\\DATA\\<ROOT>|" +
                  "Transient Data Path=" + w.install + "\\trans\\|System Data Path=" +
                  w.install + "\\");
    EXPECT_EQ(Projects(w.install), RepointedProjects());
    ExpectScriptsInstalled(w.tool);
    EXPECT_EQ(Tree(w.data), "");
    EXPECT_EQ(w.GuestsInWindowsDirectory(), "");
    EXPECT_EQ(ListDir(w.temp), "");
}

TEST(Installation, ReinstallMovingItsDataToANewSeparatePath)
{
    Workstation w;
    WriteEarlierInstallation(w.install, "");
    Host host;
    ASSERT_TRUE(host.loaded());
    WindowDriver driver;
    driver.AnswerBoxes({IDYES, IDYES});  // change the path; create it
    ChoosePathInDialog(driver, w.data);

    std::string installDir = w.install;
    EXPECT_EQ(host.GetSysDataPath(installDir), 1);
    ASSERT_EQ(driver.boxes.size(), 2u);
    EXPECT_EQ(driver.boxes[0].text, ExistingInstallationQuestion(w.install));
    // Out of the host's copy's way, but not moved yet: the person may still
    // go Back, and a move that can't complete leaves them where TKW.INI says.
    EXPECT_EQ(Tree(w.data), "");
    EXPECT_EQ(Tree(Join(w.install, kParkingFolder)),
              Listing(Names{"reports.tbl", "saverprt.win", "unfcdtyp.tbl", "project.tkw",
                            "sqldial.v62", "~m"} +
                      UserDataFiles()));
    HostCopy(w.image, w.install);
    EXPECT_EQ(host.UpdateAppInfo(installDir), 1);

    EXPECT_EQ(installDir, w.install);
    ExpectOnlyQuestions(driver, 2);
    ExpectEarlierDataWithTheNewDialectTable(w.data);
    // The project database travelled with the data: the users' own project
    // is still listed, the samples point at this installation.
    EXPECT_EQ(Projects(w.data), RepointedProjects());
    // The installation directory keeps its program files, settings and
    // former scratch directory.
    EXPECT_EQ(Tree(w.install), Listing(Installed(Network::kBasic) + Names{"TKW.INI", "trans\\"}));
    EXPECT_EQ(ProfileSection(Join(w.install, "TKW.INI"), "TKWin"),
              "Default Data Path=" + std::string(kUpperInstall) + "\\DATA\\<ROOT>|" +
                  "Transient Data Path=" + w.data + "\\trans\\|System Data Path=" + w.data +
                  "\\");
    EXPECT_EQ(w.GuestsInWindowsDirectory(), "");
    EXPECT_EQ(ListDir(w.temp), "");
}

TEST(Installation, ReinstallWithTheSeparatePathItRecords)
{
    // A workstation whose NetWare client lacks the version query, and whose
    // UML tool has the scripts of the earlier installation.
    Workstation w;
    WriteEarlierInstallation(w.install, w.data);
    NetWareClientOnPath client(NetWareClientBuild::kWithoutVersionExport);
    InstallUmlTool(w.tool);
    MakeDirs(UmlScriptDir(w.tool));
    WriteFileBytes(Join(UmlScriptDir(w.tool), "OLTObject.pm"), EarlierBytes("OLTObject.pm"));
    SetEnvironmentVariableA("GDHOME", w.tool.c_str());
    Host host;
    ASSERT_TRUE(host.loaded());
    WindowDriver driver;
    driver.AnswerBoxes({kPressEnter});

    std::string installDir = w.install;
    EXPECT_EQ(host.GetSysDataPath(installDir), 1);
    ASSERT_EQ(driver.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes[0].text, ExistingInstallationQuestion(w.data + "\\"));
    HostCopy(w.image, w.install);
    EXPECT_EQ(host.UpdateAppInfo(installDir), 1);

    EXPECT_EQ(installDir, w.install);
    ExpectOnlyQuestions(driver, 1);
    // The host's copies of the data files were surplus and are gone.
    EXPECT_EQ(Tree(w.install), Listing(Installed(Network::kBasic) + Names{"TKW.INI"}));
    ExpectNetworkLayer(w.install, Network::kBasic);
    ExpectEarlierDataWithTheNewDialectTable(w.data);
    EXPECT_EQ(Projects(w.data), RepointedProjects());
    // Only the scratch directory's key is written again.
    EXPECT_EQ(ProfileSection(Join(w.install, "TKW.INI"), "TKWin"),
              "Default Data Path=" + std::string(kUpperInstall) + "\\DATA\\<ROOT>|" +
                  "System Data Path=" + w.data + "\\|Transient Data Path=" + w.data +
                  "\\trans\\");
    ExpectScriptsInstalled(w.tool);
    EXPECT_EQ(w.GuestsInWindowsDirectory(), "");
    EXPECT_EQ(ListDir(w.temp), "");
}

TEST(Installation, ReinstallMovingItsDataOnOneVolumeCopiesNoByte)
{
    // From one separate System Data Path to another on the same volume, with
    // no one at the keyboard: each of the person's files that arrives is the
    // very file that was in the old place (its file index), under one name
    // only, and the log says it was linked.
    Workstation w;
    WriteEarlierInstallation(w.install, w.data);
    std::string moved = w.data + "2";
    std::string log = Join(w.temp, "setup.log");
    struct Answer {
        Answer(const std::string& path, const std::string& log)
        {
            SetEnvironmentVariableA("INST32_SYSTEM_DATA_PATH", path.c_str());
            SetEnvironmentVariableA("INST32_LOG", log.c_str());
        }
        ~Answer()
        {
            SetEnvironmentVariableA("INST32_SYSTEM_DATA_PATH", NULL);
            SetEnvironmentVariableA("INST32_LOG", NULL);
        }
    } answer(moved, log);
    // The files nothing rewrites after the move (the registration rewrites
    // the project database, the SQL dialect table is backed up).
    std::vector<std::string> untouched = UserDataFiles() + Names{"reports.tbl", "saverprt.win"};
    std::vector<DWORD> indexes;
    for (const std::string& name : untouched) {
        indexes.push_back(IdentityOf(Join(w.data, name)).nFileIndexLow);
    }
    Host host;
    ASSERT_TRUE(host.loaded());

    std::string installDir = w.install;
    EXPECT_EQ(host.GetSysDataPath(installDir), 1);
    HostCopy(w.image, w.install);
    EXPECT_EQ(host.UpdateAppInfo(installDir), 1);

    ExpectEarlierDataWithTheNewDialectTable(moved);
    EXPECT_EQ(Projects(moved), RepointedProjects());
    // (The templates and scratch directory of the old place stay there.)
    for (const std::string& name : ShippedDataFiles() + UserDataFiles() + Names{"project.tkw"})
        EXPECT_FALSE(Exists(Join(w.data, name))) << name;
    std::string text = ReadFileBytes(log);
    CharLowerA(&text[0]);
    for (size_t i = 0; i < untouched.size(); ++i) {
        SCOPED_TRACE(untouched[i]);
        BY_HANDLE_FILE_INFORMATION identity = IdentityOf(Join(moved, untouched[i]));
        EXPECT_EQ(identity.nFileIndexLow, indexes[i]);
        EXPECT_EQ(identity.nNumberOfLinks, 1u);
        std::string line = Join(moved, untouched[i]) + ": linked";
        CharLowerA(&line[0]);
        EXPECT_NE(text.find(line), std::string::npos) << text;
    }
    EXPECT_EQ(ProfileSection(Join(w.install, "TKW.INI"), "TKWin"),
              "Default Data Path=" + std::string(kUpperInstall) + "\\DATA\\<ROOT>|" +
                  "System Data Path=" + moved + "\\|Transient Data Path=" + moved +
                  "\\trans\\");
}

TEST(Installation, ReportsEachScriptTheUmlToolCanNotTake)
{
    // The tool's tree lacks the folder the scripts' folder belongs in: the
    // library's own message 213 names each script, and the rest of the
    // installation goes on.
    Workstation w;
    MakeDirs(w.tool + "\\GDDatabase\\methods");
    SetEnvironmentVariableA("GDHOME", w.tool.c_str());
    Host host;
    ASSERT_TRUE(host.loaded());
    WindowDriver driver;
    driver.AnswerBoxes({IDNO});
    std::string installDir = w.install;
    EXPECT_EQ(host.GetSysDataPath(installDir), 1);
    HostCopy(w.image, w.install);
    EXPECT_EQ(host.UpdateAppInfo(installDir), 1);

    ASSERT_EQ(driver.boxes.size(), 4u);
    std::string source = w.install + "\\";
    CharLowerA(&source[0]);
    const char* scripts[] = {"UO_Export_to_Orlimet_product.pm",
                             "UO_Import_from_Orlimet_product.pm", "OLTObject.pm"};
    for (int i = 0; i < 3; ++i) {
        const SeenBox& box = driver.boxes[1 + i];
        EXPECT_EQ(box.caption, "Tarnwick Installation");
        EXPECT_EQ(box.text, CopyFailedText(source + scripts[i]));
        EXPECT_EQ(box.style, (UINT)(MB_OK | MB_ICONHAND));
    }
    EXPECT_EQ(Tree(w.tool), "gddatabase\\ gddatabase\\methods\\");
    EXPECT_EQ(Tree(w.install),
              Listing(Installed(Network::kBasic) + ShippedDataFiles() + TemplateFiles() +
                      Names{"TKW.INI", "project.tkw", "trans\\"}));
    EXPECT_EQ(Projects(w.install), FreshProjects());
    EXPECT_EQ(w.GuestsInWindowsDirectory(), "");
    EXPECT_EQ(ListDir(w.temp), "");
}

TEST(Installation, UpdateWithoutAnythingToWorkOnStillReportsSuccess)
{
    // No GetSysDataPath before, no product copied, no tool: every step
    // fails or finds nothing, and nothing appears anywhere but the
    // settings file and the scratch directory of the installation
    // directory, the System Data Path with no choice made.
    Workstation w;
    MakeDirs(w.install);
    Host host;
    ASSERT_TRUE(host.loaded());
    WindowDriver driver;
    std::string installDir = w.install + "\\";
    EXPECT_EQ(host.UpdateAppInfo(installDir), 1);
    EXPECT_EQ(installDir, w.install);
    EXPECT_EQ(Tree(w.install), "tkw.ini trans\\");
    std::string upper = w.install;
    CharUpperA(&upper[0]);
    EXPECT_EQ(ProfileSection(Join(w.install, "TKW.INI"), "TKWin"),
              "Default Data Path=" + upper + "\\DATA\\<ROOT>|Transient Data Path=" + w.install +
                  "\\trans\\");
    EXPECT_EQ(driver.boxes.size(), 0u);
    EXPECT_EQ(w.GuestsInWindowsDirectory(), "");
    EXPECT_EQ(ListDir(w.temp), "");
}

TEST(Installation, UpdateWithoutAChosenPathKeepsTheData)
{
    // No GetSysDataPath in this process and no hand-off file: where the data
    // belong is unknown, and the installation's own data stay where they are.
    Workstation w;
    WriteEarlierInstallation(w.install, "");
    DeleteFileA(Join(w.install, "TKW.INI").c_str());
    Host host;
    ASSERT_TRUE(host.loaded());
    WindowDriver driver;
    std::string installDir = w.install;
    EXPECT_EQ(host.UpdateAppInfo(installDir), 1);
    EXPECT_EQ(installDir, w.install);
    ExpectUserDataKept(w.install);
    for (const std::string& name : ShippedDataFiles())
        EXPECT_TRUE(Exists(Join(w.install, name))) << name;
    EXPECT_EQ(ReadFileBytes(Join(w.install, "sqldial.tbl")), kOldDialect);
    // Nothing is tried: no copy to the current drive's root, no message.
    for (const SeenBox& box : driver.boxes)
        ADD_FAILURE() << box.caption << ": " << box.text;
}

TEST(Installation, UpdateKeepsTheLongestDirectoriesInTheHostsBuffer)
{
    // Up to 256 characters (a full host buffer), with or without a trailing
    // backslash: nothing is written past the buffer, and the host gets its
    // string back without the backslash.
    Workstation w;
    Host host;
    ASSERT_TRUE(host.loaded());
    WindowDriver driver;
    for (size_t length : {254u, 255u, 256u}) {
        SCOPED_TRACE(length);
        std::string given = w.root + "\\" + std::string(length - w.root.size() - 1, 'x');
        std::string installDir = given;
        EXPECT_EQ(host.UpdateAppInfo(installDir), 1);
        EXPECT_EQ(installDir, given);
        if (length == 256)
            continue;  // the host's buffer has no room for a backslash
        std::string withSeparator = given + "\\";
        EXPECT_EQ(host.UpdateAppInfo(withSeparator), 1);
        EXPECT_EQ(withSeparator, given);
    }
    EXPECT_EQ(driver.boxes.size(), 0u);
}


// The moves between one directory and itself, the parking place, a directory
// in the way, a path that takes no file and a hand-off file left behind.

// The installation of these cases: a long name with a blank, so that the
// platform gives it a generated 8.3 name, in C:\shared, which the prefix also
// offers as drive S: (as SUBST or a mapped network drive would).
const char kSharedRoot[] = "C:\\shared\\e2e";
const char kOtherDriveRoot[] = "S:\\e2e";
const char kSpacedName[] = "Tarnwick App";

std::string ShortPathOf(const std::string& path)
{
    char buffer[MAX_PATH];
    DWORD length = GetShortPathNameA(path.c_str(), buffer, sizeof buffer);
    EXPECT_TRUE(length > 0 && length < sizeof buffer) << path;
    return buffer;
}

// True when both paths open the same existing file or directory.
bool SameFileOrDirectory(const std::string& a, const std::string& b)
{
    BY_HANDLE_FILE_INFORMATION info[2];
    const std::string* paths[2] = {&a, &b};
    for (int i = 0; i < 2; ++i) {
        HANDLE handle = CreateFileA(paths[i]->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE |
                                    FILE_SHARE_DELETE, NULL, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, NULL);
        if (handle == INVALID_HANDLE_VALUE)
            return false;
        BOOL known = GetFileInformationByHandle(handle, &info[i]);
        CloseHandle(handle);
        if (!known)
            return false;
    }
    return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
           info[0].nFileIndexHigh == info[1].nFileIndexHigh &&
           info[0].nFileIndexLow == info[1].nFileIndexLow;
}

std::string RecordedSystemDataPathIn(const std::string& install)
{
    char value[256];
    GetPrivateProfileStringA("TKWin", "System Data Path", "", value, sizeof value,
                             Join(install, "TKW.INI").c_str());
    return value;
}

// An installation reinstalled into the directory that keeps its data: the
// person's tables win over the ones the host ships anew, the former SQL
// dialect table is the backup, everything else of the person's is as it was.
void ExpectReinstalledInPlace(const std::string& install)
{
    EXPECT_EQ(Tree(install),
              Listing(Installed(Network::kBasic) + ShippedDataFiles() + TemplateFiles() +
                      UserDataFiles() + Names{"sqldial.v62", "TKW.INI", "project.tkw", "trans\\"}));
    // The person's tables won over the ones just shipped; the SQL dialect
    // table in use is the shipped one, the person's its backup.
    ExpectEarlierTablesWithTheBackup(install);
    ExpectShipped(install, Names{"sqldial.tbl"} + TemplateFiles());
    ExpectUserDataKept(install);
    EXPECT_NE(Projects(install).find("MYPROJ E:\\MODELS\\MYPROJ\\ The users' own"),
              std::string::npos);
}

// Files of other software in the Windows directory, under the names of the
// installation's data files and matching its wildcard groups: each case
// installs beside them, and they must stay as they were.
struct OtherSoftwaresFiles {
    const std::vector<std::string> names = {"tkmaster.dat", "sqldial.v62", "project.tkw",
                                            "TKWOTHER.INI", "#blpother.cfg"};
    OtherSoftwaresFiles()
    {
        for (const std::string& name : names)
            WriteFileBytes(Join(WindowsDir(), name), Bytes(name));
    }
    ~OtherSoftwaresFiles()
    {
        for (const std::string& name : names)
            DeleteFileA(Join(WindowsDir(), name).c_str());
    }
    static std::string Bytes(const std::string& name) { return name + " of other software\r\n"; }
    // Theirs as they were, and nothing of the installation's beside them.
    void ExpectUntouched(const Workstation& w) const
    {
        for (const std::string& name : names)
            EXPECT_EQ(ReadFileBytes(Join(WindowsDir(), name)), Bytes(name)) << name;
        EXPECT_EQ(w.GuestsInWindowsDirectory(), "project.tkw tkmaster.dat sqldial.v62");
    }
};

enum class Spelling { kLong, kShort, kOtherDrive, kDotLevel, kSubLevelAndBack };

struct SpellingCase {
    const char* label;
    Spelling recorded;  // how TKW.INI names the installation as its System Data Path
    Spelling chosen;    // how the person types it into the dialog
};

void PrintTo(const SpellingCase& c, std::ostream* os)
{
    *os << c.label;
}

class OneDirectoryTwoSpellings : public ::testing::TestWithParam<SpellingCase> {
protected:
    std::string Spell(Spelling spelling) const
    {
        switch (spelling) {
        case Spelling::kShort:
            return ShortPathOf(install_);
        case Spelling::kOtherDrive:
            return std::string(kOtherDriveRoot) + "\\" + kSpacedName;
        case Spelling::kDotLevel:
            return install_ + "\\.";
        case Spelling::kSubLevelAndBack:
            return install_ + "\\trans\\..";
        case Spelling::kLong:
            break;
        }
        return install_;
    }
    std::string install_ = std::string(kSharedRoot) + "\\" + kSpacedName;
};

TEST_P(OneDirectoryTwoSpellings, TheInstallationKeepsEveryFileOfThePerson)
{
    // The person keeps the installation directory as System Data Path, but
    // the settings file and the dialog name it differently.
    const SpellingCase& c = GetParam();
    Workstation w;
    OtherSoftwaresFiles others;
    FreshDir(kSharedRoot);
    WriteEarlierInstallation(install_, "");
    std::string recorded = Spell(c.recorded);
    WritePrivateProfileStringA("TKWin", "System Data Path", recorded.c_str(),
                               Join(install_, "TKW.INI").c_str());
    std::string chosen = Spell(c.chosen);
    ASSERT_TRUE(SameFileOrDirectory(recorded, install_)) << recorded;
    ASSERT_TRUE(SameFileOrDirectory(chosen, install_)) << chosen;
    Host host;
    ASSERT_TRUE(host.loaded());
    WindowDriver driver;
    driver.AnswerBoxes({IDYES});  // change the path: to the same directory
    ChoosePathInDialog(driver, chosen);

    std::string installDir = install_;
    EXPECT_EQ(host.GetSysDataPath(installDir), 1);
    ASSERT_GE(driver.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes[0].text, ExistingInstallationQuestion(recorded));
    HostCopy(w.image, install_);
    EXPECT_EQ(host.UpdateAppInfo(installDir), 1);

    ExpectOnlyQuestions(driver, 1);
    ExpectReinstalledInPlace(install_);
    EXPECT_TRUE(SameFileOrDirectory(RecordedSystemDataPathIn(install_), install_))
        << RecordedSystemDataPathIn(install_);
    others.ExpectUntouched(w);
    EXPECT_EQ(ListDir(w.temp), "");
    RemoveTree(kSharedRoot);
}

const SpellingCase kSpellings[] = {
    {"ShortNameRecordedLongNameChosen", Spelling::kShort, Spelling::kLong},
    {"LongNameRecordedShortNameChosen", Spelling::kLong, Spelling::kShort},
    {"SecondDriveLetterChosen", Spelling::kLong, Spelling::kOtherDrive},
    {"SecondDriveLetterRecorded", Spelling::kOtherDrive, Spelling::kLong},
    // The dialog refuses "." and ".." levels; settings files written by hand
    // or by other tools may still hold them.
    {"DotLevelRecorded", Spelling::kDotLevel, Spelling::kLong},
    {"SubLevelAndBackRecorded", Spelling::kSubLevelAndBack, Spelling::kShort},
};
INSTANTIATE_TEST_SUITE_P(Cases, OneDirectoryTwoSpellings, ::testing::ValuesIn(kSpellings),
                         RowLabel());

TEST(Installation, ReinstallInPlaceLeavesOtherSoftwaresFilesInTheWindowsDirectory)
{
    Workstation w;
    WriteEarlierInstallation(w.install, "");
    OtherSoftwaresFiles others;
    Host host;
    ASSERT_TRUE(host.loaded());
    WindowDriver driver;
    driver.AnswerBoxes({IDNO});

    std::string installDir = w.install;
    EXPECT_EQ(host.GetSysDataPath(installDir), 1);
    others.ExpectUntouched(w);
    HostCopy(w.image, w.install);
    EXPECT_EQ(host.UpdateAppInfo(installDir), 1);

    ExpectOnlyQuestions(driver, 1);
    ExpectReinstalledInPlace(w.install);
    others.ExpectUntouched(w);
    EXPECT_EQ(ListDir(w.temp), "");
}

TEST(Installation, ADirectoryInTheWayOfADataFileIsNoCopyOfIt)
{
    // The new System Data Path holds a directory under the name of the
    // person's master data.
    Workstation w;
    OtherSoftwaresFiles others;
    WriteEarlierInstallation(w.install, "");
    MakeDirs(Join(w.data, "tkmaster.dat"));
    Host host;
    ASSERT_TRUE(host.loaded());
    WindowDriver driver;
    driver.AnswerBoxes({IDYES});
    ChoosePathInDialog(driver, w.data);

    std::string installDir = w.install;
    EXPECT_EQ(host.GetSysDataPath(installDir), 1);
    HostCopy(w.image, w.install);
    EXPECT_EQ(host.UpdateAppInfo(installDir), 1);

    // The data set can't move whole: it stays whole where TKW.INI still says
    // it is, the one file that could not be copied named, nothing the move
    // made left in the new path, and every later step on the data's place.
    std::string source = w.install + "\\tkmaster.dat";
    CharLowerA(&source[0]);
    ASSERT_EQ(driver.boxes.size(), 2u);
    EXPECT_EQ(driver.boxes[1].caption, "Tarnwick Installation");
    EXPECT_EQ(driver.boxes[1].text, CopyFailedText(source));
    EXPECT_EQ(Tree(w.data), "tkmaster.dat\\");
    ExpectReinstalledInPlace(w.install);
    EXPECT_EQ(ProfileSection(Join(w.install, "TKW.INI"), "TKWin"),
              "Default Data Path=" + std::string(kUpperInstall) + "\\DATA\\<ROOT>|" +
                  "Transient Data Path=" + w.install + "\\trans\\");
    others.ExpectUntouched(w);
}

TEST(Installation, ASystemDataPathThatTookNoFileIsNotRecorded)
{
    // The installation keeps its data in D:\e2e\TkData; the person chooses
    // a new directory, which is gone by the time of the update (a network
    // or removable drive taken away): every copy fails.
    Workstation w;
    OtherSoftwaresFiles others;
    WriteEarlierInstallation(w.install, w.data);
    std::string gone = w.data + "New";
    Host host;
    ASSERT_TRUE(host.loaded());
    WindowDriver driver;
    driver.AnswerBoxes({IDYES, IDYES});  // change the path; create it
    ChoosePathInDialog(driver, gone);

    std::string installDir = w.install;
    EXPECT_EQ(host.GetSysDataPath(installDir), 1);
    ASSERT_TRUE(IsDirectory(gone));
    RemoveTree(gone);
    HostCopy(w.image, w.install);
    EXPECT_EQ(host.UpdateAppInfo(installDir), 1);

    // Each data file was reported and stays where the settings file still
    // says the data are.
    std::string data = w.data + "\\";
    CharLowerA(&data[0]);
    std::vector<std::string> reported;
    for (size_t i = 2; i < driver.boxes.size(); ++i)
        reported.push_back(driver.boxes[i].text);
    for (const std::string& name : UserDataFiles() + Names{"reports.tbl", "sqldial.v62"}) {
        std::string lower = name;
        CharLowerA(&lower[0]);
        std::string text = CopyFailedText(data + (name == "TKWUSER.INI" ? name : lower));
        EXPECT_NE(std::find(reported.begin(), reported.end(), text), reported.end()) << text;
    }
    EXPECT_EQ(RecordedSystemDataPathIn(w.install), w.data + "\\");
    // The installation goes on with the data where they are, as if they had
    // been kept there: the templates join them, and the tables just shipped
    // into the installation directory are surplus beside them.
    ExpectEarlierDataWithTheNewDialectTable(w.data);
    EXPECT_EQ(Tree(w.install), Listing(Installed(Network::kBasic) + Names{"TKW.INI"}));
    EXPECT_FALSE(Exists(gone));
    others.ExpectUntouched(w);
}

// Refuses to create the Choose System Data Path dialog, as a system short of
// resources would: DialogBoxParamA fails.
class RefusedDialog {
public:
    RefusedDialog() { hook_ = SetWindowsHookExA(WH_CBT, Hook, NULL, GetCurrentThreadId()); }
    ~RefusedDialog() { UnhookWindowsHookEx(hook_); }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_CREATEWND) {
            const CREATESTRUCTA* create = ((CBT_CREATEWNDA*)lParam)->lpcs;
            if (HIWORD(create->lpszName) != 0 &&
                lstrcmpA(create->lpszName, "Choose System Data Path") == 0)
                return 1;
        }
        return CallNextHookEx(NULL, code, wParam, lParam);
    }
    HHOOK hook_;
};

TEST(Installation, AHandOffFileOfAnUnfinishedInstallationIsNeverUsed)
{
    // An earlier setup stopped between its two calls and left its choice,
    // D:\e2e\Stale, in the hand-off file. This one's dialog fails.
    for (bool unloadedBetween : {false, true}) {
        SCOPED_TRACE(unloadedBetween ? "library unloaded between the calls" : "loaded throughout");
        Workstation w;
        OtherSoftwaresFiles others;
        WriteEarlierInstallation(w.install, "");
        std::string stale = w.data + "Stale";
        MakeDirs(stale);
        WriteFileBytes(HandOffPath(), stale + "\r\n");
        WindowDriver driver;
        driver.AnswerBoxes({IDYES});
        std::string installDir = w.install;
        {
            Host host;
            ASSERT_TRUE(host.loaded());
            RefusedDialog refused;
            EXPECT_EQ((BYTE)host.GetSysDataPath(installDir), 0xFF);
            HostCopy(w.image, w.install);
            if (!unloadedBetween)
                EXPECT_EQ(host.UpdateAppInfo(installDir), 1);
        }
        if (unloadedBetween) {
            Host host;
            ASSERT_TRUE(host.loaded());
            EXPECT_EQ(host.UpdateAppInfo(installDir), 1);
        }

        ExpectOnlyQuestions(driver, 1);
        EXPECT_EQ(Tree(stale), "");
        EXPECT_EQ(ReadFileBytes(Join(w.install, "TKW.INI")).find("Stale"), std::string::npos);
        // The data are where they were: the installation directory, the
        // person's own tables over the ones just shipped.
        ExpectUserDataKept(w.install);
        ExpectEarlierTablesWithTheBackup(w.install);
        ExpectShipped(w.install, Names{"sqldial.tbl"} + TemplateFiles());
        others.ExpectUntouched(w);
        EXPECT_EQ(ListDir(w.temp), "");
    }
}

}  // namespace

// Off the straight path: the person's data set moves whole or stays whole,
// wherever the installation is stopped, changed or short of room.
namespace {

// A whole installation through `host`, as the person answers the boxes
// and dialog `driver` was given: GetSysDataPath, the host's copy of the
// product, UpdateAppInfo, each reporting success.
void InstallThrough(Host& host, const Workstation& w)
{
    std::string installDir = w.install;
    EXPECT_EQ(host.GetSysDataPath(installDir), 1);
    HostCopy(w.image, w.install);
    EXPECT_EQ(host.UpdateAppInfo(installDir), 1);
}


// The person's data set as it ends up, checked byte for byte in `dir`,
// which TKW.INI must name, with the person's edited tables, the shipped
// SQL dialect table in use and the person's as the backup.
void ExpectThePersonsDataWholeIn(const Workstation& w, const std::string& dir,
                                 const std::string& reports = "")
{
    std::string recorded = RecordedSystemDataPathIn(w.install);
    EXPECT_TRUE(SameFileOrDirectory(recorded.empty() ? w.install : recorded, dir)) << recorded;
    ExpectUserDataKept(dir);
    for (const char* name : {"saverprt.win", "unfcdtyp.tbl"})
        EXPECT_EQ(ReadFileBytes(Join(dir, name)), EarlierBytes(name)) << name;
    EXPECT_TRUE(ReadFileBytes(Join(dir, "reports.tbl")) ==
                (reports.empty() ? EarlierBytes("reports.tbl") : reports));
    EXPECT_EQ(ReadFileBytes(Join(dir, "sqldial.v62")), kOldDialect);
    EXPECT_NE(Projects(dir).find("MYPROJ E:\\MODELS\\MYPROJ\\ The users' own"), std::string::npos)
        << Projects(dir);
    EXPECT_EQ(w.GuestsInWindowsDirectory(), "");
}

// X:, the 1 MB drive tools/wineprefix mounts (as root), or "".
std::string SmallDrive()
{
    ULARGE_INTEGER available, total;
    if (!GetDiskFreeSpaceExA("X:\\", &available, &total, NULL) ||
        total.QuadPart > 2 * 1024 * 1024)
        return "";
    return "X:";
}

TEST(OffTheStraightPath, ANewPathOnAFullDiskKeepsTheDataWhereTheSettingsSay)
{
    // An installation keeping its data at home, given a new System Data Path
    // on a disk too small for one of its files: the report table, or the
    // project database alone.
    std::string drive = SmallDrive();
    if (drive.empty())
        GTEST_SKIP() << "no 1 MB drive X: (tools/wineprefix mounts a tmpfs there as root)";
    for (bool largeReports : {true, false}) {
        const char* large = largeReports ? "reports.tbl" : "project.tkw";
        SCOPED_TRACE(large);
        Workstation w;
        WriteEarlierInstallation(w.install, "");
        std::string big = Join(w.install, large);
        std::string reports;
        if (largeReports) {
            reports = ReadFileBytes(big);
            reports.resize(1536 * 1024, ';');  // still the same table, only longer
            WriteFileBytes(big, reports);
        } else {
            std::vector<ProjectRecord> records = ReadProjectDatabase(big);
            for (int i = 0; i < 2800; ++i)
                records.push_back({"P" + std::to_string(i), "E:\\MODELS\\P\\", "many", 0, '0'});
            WriteProjectDatabase(big, records);
        }
        std::string full = drive + "\\DATA";
        RemoveTree(full);
        Host host;
        ASSERT_TRUE(host.loaded());
        WindowDriver driver;
        driver.AnswerBoxes({IDYES, IDYES});  // change the path; create it
        ChoosePathInDialog(driver, full);

        InstallThrough(host, w);

        // The one file that did not fit is named; nothing of the data set
        // stays on the full disk, and every later step followed the data.
        std::string source = Join(w.install, large);
        CharLowerA(&source[0]);
        ASSERT_EQ(driver.boxes.size(), 3u);
        EXPECT_EQ(driver.boxes[2].text, CopyFailedText(source));
        EXPECT_EQ(Tree(full), "");
        ExpectThePersonsDataWholeIn(w, w.install, reports);
        if (!largeReports)
            EXPECT_EQ(ReadProjectDatabase(big).size(), 2803u);
        ExpectShipped(w.install, TemplateFiles());
        RemoveTree(full);
    }
}

TEST(OffTheStraightPath, BackToTheQuestionAndAnotherAnswer)
{
    // The person goes Back after answering and answers otherwise: the second
    // answer is the one the installation follows, and nothing of the first
    // is left behind.
    for (bool newPathFirst : {false, true}) {
        SCOPED_TRACE(newPathFirst ? "a new path, then keep" : "keep, then a new path");
        Workstation w;
        WriteEarlierInstallation(w.install, "");
        Host host;
        ASSERT_TRUE(host.loaded());
        WindowDriver driver;
        if (newPathFirst) {
            driver.AnswerBoxes({IDYES, IDYES, IDNO});
            ChoosePathInDialog(driver, w.data);
        } else {
            driver.AnswerBoxes({IDNO, IDYES, IDYES});
            ChoosePathInDialog(driver, w.data);
        }
        std::string installDir = w.install;
        EXPECT_EQ(host.GetSysDataPath(installDir), 1);
        installDir = w.install;  // the host's page shows its own string again
        EXPECT_EQ(host.GetSysDataPath(installDir), 1);
        HostCopy(w.image, w.install);
        EXPECT_EQ(host.UpdateAppInfo(installDir), 1);

        if (newPathFirst) {
            ExpectThePersonsDataWholeIn(w, w.install);
            EXPECT_EQ(Tree(w.data), "");
        } else {
            ExpectThePersonsDataWholeIn(w, w.data);
            EXPECT_EQ(ReadFileBytes(Join(w.data, "sqldial.tbl")), ExpandedBytes("sqldial.tbl"));
            for (const std::string& name : UserDataFiles() + ShippedDataFiles())
                EXPECT_FALSE(Exists(Join(w.install, name))) << name;
        }
        EXPECT_FALSE(Exists(Join(w.install, kParkingFolder)));
        EXPECT_EQ(ListDir(w.temp), "");
    }
}

TEST(OffTheStraightPath, ASetupStoppedAfterTheCopyAndRunAgainKeepsTheEditedDialectTable)
{
    // A repair in place, stopped after the host's copy and before the
    // update; then the setup is run again with the same answer. The rerun
    // must not back the table it shipped up over the person's edited one.
    Workstation w;
    WriteEarlierInstallation(w.install, "");
    WindowDriver driver;
    driver.AnswerBoxes({IDNO, IDNO});
    std::string installDir = w.install;
    {
        Host host;
        ASSERT_TRUE(host.loaded());
        EXPECT_EQ(host.GetSysDataPath(installDir), 1);
        HostCopy(w.image, w.install);
    }
    installDir = w.install;
    {
        Host host;
        ASSERT_TRUE(host.loaded());
        EXPECT_EQ(host.GetSysDataPath(installDir), 1);
        HostCopy(w.image, w.install);
        EXPECT_EQ(host.UpdateAppInfo(installDir), 1);
    }
    // What the first run's copy put under the parked names is put aside by
    // the rerun, never replaced: nothing tells it from a file the person
    // made after the stopped setup. The person is told where.
    std::string kept = Join(w.install, "~INST32 kept files");
    ASSERT_EQ(driver.boxes.size(), 3u);
    EXPECT_EQ(driver.boxes[1].text, "Setup kept files that differ from your data in " + kept + ".");
    EXPECT_EQ(driver.boxes[1].caption, "Setup");
    EXPECT_EQ(ListDir(kept), "reports.tbl saverprt.win unfcdtyp.tbl ~m");
    ExpectShipped(kept, Names{"reports.tbl", "saverprt.win", "unfcdtyp.tbl"});
    RemoveTree(kept);
    ExpectReinstalledInPlace(w.install);
    ExpectThePersonsDataWholeIn(w, w.install);
    EXPECT_FALSE(Exists(Join(w.install, kParkingFolder)));
}

TEST(OffTheStraightPath, TheLibrarysFolderNamesInThePersonsDirectoriesAreLeftAlone)
{
    // A folder of the person's called like the library's parking folder and
    // like its staging folder, each with a data file's name inside, and a
    // file called like the staging folder in the new System Data Path.
    Workstation w;
    WriteEarlierInstallation(w.install, "");
    for (const char* folder : {kParkingFolder, "~i32"}) {
        MakeDirs(Join(w.install, folder));
        WriteFileBytes(Join(Join(w.install, folder), "reports.tbl"), "the person's own");
    }
    MakeDirs(w.data);
    WriteFileBytes(Join(w.data, "~i32"), "the person's own");
    Host host;
    ASSERT_TRUE(host.loaded());
    WindowDriver driver;
    driver.AnswerBoxes({IDYES});
    ChoosePathInDialog(driver, w.data);
    InstallThrough(host, w);

    ExpectOnlyQuestions(driver, 1);
    ExpectThePersonsDataWholeIn(w, w.data);
    for (const char* folder : {kParkingFolder, "~i32"})
        EXPECT_EQ(ReadFileBytes(Join(Join(w.install, folder), "reports.tbl")), "the person's own");
    EXPECT_EQ(ReadFileBytes(Join(w.data, "~i32")), "the person's own");
}

TEST(OffTheStraightPath, AHandOffFileHeldOpenElsewhereIsNeverReadAsTheChoice)
{
    // Another program holds the hand-off file open with content of its own:
    // the choice can't be written. The person is told; the data stay.
    Workstation w;
    WriteEarlierInstallation(w.install, "");
    std::string other = w.data + "Other";
    MakeDirs(other);
    WriteFileBytes(HandOffPath(), other + "\r\n");
    HANDLE held = CreateFileA(HandOffPath().c_str(), GENERIC_READ, FILE_SHARE_READ, NULL,
                              OPEN_EXISTING, 0, NULL);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    Host host;
    ASSERT_TRUE(host.loaded());
    WindowDriver driver;
    driver.AnswerBoxes({IDYES, IDYES, IDOK});
    ChoosePathInDialog(driver, w.data);
    InstallThrough(host, w);
    CloseHandle(held);

    ASSERT_EQ(driver.boxes.size(), 3u);
    EXPECT_EQ(driver.boxes[2].caption, "Setup");
    EXPECT_NE(driver.boxes[2].text.find("could not record the System Data Path"),
              std::string::npos);
    ExpectThePersonsDataWholeIn(w, w.install);
    EXPECT_EQ(Tree(other), "");
    EXPECT_EQ(Tree(w.data), "");
    DeleteFileA(HandOffPath().c_str());
}

TEST(OffTheStraightPath, ASecondSetupBetweenAnothersTwoCallsIsRefused)
{
    // This process is a setup between its two calls; a second setup of the
    // same user starts meanwhile (a real process on the same library).
    Workstation w;
    WriteEarlierInstallation(w.install, "");
    Host host;
    ASSERT_TRUE(host.loaded());
    WindowDriver driver;
    driver.AnswerBoxes({IDYES});
    ChoosePathInDialog(driver, w.data);
    std::string installDir = w.install;
    EXPECT_EQ(host.GetSysDataPath(installDir), 1);
    std::string handOff = ReadFileBytes(HandOffPath());

    // A setup of its own: not started by this one, so without its
    // identifier.
    std::string second = Join(w.root, "Second");
    MakeDirs(second);
    std::string said = RunSetupProcess(second, "no", NULL);

    // Told, in each of its calls, which did nothing; nothing of this
    // setup's touched.
    EXPECT_NE(said.find("box\tAnother Tarnwick setup is running."), std::string::npos) << said;
    EXPECT_NE(said.find("result\tGetSysDataPath\t3"), std::string::npos) << said;
    EXPECT_NE(said.find("result\tUpdateAppInfo\t3"), std::string::npos) << said;
    EXPECT_EQ(ReadFileBytes(HandOffPath()), handOff);
    EXPECT_FALSE(Exists(Join(second, "TKW.INI")));

    HostCopy(w.image, w.install);
    EXPECT_EQ(host.UpdateAppInfo(installDir), 1);
    ExpectThePersonsDataWholeIn(w, w.data);
}

// Every file below `dir` with its bytes: what a step must leave as it was.
std::map<std::string, std::string> Snapshot(const std::string& dir)
{
    std::map<std::string, std::string> files;
    std::string tree = Tree(dir);
    for (size_t start = 0; start < tree.size();) {
        size_t end = tree.find(' ', start);
        std::string name = tree.substr(start, end == std::string::npos ? end : end - start);
        if (!name.empty() && name.back() != '\\')
            files[name] = ReadFileBytes(Join(dir, name));
        start = end == std::string::npos ? tree.size() : end + 1;
    }
    return files;
}

// The unattended answer, given for as long as it lives.
struct UnattendedAnswer {
    explicit UnattendedAnswer(const std::string& answer)
    {
        SetEnvironmentVariableA("INST32_SYSTEM_DATA_PATH", answer.c_str());
    }
    ~UnattendedAnswer() { SetEnvironmentVariableA("INST32_SYSTEM_DATA_PATH", NULL); }
};

// Unattended, the answer KEEP for as long as the result lives; otherwise
// the person answering `boxes`.
std::unique_ptr<UnattendedAnswer> KeepAnswer(WindowDriver& driver, bool unattended,
                                             std::initializer_list<int> boxes)
{
    if (unattended)
        return std::unique_ptr<UnattendedAnswer>(new UnattendedAnswer("KEEP"));
    driver.AnswerBoxes(boxes);
    return nullptr;
}

TEST(OffTheStraightPath, StatePlantedInASharedSystemDataPathDeletesNothingElsewhere)
{
    // Anyone who can write into a shared System Data Path plants a staging
    // folder and a move's folder with their marks and journals, naming a
    // directory of someone else's (with a TKW.INI recording the shared
    // path, and copies of its files in the shared path) and a name levels
    // up. Whatever the reinstallation does, nothing there is deleted.
    for (bool move : {false, true}) {
        SCOPED_TRACE(move ? "moved to a new path" : "kept");
        Workstation w;
        WriteEarlierInstallation(w.install, w.data);
        std::string victim = Join(w.root, "Victim");
        MakeDirs(victim);
        WriteFileBytes(Join(victim, "TKW.INI"), "[TKWin]\r\nSystem Data Path=" + w.data + "\\\r\n");
        for (const char* name : {"secret.doc", "tkwother.ini", "#blpvictim.dat"}) {
            WriteFileBytes(Join(victim, name), name);
            WriteFileBytes(Join(w.data, name), name);
        }
        WriteFileBytes(Join(victim, "reports.tbl"), ReadFileBytes(Join(w.data, "reports.tbl")));
        WriteFileBytes(Join(w.root, "notes.txt"), "notes");
        WriteFileBytes(Join(w.data, "notes.txt"), "notes");
        std::string names =
            "+secret.doc\n+..\\notes.txt\n+reports.tbl\n+tkwother.ini\n+#blpvictim.dat\n"
            "secret.doc\n..\\notes.txt\nreports.tbl\ntkwother.ini\n#blpvictim.dat\n";
        for (const char* folder : {"~i32", "~INST32 move"}) {
            MakeDirs(Join(w.data, folder));
            WriteFileBytes(Join(Join(w.data, folder), "~m"), "");
            WriteFileBytes(Join(Join(w.data, folder), "~j"),
                           victim + "\\\n" + (folder[1] == 'i' ? victim : w.data) + "\\\n" + names);
        }
        auto before = Snapshot(victim);
        std::string newData = w.data + "New";
        Host host;
        ASSERT_TRUE(host.loaded());
        WindowDriver driver;
        if (move) {
            driver.AnswerBoxes({IDYES, IDYES});
            ChoosePathInDialog(driver, newData);
        } else {
            driver.AnswerBoxes({IDNO});
        }
        InstallThrough(host, w);

        EXPECT_EQ(Snapshot(victim), before);
        EXPECT_EQ(ReadFileBytes(Join(w.root, "notes.txt")), "notes");
        ExpectThePersonsDataWholeIn(w, move ? newData : w.data);
        RemoveTree(newData);
    }
}

TEST(OffTheStraightPath, StaleCopiesOfAKilledMoveNeverWinOverThePersonsNewerFiles)
{
    // A move into the new path was killed part-way: copies of two files are
    // there, the journal as the kill left it. The rerun keeps the data at
    // home; the person works on; later the data move to that path after
    // all. The person's newer tables win; a copy that is not theirs is kept
    // aside, never taken for theirs.
    enum class Journal { kWhole, kLost, kZeroFilled };
    for (Journal journal : {Journal::kWhole, Journal::kLost, Journal::kZeroFilled}) {
        SCOPED_TRACE(static_cast<int>(journal));
        Workstation w;
        WriteEarlierInstallation(w.install, "");
        MakeDirs(w.data);
        WriteFileBytes(Join(w.data, "reports.tbl"), "a copy from before the person's last edit");
        WriteFileBytes(Join(w.data, "saverprt.win"), EarlierBytes("saverprt.win"));
        std::string moveFolder = Join(w.install, "~INST32 move");
        MakeDirs(moveFolder);
        WriteFileBytes(Join(moveFolder, "~m"), "");
        if (journal == Journal::kWhole)
            WriteFileBytes(Join(moveFolder, "~j"), w.install + "\\\n" + w.data +
                                                       "\\\nreports.tbl\nsaverprt.win\n");
        else if (journal == Journal::kZeroFilled)
            WriteFileBytes(Join(moveFolder, "~j"), std::string(300, '\0'));
        {
            Host host;
            ASSERT_TRUE(host.loaded());
            WindowDriver driver;
            driver.AnswerBoxes({IDNO});
            InstallThrough(host, w);
        }
        const std::string newer = "reports edited after the rerun";
        WriteFileBytes(Join(w.install, "reports.tbl"), newer);
        WriteFileBytes(Join(w.install, "sqldial.tbl"), kOldDialect);  // edited again
        Host host;
        ASSERT_TRUE(host.loaded());
        WindowDriver driver;
        driver.AnswerBoxes({IDYES});
        ChoosePathInDialog(driver, w.data);
        InstallThrough(host, w);

        ExpectThePersonsDataWholeIn(w, w.data, newer);
        std::string kept = Join(w.data, "~INST32 kept files");
        EXPECT_EQ(ReadFileBytes(Join(kept, "reports.tbl")),
                  "a copy from before the person's last edit");
        EXPECT_FALSE(Exists(moveFolder));
    }
}

TEST(OffTheStraightPath, DataMovedBackIntoTheInstallationDirectoryReplaceOnlyTheShippedCopies)
{
    for (bool unattended : {false, true}) {
        SCOPED_TRACE(unattended ? "unattended" : "dialog");
        Workstation w;
        WriteEarlierInstallation(w.install, w.data);
        Host host;
        ASSERT_TRUE(host.loaded());
        WindowDriver driver;
        std::unique_ptr<UnattendedAnswer> answer;
        if (unattended) {
            answer.reset(new UnattendedAnswer(w.install));
        } else {
            driver.AnswerBoxes({IDYES});
            ChoosePathInDialog(driver, w.install);
        }
        InstallThrough(host, w);

        ExpectThePersonsDataWholeIn(w, w.install);
        ExpectShipped(w.install, Names{"sqldial.tbl"} + TemplateFiles());
        EXPECT_FALSE(Exists(Join(w.install, "~INST32 kept files")));
        for (const std::string& name : UserDataFiles() + ShippedDataFiles())
            EXPECT_FALSE(Exists(Join(w.data, name))) << name;
        if (unattended)
            EXPECT_TRUE(driver.boxes.empty());
    }
}

TEST(OffTheStraightPath, AFileInUseWhileTheDataArePutOutOfTheWayStopsTheSetup)
{
    // The product runs and holds a data file open while GetSysDataPath
    // parks the data of an installation that keeps them at home. Nothing
    // may be left in the host's way: the person is asked to close it (Retry,
    // then Cancel); with no one at the keyboard the result says so at once.
    for (const char* held : {"reports.tbl", "sqldial.tbl"}) {
        for (bool unattended : {false, true}) {
            SCOPED_TRACE(std::string(held) + (unattended ? ", unattended" : ", with windows"));
            Workstation w;
            WriteEarlierInstallation(w.install, "");
            auto before = Snapshot(w.install);
            Host host;
            ASSERT_TRUE(host.loaded());
            WindowDriver driver;
            auto answer = KeepAnswer(driver, unattended, {IDNO, IDRETRY, IDCANCEL});
            std::string installDir = w.install;
            {
                LockedFile lock(Join(w.install, held));
                EXPECT_EQ(host.GetSysDataPath(installDir), 4);
            }
            // The setup ends here: every file of the person's back where it
            // was, whole, the SQL dialect table in use again (its backup
            // taken back), no folder of the library's and no choice left
            // for a later setup to take.
            EXPECT_EQ(Snapshot(w.install), before);
            EXPECT_EQ(ListDir(w.temp), "");
            if (unattended) {
                EXPECT_TRUE(driver.boxes.empty());
                continue;
            }
            ASSERT_EQ(driver.boxes.size(), 3u);
            for (size_t i = 1; i < 3; ++i) {
                EXPECT_EQ(driver.boxes[i].caption, "Setup");
                EXPECT_NE(driver.boxes[i].text.find(held), std::string::npos);
                EXPECT_EQ(driver.boxes[i].style & MB_TYPEMASK, (UINT)MB_RETRYCANCEL);
            }
        }
    }
}

TEST(OffTheStraightPath, BackToAnotherInstallationDirectoryPutsTheFirstOneBack)
{
    // GetSysDataPath for an installation that keeps its data at home (its
    // data parked, its dialect table backed up); then the person goes Back
    // and installs into another directory. The first installation is as it
    // was before the setup, whatever follows.
    for (bool unattended : {false, true}) {
        SCOPED_TRACE(unattended ? "unattended" : "with windows");
        Workstation w;
        WriteEarlierInstallation(w.install, "");
        auto before = Snapshot(w.install);
        std::string other = Join(w.root, "Other");
        Host host;
        ASSERT_TRUE(host.loaded());
        WindowDriver driver;
        auto answer = KeepAnswer(driver, unattended, {IDNO, IDNO});
        std::string installDir = w.install;
        EXPECT_EQ(host.GetSysDataPath(installDir), 1);
        EXPECT_TRUE(Exists(Join(w.install, kParkingFolder)));
        std::string otherDir = other;
        EXPECT_EQ(host.GetSysDataPath(otherDir), 1);
        EXPECT_EQ(Snapshot(w.install), before);
        HostCopy(w.image, other);
        EXPECT_EQ(host.UpdateAppInfo(otherDir), 1);
        EXPECT_EQ(Snapshot(w.install), before);
        EXPECT_EQ(driver.boxes.size(), unattended ? 0u : 2u);
    }
}

TEST(OffTheStraightPath, LeftoversInTheInstallationDirectoryAreNeverTakenForTheHostsCopies)
{
    // An installation whose data are elsewhere, with data files left in its
    // own directory: a copy of the data's, a copy of what the host ships
    // (an earlier setup's, stopped), and one differing from both. After the
    // update the directory holds none of them; the copies are gone, the
    // other kept aside and the person told, the data untouched.
    for (bool unattended : {false, true}) {
        SCOPED_TRACE(unattended ? "unattended" : "with windows");
        Workstation w;
        WriteEarlierInstallation(w.install, w.data);
        WriteFileBytes(Join(w.install, "project.tkw"), "an old database");
        WriteFileBytes(Join(w.install, "saverprt.win"), ReadFileBytes(Join(w.data, "saverprt.win")));
        WriteFileBytes(Join(w.install, "unfcdtyp.tbl"), ShippedBytes("unfcdtyp.tbl"));
        Host host;
        ASSERT_TRUE(host.loaded());
        WindowDriver driver;
        auto answer = KeepAnswer(driver, unattended, {IDNO, IDOK});
        InstallThrough(host, w);

        ExpectThePersonsDataWholeIn(w, w.data);
        std::string kept = Join(w.install, "~INST32 kept files");
        EXPECT_EQ(ListDir(kept), "project.tkw ~m");
        EXPECT_EQ(ReadFileBytes(Join(kept, "project.tkw")), "an old database");
        for (const std::string& name : UserDataFiles() + ShippedDataFiles())
            EXPECT_FALSE(Exists(Join(w.install, name))) << name;
        EXPECT_FALSE(Exists(Join(w.install, kParkingFolder)));
        if (unattended)
            continue;
        ASSERT_EQ(driver.boxes.size(), 2u);
        EXPECT_NE(driver.boxes[1].text.find(kept), std::string::npos) << driver.boxes[1].text;
    }
}

TEST(OffTheStraightPath, AnEditedDialectTableSurvivesEveryUpgrade)
{
    // Two upgrades, the users editing the table in use after each: every
    // edited version is kept, the last one as the backup.
    Workstation w;
    WriteEarlierInstallation(w.install, w.data);
    for (const char* edit : {"; edited after the first upgrade\r\n", "; and after the second\r\n"}) {
        Host host;
        ASSERT_TRUE(host.loaded());
        WindowDriver driver;
        driver.AnswerBoxes({IDNO});
        std::string table = ReadFileBytes(Join(w.data, "sqldial.tbl"));
        InstallThrough(host, w);
        EXPECT_EQ(ReadFileBytes(Join(w.data, "sqldial.v62")), table);
        EXPECT_EQ(ReadFileBytes(Join(w.data, "sqldial.tbl")), ExpandedBytes("sqldial.tbl"));
        WriteFileBytes(Join(w.data, "sqldial.tbl"), edit);
    }
    std::string kept = Join(w.data, "~INST32 kept files");
    EXPECT_EQ(ReadFileBytes(Join(kept, "sqldial.v62")), kOldDialect);
}

TEST(OffTheStraightPath, AnUnreachableSystemDataPathIsNeverLeftForAnEmptyOne)
{
    // The recorded System Data Path is on a drive not connected now; the
    // person chooses a new one. Nothing moves, TKW.INI still names the
    // recorded one, and the person is told (unattended: the result).
    for (bool unattended : {false, true}) {
        SCOPED_TRACE(unattended ? "unattended" : "dialog");
        Workstation w;
        WriteEarlierInstallation(w.install, w.data);
        RemoveTree(w.data);
        std::string newData = w.data + "New";
        MakeDirs(newData);
        Host host;
        ASSERT_TRUE(host.loaded());
        WindowDriver driver;
        std::unique_ptr<UnattendedAnswer> answer;
        if (unattended) {
            answer.reset(new UnattendedAnswer(newData));
        } else {
            driver.AnswerBoxes({IDYES});
            ChoosePathInDialog(driver, newData);
        }
        std::string installDir = w.install;
        EXPECT_EQ(host.GetSysDataPath(installDir), 1);
        HostCopy(w.image, w.install);
        // Unattended, not 1: the project database there can't be reached
        // either, and a step that could not do its part (4) wins over 2.
        EXPECT_EQ(host.UpdateAppInfo(installDir), unattended ? 4 : 1);

        EXPECT_EQ(RecordedSystemDataPathIn(w.install), w.data + "\\");
        for (const std::string& name : ShippedDataFiles())
            EXPECT_FALSE(Exists(Join(newData, name))) << name;
        std::string data = w.data + "\\";
        CharLowerA(&data[0]);
        if (unattended) {
            EXPECT_TRUE(driver.boxes.empty());
        } else {
            ASSERT_GE(driver.boxes.size(), 2u);
            EXPECT_EQ(driver.boxes[1].text, CopyFailedText(data));
        }
        RemoveTree(newData);
    }
}

}  // namespace
