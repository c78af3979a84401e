// What the library reads from outside, through the built INST32.dll as a
// host calls it: the hand-off file, the settings file's System Data Path,
// GDHOME, the project info files, directory listings, a planted NetWare
// client. Whatever they hold, the installation neither crashes nor writes
// past the host's buffer nor touches a file outside the directories it is
// about.
#include <gtest/gtest.h>

#include <algorithm>

#include "e2e/installation.h"
#include "support/host.h"
#include "support/standins.h"
#include "support/test_support.h"
#include "support/window_driver.h"

using namespace testing_support;

namespace {

const char kBait[] = "a file of someone else's";

// A workstation with the product copied in, whose current directory (on D:)
// and whose current drive's root hold files the installation has no business
// with: named like the product's data files, a folder "DATA", an installed
// UML tool "Tool".
class OutsideInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.loaded());
        cwd = Join(ScratchDir('D'), "cwd");
        w.data = ScratchDir('D') + "\\TkData";
        MakeDirs(w.data);
        for (const char* dir : {"", "\\DATA", "\\elsewhere"}) {
            MakeDirs(cwd + dir);
            WriteFileBytes(cwd + dir + "\\sqldial.tbl", kBait);
            WriteFileBytes(cwd + dir + "\\reports.tbl", kBait);
        }
        InstallUmlTool(Join(cwd, "Tool"));
        for (const char* name : {"sqldial.tbl", "reports.tbl"})
            WriteFileBytes(Join("D:\\", name), kBait);
        cwdTree = Tree(cwd);
        GetCurrentDirectoryA(sizeof previousDir, previousDir);
        SetCurrentDirectoryA(cwd.c_str());
        HostCopy(w.image, w.install);
    }
    void TearDown() override
    {
        SetCurrentDirectoryA(previousDir);
        for (const char* name : {"sqldial.tbl", "reports.tbl", "project.tkw"})
            DeleteFileA(Join("D:\\", name).c_str());
        RemoveTree("D:\\trans");
    }

    // Both calls of the host, answering No to the question.
    void Install()
    {
        driver.AnswerBoxes({IDNO});
        std::string installDir = w.install;
        EXPECT_EQ(host.GetSysDataPath(installDir), 1);
        EXPECT_EQ(installDir, w.install + "\\");
        Update();
    }
    void Update()
    {
        std::string installDir = w.install;
        EXPECT_EQ(host.UpdateAppInfo(installDir), 1);
        EXPECT_EQ(installDir, w.install);  // nothing past the host's buffer
    }

    void ExpectNothingTouchedOutside()
    {
        EXPECT_EQ(Tree(cwd), cwdTree);
        for (const std::string& dir : {cwd, cwd + "\\DATA", cwd + "\\elsewhere"})
            for (const char* name : {"sqldial.tbl", "reports.tbl"})
                EXPECT_EQ(ReadFileBytes(Join(dir, name)), kBait) << Join(dir, name);
        for (const char* name : {"sqldial.tbl", "reports.tbl"})
            EXPECT_EQ(ReadFileBytes(Join("D:\\", name)), kBait) << name;
        EXPECT_FALSE(Exists("D:\\project.tkw"));
        EXPECT_FALSE(Exists("D:\\trans"));
        EXPECT_EQ(w.GuestsInWindowsDirectory(), "");
    }

    // The copy failures the installation reported.
    std::vector<std::string> CopyFailures() const
    {
        std::vector<std::string> texts;
        for (const SeenBox& box : driver.boxes)
            if (box.caption == "Tarnwick Installation")
                texts.push_back(box.text);
        return texts;
    }

    // The data files moved to `dir` (expanded on the way), or left where the
    // host put them (as shipped).
    void ExpectDataMovedTo(const std::string& dir)
    {
        for (const std::string& name : ShippedDataFiles())
            EXPECT_EQ(ReadFileBytes(Join(dir, name)), ExpandedBytes(name)) << Join(dir, name);
    }
    void ExpectDataLeftIn(const std::string& dir)
    {
        for (const std::string& name : ShippedDataFiles())
            EXPECT_EQ(ReadFileBytes(Join(dir, name)), ShippedBytes(name)) << Join(dir, name);
    }

    Workstation w;
    Host host;
    WindowDriver driver;
    std::string cwd, cwdTree;
    char previousDir[MAX_PATH] = "";
};

// --- The hand-off file -----------------------------------------------------

struct HandOffCase {
    const char* label;
    std::string content;  // "@" stands for the System Data Path D:\e2e\TkData,
                          // "#" for the installation directory
    bool used;            // taken as the chosen System Data Path
};

std::string AllBytes()
{
    std::string bytes;
    for (int i = 1; i < 256; ++i)
        bytes += (char)i;
    return bytes;
}

class HandOffInput : public OutsideInput, public ::testing::WithParamInterface<HandOffCase> {};

TEST_P(HandOffInput, IsTakenOnlyAsAWholeFullPath)
{
    const HandOffCase& c = GetParam();
    std::string content = c.content;
    size_t at = content.find('@');
    if (at != std::string::npos)
        content.replace(at, 1, w.data);
    at = content.find('#');
    if (at != std::string::npos)
        content.replace(at, 1, w.install);
    // A line too long for a path, and the directory that cutting it would name.
    std::string cut = content.size() > 255 ? content.substr(0, 255) : "";
    if (!cut.empty() && cut.find('\r') == std::string::npos && cut[0] == 'D')
        MakeDirs(cut);
    WriteFileBytes(HandOffPath(), content);
    std::string dataTree = Tree(w.data);

    Update();

    EXPECT_EQ(CopyFailures(), std::vector<std::string>());
    if (c.used) {
        ExpectDataMovedTo(w.data);
    } else {
        // No choice: the data stay where the installation has them, here
        // where the host put them.
        ExpectDataLeftIn(w.install);
        EXPECT_EQ(Tree(w.data), dataTree);
        EXPECT_EQ(ReadProjectDatabase(Join(w.data, "project.tkw")).size(), 0u);
    }
    if (!cut.empty() && cut[0] == 'D')
        EXPECT_EQ(Tree(cut), "") << "the cut path was used";
    ExpectNothingTouchedOutside();
}

const HandOffCase kHandOffCases[] = {
    {"the path and its line end", "@\r\n#\r\n", true},
    {"no line end", "@\r\n#", true},
    {"a line feed alone", "@\n#\n", true},
    {"another spelling of the installation", "@\r\n#\\.\\\r\n", true},
    // A choice is the installation's it was made for.
    {"another installation's choice", "@\r\nC:\\e2e\\Other\r\n", false},
    {"a choice that names no installation", "@\r\n", false},
    {"a NUL inside", std::string("@\0\\elsewhere\r\n", 15), false},
    {"longer than a path", "@\\" + std::string(300, 'x') + "\r\n", false},
    {"a megabyte without a line end", "@\\" + std::string(1 << 20, 'x'), false},
    {"any bytes", AllBytes(), false},
    {"a carriage return alone", "@\r", false},
    {"a relative path", "elsewhere\r\n", false},
    {"a drive without its backslash", "D:elsewhere\r\n", false},
    {"characters no name can hold", "@\\a|b\r\n", false},
    {"a device", "C:\\NUL\r\n", false},
    {"a device below the path", "@\\con.txt\r\n", false},
    {"a dot-dot level", "@\\..\\elsewhere\r\n", false},
    {"longer than the settings file records", "@\\" + std::string(170, 'x') + "\r\n", false},
};

INSTANTIATE_TEST_SUITE_P(Contents, HandOffInput, ::testing::ValuesIn(kHandOffCases), RowLabel());

// --- The settings file's System Data Path ---------------------------------

struct SettingsCase {
    const char* label;
    std::string value;  // "@" the System Data Path; "#" the settings file itself
    const char* taken;  // "path": as the recorded System Data Path; "none": no
                        // path recorded, the installation directory; "kept":
                        // nothing any step may use, left as it is recorded
};

class SettingsInput : public OutsideInput, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(SettingsInput, IsTakenOnlyWhenItCanBeADirectory)
{
    const SettingsCase& c = GetParam();
    std::string taken = c.taken;
    std::string ini = Join(w.install, "TKW.INI");
    std::string value = c.value == "@" ? w.data : c.value == "#" ? ini : c.value;
    std::string settings = "[TKWin]\r\nSystem Data Path=" + value + "\r\n";
    WriteFileBytes(ini, settings);
    // The data of the earlier installation, where the settings file says.
    std::string recorded = taken == "path" ? value : w.install;
    for (const char* name : {"sqldial.tbl", "projuser.mas"})
        WriteFileBytes(Join(recorded, name), "earlier");

    Install();

    ASSERT_GE(driver.boxes.size(), 1u);
    // A value that can't be used is named as it is recorded (as far as a
    // recorded value is read).
    EXPECT_EQ(driver.boxes[0].text,
              ExistingInstallationQuestion(taken == "kept" ? value.substr(0, 168) : recorded));
    if (taken == "kept") {
        // Not even the SQL dialect table is backed up.
        EXPECT_EQ(ReadFileBytes(Join(recorded, "sqldial.tbl")), "earlier");
        EXPECT_FALSE(Exists(Join(recorded, "sqldial.v62")));
        EXPECT_EQ(ReadFileBytes(ini), settings);
    } else {
        EXPECT_EQ(ReadFileBytes(Join(recorded, "sqldial.v62")), "earlier");
    }
    EXPECT_EQ(ReadFileBytes(Join(recorded, "projuser.mas")), "earlier");
    EXPECT_EQ(CopyFailures(), std::vector<std::string>());
    ExpectNothingTouchedOutside();
}

const SettingsCase kSettingsCases[] = {
    {"a directory", "@", "path"},
    {"empty", "", "none"},
    {"too long", "D:\\" + std::string(200, 'x'), "kept"},
    {"a relative path", "DATA", "kept"},
    {"a drive without its backslash", "D:DATA", "kept"},
    {"the current drive's root, no drive", "\\DATA", "kept"},
    {"forward slashes", "D:/e2e/TkData", "kept"},
    {"the settings file itself", "#", "kept"},
    {"characters no name can hold", "D:\\a|b", "kept"},
    {"a device", "D:\\NUL", "kept"},
};

INSTANTIATE_TEST_SUITE_P(Values, SettingsInput, ::testing::ValuesIn(kSettingsCases), RowLabel());

// --- GDHOME ---------------------------------------------------------------

struct ToolHomeCase {
    const char* label;
    std::string value;  // "@" the installed tool C:\e2e\Tool; "#" a file
    bool used;          // the scripts are installed there
};

class ToolHomeInput : public OutsideInput, public ::testing::WithParamInterface<ToolHomeCase> {};

TEST_P(ToolHomeInput, NamesTheToolOnlyAsAnExistingDirectory)
{
    const ToolHomeCase& c = GetParam();
    InstallUmlTool(w.tool);
    std::string toolTree = Tree(w.tool);
    std::string value = c.value == "@"   ? w.tool
                        : c.value == "#" ? Join(w.install, "tarnwick.exe")
                                         : c.value;
    SetEnvironmentVariableA("GDHOME", value.c_str());

    Install();

    EXPECT_EQ(CopyFailures(), std::vector<std::string>());
    if (c.used)
        EXPECT_EQ(ListDir(UmlScriptDir(w.tool)),
                  "oltobject.pm uo_export_to_orlimet_product.pm uo_import_from_orlimet_product.pm");
    else
        EXPECT_EQ(Tree(w.tool), toolTree);
    EXPECT_EQ(ReadFileBytes(Join(w.install, "tarnwick.exe")), ShippedBytes("tarnwick.exe"));
    ExpectNothingTouchedOutside();
}

const ToolHomeCase kToolHomeCases[] = {
    {"the tool's directory", "@", true},
    {"too long", "C:\\" + std::string(300, 'x'), false},
    {"a relative path", "Tool", false},
    {"a file", "#", false},
    {"a missing directory", "C:\\e2e\\NoTool", false},
};

INSTANTIATE_TEST_SUITE_P(Values, ToolHomeInput, ::testing::ValuesIn(kToolHomeCases), RowLabel());

// --- Project info files ---------------------------------------------------

TEST_F(OutsideInput, AProjectInfoFileWithoutANameRegistersNothingForThatProject)
{
    const char* infos[] = {"[Project]\r\nDescription=Nameless\r\nVersion=6.3\r\n",
                           "[Project]\r\nName=\r\nDescription=Nameless\r\n", "", "\0\0\0"};
    for (const char* info : infos) {
        SCOPED_TRACE(info);
        DeleteFileA(Join(w.install, "project.tkw").c_str());
        WriteFileBytes(Join(w.install, "data\\test\\project.inf"), info);
        Install();
        std::vector<ProjectRecord> records = ReadProjectDatabase(Join(w.install, "project.tkw"));
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].name, "LIB");
        EXPECT_EQ(CopyFailures(), std::vector<std::string>());
        ExpectNothingTouchedOutside();
    }
}

// --- Directory listings ---------------------------------------------------

TEST_F(OutsideInput, NamesNearTheLengthLimitAreMovedWholeOrLeftWhereTheyAre)
{
    // Report files of the users' own ("#blp*.*") and user settings
    // ("TKW*.INI") with names that leave their paths just within or just
    // beyond 255 characters, in the installation directory
    // (C:\e2e\Tarnwick\, 16 characters) whose data go to D:\e2e\TkData.
    std::vector<std::string> names;
    // Paths of 216, 254, 255, 256 and 259 characters (the most the
    // platform's file functions take).
    for (size_t length : {200u, 238u, 239u, 240u, 243u}) {
        names.push_back("#blp" + std::string(length - 8, 'r') + ".dat");
        names.push_back("TKW" + std::string(length - 7, 'u') + ".INI");
    }
    for (const std::string& name : names)
        WriteFileBytes(Join(w.install, name), name);
    WriteFileBytes(HandOffPath(), w.data + "\r\n");

    Update();

    for (const std::string& name : names) {
        std::string moved = ReadFileBytes(Join(w.data, name));
        std::string kept = ReadFileBytes(Join(w.install, name));
        // In one place, whole; never lost, never under another name.
        EXPECT_TRUE((moved == name) != (kept == name)) << name.size() << ": " << name;
    }
    // Nothing else of a long name anywhere: no file under a cut name.
    for (const std::string& dir : {w.install, w.data}) {
        WIN32_FIND_DATAA found;
        HANDLE find = FindFirstFileA(Join(dir, "*").c_str(), &found);
        ASSERT_NE(find, INVALID_HANDLE_VALUE);
        do {
            std::string name = found.cFileName;
            if (name.size() > 100)
                EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
        } while (FindNextFileA(find, &found));
        FindClose(find);
    }
    // A copy that failed is reported with its whole source.
    for (std::string text : CopyFailures()) {
        CharLowerA(&text[0]);
        bool named = false;
        for (std::string name : names) {
            CharLowerA(&name[0]);  // the source's directory was lower-cased
            named = named || text.find(name + "\"") != std::string::npos;
        }
        EXPECT_TRUE(named) << text;
    }
    ExpectNothingTouchedOutside();
}

// --- A planted NetWare client ---------------------------------------------

TEST_F(OutsideInput, ANetWareClientBesideTheSetupOrInTheCurrentDirectoryIsNeverLoaded)
{
    char program[MAX_PATH];
    GetModuleFileNameA(NULL, program, sizeof program);
    std::string programDir = program;
    programDir.resize(programDir.find_last_of('\\'));
    std::string client = NetWareClientLibrary(NetWareClientBuild::kWithVersionExport);
    std::string planted[] = {Join(programDir, "calwin32.dll"), Join(cwd, "calwin32.dll")};
    for (const std::string& path : planted)
        ASSERT_TRUE(CopyFileA(client.c_str(), path.c_str(), FALSE)) << path;
    std::string trace = Join(w.root, "trace.txt");
    ScopedEnvironment tracing("INST32_STANDIN_TRACE", trace.c_str());

    Install();
    for (const std::string& path : planted)
        DeleteFileA(path.c_str());

    EXPECT_EQ(ReadFileBytes(Join(w.install, "kw32.dll")), ShippedBytes("kwbasi32.dll"));
    EXPECT_EQ(ReadFileBytes(trace).find("calwin32"), std::string::npos);
}

}  // namespace
