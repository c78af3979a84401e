// Installations with no one at the keyboard, through the built INST32.dll:
// the System Data Path answered beforehand in the environment, no window at
// all, and the log that support reads afterwards.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "e2e/installation.h"
#include "support/host.h"
#include "support/standins.h"
#include "support/test_support.h"
#include "support/window_driver.h"

using namespace testing_support;

namespace {

const char kAnswerVariable[] = "INST32_SYSTEM_DATA_PATH";
const char kLogVariable[] = "INST32_LOG";

// Fails the running test the moment a window is created on this thread, and
// keeps the window from being made, so that nothing waits for an answer that
// no one will give: a question box then fails as it would without a display.
class NoWindowAllowed {
public:
    NoWindowAllowed() { hook_ = SetWindowsHookExA(WH_CBT, Hook, NULL, GetCurrentThreadId()); }
    ~NoWindowAllowed() { UnhookWindowsHookEx(hook_); }
    NoWindowAllowed(const NoWindowAllowed&) = delete;
    NoWindowAllowed& operator=(const NoWindowAllowed&) = delete;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code != HCBT_CREATEWND)
            return CallNextHookEx(NULL, code, wParam, lParam);
        const CREATESTRUCTA* create = ((CBT_CREATEWNDA*)lParam)->lpcs;
        std::string name = HIWORD(create->lpszName) != 0 ? create->lpszName : "";
        std::string kind = HIWORD(create->lpszClass) != 0
                               ? create->lpszClass
                               : "#" + std::to_string(LOWORD(create->lpszClass));
        ADD_FAILURE() << "a window was created in an unattended run: " << kind << " \"" << name
                      << "\"";
        return 1;
    }
    HHOOK hook_;
};

// The log's lines without their time stamps. Every line must begin with a
// stamp and the library's tag.
std::vector<std::string> LogLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::string text = ReadFileBytes(path);
    const std::regex stamped("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d INST32 (.*)");
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "the log's last line is cut short";
        std::string line = text.substr(start, end - start);
        start = end == std::string::npos ? text.size() : end + 2;
        std::smatch match;
        EXPECT_TRUE(std::regex_match(line, match, stamped)) << line;
        lines.push_back(match.size() == 2 ? match[1].str() : line);
    }
    return lines;
}

std::string Lower(std::string text)
{
    CharLowerA(&text[0]);
    return text;
}

std::string Upper(std::string text)
{
    CharUpperA(&text[0]);
    return text;
}

// GetSysDataPath on the workstation, answered with `answer` and logged to
// `log`, with no window allowed; `dir` is the host's string for the call.
CHAR SelectWithoutWindows(const Workstation& w, const std::string& answer,
                          const std::string& log, std::string& dir)
{
    ScopedEnvironment given(kAnswerVariable, answer.c_str());
    ScopedEnvironment logged(kLogVariable, log.c_str());
    Host host;
    EXPECT_TRUE(host.loaded());
    if (!host.loaded())
        return 0;
    dir = w.install;
    NoWindowAllowed noWindow;
    return host.GetSysDataPath(dir);
}

// An earlier installation in `install` that keeps its data there: its
// settings file, its data files (a SQL dialect table its users edited) and
// a file of the users'.
void WriteEarlierInstallationAtHome(const std::string& install)
{
    MakeDirs(install);
    WriteFileBytes(Join(install, "TKW.INI"), "[TKWin]\r\nTransient Data Path=" + install +
                                                 "\\trans\\\r\n");
    for (const char* name : {"reports.tbl", "sqldial.tbl", "project.tkw", "tkmaster.dat"})
        WriteFileBytes(Join(install, name), std::string(name) + " of 6.2, edited\r\n");
}

// What GetSysDataPath is answered with, and what it must leave.
enum class Earlier { kNone, kDataAtHome, kDataElsewhere };
struct AnswerCase {
    const char* label;
    Earlier earlier;
    // The answer: a path below D:\e2e (the workstation's scratch directory
    // there), or a word; kLongAnswer for one of 300 characters.
    const char* answer;
    bool belowData;
    CHAR result;
    // What the hand-off file must hold, below D:\e2e, or the installation
    // directory (kInstallDir) or the recorded path (kRecorded); NULL: none.
    const char* handOff;
};
const char kLongAnswer[] = "<300 characters>";
const char kInstallDir[] = "<installation directory>";
const char kRecorded[] = "<recorded>";

const AnswerCase kAnswerCases[] = {
    {"a new path, its missing levels created", Earlier::kDataAtHome, "\\New\\Level", true, 1,
     "\\New\\Level"},
    {"the dialog's cleaning: slashes, trailing dots and blanks", Earlier::kNone, "/Tidy./Data. /",
     true, 1, "\\Tidy\\Data\\"},
    {"refused: a relative path", Earlier::kDataAtHome, "TkData\\New", false, 2, NULL},
    {"refused: a forbidden character", Earlier::kDataAtHome, "\\New<1", true, 2, NULL},
    {"refused: a device name", Earlier::kDataAtHome, "\\New\\CON\\Data", true, 2, NULL},
    {"refused: longer than 255 characters", Earlier::kDataAtHome, kLongAnswer, true, 2, NULL},
    {"refused: a file where a level should be", Earlier::kDataAtHome, "\\file.txt\\Data", true,
     2, NULL},
    {"KEEP on a fresh installation", Earlier::kNone, "KEEP", false, 1, kInstallDir},
    {"keep, in any case, on an installation with a separate path", Earlier::kDataElsewhere,
     "keep", false, 1, kRecorded},
    {"KEEP on an installation keeping its data at home", Earlier::kDataAtHome, "Keep", false, 1,
     kInstallDir},
};

class UnattendedAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(UnattendedAnswer, IsTakenWithoutAnyWindow)
{
    const AnswerCase& row = GetParam();
    Workstation w;
    std::string scratch = ScratchDir('D');
    std::string recorded = Join(scratch, "Recorded");
    if (row.earlier == Earlier::kDataAtHome) {
        WriteEarlierInstallationAtHome(w.install);
    } else if (row.earlier == Earlier::kDataElsewhere) {
        MakeDirs(w.install);
        WriteFileBytes(Join(w.install, "TKW.INI"),
                       "[TKWin]\r\nSystem Data Path=" + recorded + "\\\r\n");
        MakeDirs(recorded);
    } else {
        MakeDirs(w.install);
    }
    WriteFileBytes(Join(scratch, "file.txt"), "a file");
    std::string answer = row.answer == kLongAnswer ? "\\" + std::string(299, 'a')
                         : row.answer;
    if (row.belowData)
        answer = scratch + answer;
    // A choice left by an unfinished setup: never this one's.
    WriteFileBytes(HandOffPath(), Join(scratch, "Stale") + "\r\n");
    std::string install = Tree(w.install), scratchTree = Tree(scratch);
    std::string settings = ReadFileBytes(Join(w.install, "TKW.INI"));

    std::string log = Join(w.root, "setup.log");
    std::string dir;
    EXPECT_EQ(SelectWithoutWindows(w, answer, log, dir), row.result);
    std::vector<std::string> lines = LogLines(log);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "GetSysDataPath " + w.install);

    if (row.handOff == NULL) {
        EXPECT_EQ(lines[1], "unattended answer \"" + answer + "\": refused");
        EXPECT_EQ(lines.size(), 2u);
        // Nothing created, recorded or moved; the SQL dialect table not even
        // backed up.
        EXPECT_FALSE(Exists(HandOffPath()));
        EXPECT_EQ(Tree(scratch), scratchTree);
        EXPECT_EQ(Tree(w.install), install);
        EXPECT_EQ(ReadFileBytes(Join(w.install, "TKW.INI")), settings);
        EXPECT_EQ(dir, w.install);
        return;
    }
    std::string chosen = row.handOff == kInstallDir ? w.install
                         : row.handOff == kRecorded ? recorded + "\\"
                                                    : scratch + row.handOff;
    EXPECT_EQ(lines[1], "unattended answer \"" + answer + "\": " + chosen);
    EXPECT_EQ(ReadFileBytes(HandOffPath()), chosen + "\r\n" + w.install + "\r\n");
    EXPECT_TRUE(IsDirectory(chosen));
    EXPECT_EQ(dir, w.install + "\\");
    if (row.earlier == Earlier::kDataAtHome) {
        // As after the question: the data wait in the parking folder while
        // the host copies, the edited SQL dialect table as the backup; a new
        // path gets them with the update.
        EXPECT_EQ(ListDir(Join(w.install, "~INST32 parked data")),
                  "project.tkw reports.tbl sqldial.v62 tkmaster.dat ~m");
        EXPECT_EQ(ListDir(w.install), "tkw.ini ~inst32 parked data\\");
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, UnattendedAnswer, ::testing::ValuesIn(kAnswerCases), RowLabel());

TEST(UnattendedAnswer, NotGivenTheQuestionIsAskedAsAlwaysAndLogged)
{
    for (const char* value : {(const char*)NULL, ""}) {
        SCOPED_TRACE(value == NULL ? "not set" : "empty");
        Workstation w;
        MakeDirs(w.install);
        std::string log = Join(w.root, "setup.log");
        ScopedEnvironment given(kAnswerVariable, value);
        ScopedEnvironment logged(kLogVariable, log.c_str());
        Host host;
        ASSERT_TRUE(host.loaded());
        WindowDriver driver;
        driver.AnswerBoxes({IDNO});
        std::string dir = w.install;
        EXPECT_EQ(host.GetSysDataPath(dir), 1);
        ASSERT_EQ(driver.boxes.size(), 1u);
        EXPECT_EQ(driver.boxes[0].text, FreshInstallationQuestion());
        EXPECT_EQ(ReadFileBytes(HandOffPath()), w.install + "\r\n" + w.install + "\r\n");
        std::vector<std::string> lines = LogLines(log);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], "GetSysDataPath " + w.install);
        EXPECT_EQ(lines[1], "question answered No");
    }
}

TEST(UnattendedAnswer, ARefusedAnswerMovesNothingEvenIfTheHostGoesOn)
{
    // The installation keeps its data in D:\e2e\TkData; the host ignores the
    // refusal, copies and calls UpdateAppInfo all the same, which finds no
    // choice and keeps what the installation records.
    Workstation w;
    MakeDirs(w.install);
    WriteFileBytes(Join(w.install, "TKW.INI"), "[TKWin]\r\nSystem Data Path=" + w.data + "\\\r\n");
    MakeDirs(w.data);
    for (const char* name : {"reports.tbl", "tkmaster.dat"})
        WriteFileBytes(Join(w.data, name), name);
    ScopedEnvironment given(kAnswerVariable, "relative\\path");
    Host host;
    ASSERT_TRUE(host.loaded());
    NoWindowAllowed noWindow;
    std::string dir = w.install;
    EXPECT_EQ(host.GetSysDataPath(dir), 2);
    HostCopy(w.image, w.install);
    host.UpdateAppInfo(dir);
    for (const char* name : {"reports.tbl", "tkmaster.dat"}) {
        EXPECT_EQ(ReadFileBytes(Join(w.data, name)), name);
        EXPECT_FALSE(Exists(Join(w.install, name)));
    }
    EXPECT_EQ(ProfileSection(Join(w.install, "TKW.INI"), "TKWin"),
              "System Data Path=" + w.data + "\\|Transient Data Path=" + w.data + "\\trans\\");
}

TEST(UnattendedAnswer, TheGuardFailsATestThatMeetsAWindow)
{
    // Without an answer the question is asked: the guard must notice.
    Workstation w;
    MakeDirs(w.install);
    Host host;
    ASSERT_TRUE(host.loaded());
    std::string dir = w.install;
    EXPECT_NONFATAL_FAILURE(
        {
            NoWindowAllowed noWindow;
            host.GetSysDataPath(dir);
        },
        "a window was created in an unattended run");
}

// A whole unattended installation: answer, log, the host's copy, update.
struct UnattendedRun {
    CHAR selected = 0;
    CHAR updated = 0;
};

UnattendedRun InstallUnattended(const Workstation& w, const std::string& answer,
                                const char* log, void (*afterCopy)(const Workstation&) = NULL)
{
    ScopedEnvironment given(kAnswerVariable, answer.c_str());
    ScopedEnvironment logged(kLogVariable, log);
    UnattendedRun run;
    Host host;
    EXPECT_TRUE(host.loaded());
    if (!host.loaded())
        return run;
    NoWindowAllowed noWindow;
    std::string dir = w.install;
    run.selected = host.GetSysDataPath(dir);
    HostCopy(w.image, w.install);
    if (afterCopy != NULL)
        afterCopy(w);
    run.updated = host.UpdateAppInfo(dir);
    return run;
}

TEST(UnattendedInstallation, FreshToANewPathWithoutAWindow)
{
    Workstation w;
    InstallUmlTool(w.tool);
    SetEnvironmentVariableA("GDHOME", w.tool.c_str());
    std::string log = Join(w.root, "setup.log");
    UnattendedRun run = InstallUnattended(w, w.data, log.c_str());

    EXPECT_EQ(run.selected, 1);
    EXPECT_EQ(run.updated, 1);
    EXPECT_EQ(Tree(w.data), Listing(ShippedDataFiles() + TemplateFiles() +
                                    std::vector<std::string>{"project.tkw", "trans\\"}));
    EXPECT_EQ(ProfileSection(Join(w.install, "TKW.INI"), "TKWin"),
              "Default Data Path=" + Upper(w.install) + "\\DATA\\<ROOT>|System Data Path=" +
                  w.data + "\\|Transient Data Path=" + w.data + "\\trans\\");
    EXPECT_EQ(ListDir(w.temp), "");
    std::vector<std::string> lines = LogLines(log);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "GetSysDataPath " + w.install);
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("FAILED"), std::string::npos) << line;
}

// The system's text for a Windows error, as the log gives it.
std::string SystemText(DWORD error)
{
    char text[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, error, 0,
                   text, sizeof text, NULL);
    std::string trimmed = text;
    while (!trimmed.empty() && (unsigned char)trimmed.back() <= ' ')
        trimmed.pop_back();
    return trimmed;
}

TEST(UnattendedInstallation, ACopyThatFailsIsLoggedAndReported)
{
    // A reinstallation keeping its data at home, answered with a new path
    // that holds a directory under the name of the users' master data.
    Workstation w;
    WriteEarlierInstallationAtHome(w.install);
    MakeDirs(Join(w.data, "tkmaster.dat"));
    std::string log = Join(w.root, "setup.log");
    UnattendedRun run = InstallUnattended(w, w.data, log.c_str());

    // The data set stayed whole where it was, and the host can tell.
    EXPECT_EQ(run.selected, 1);
    EXPECT_EQ(run.updated, 2);
    EXPECT_EQ(ReadFileBytes(Join(w.install, "tkmaster.dat")), "tkmaster.dat of 6.2, edited\r\n");
    EXPECT_EQ(ReadFileBytes(Join(w.install, "reports.tbl")), "reports.tbl of 6.2, edited\r\n");
    EXPECT_EQ(Tree(w.data), "tkmaster.dat\\");
    // The lines about the file, in order: the failed copy with the Windows
    // error and its text, then what message 213 would have shown, then that
    // the data stay.
    std::string from = Lower(w.install + "\\tkmaster.dat");
    std::string failed = from + " -> " + Lower(w.data + "\\tkmaster.dat") +
                         ": FAILED: error 183: " + SystemText(ERROR_ALREADY_EXISTS);
    std::vector<std::string> expected = {"GetSysDataPath " + w.install,
                                         "unattended answer \"" + w.data + "\": " + w.data,
                                         "UpdateAppInfo " + w.install + "\\",
                                         failed,
                                         CopyFailedText(from),
                                         "the data files stay in " + w.install +
                                             "\\: the move could not complete"};
    std::vector<std::string> seen;
    for (const std::string& line : LogLines(log)) {
        bool failure = line.find("FAILED") != std::string::npos ||
                       line.find("could not be copied") != std::string::npos ||
                       line.find("stay in") != std::string::npos;
        if (failure || line.rfind("GetSysDataPath ", 0) == 0 ||
            line.rfind("UpdateAppInfo ", 0) == 0 || line.rfind("unattended answer", 0) == 0)
            seen.push_back(line);
    }
    EXPECT_EQ(seen, expected);
}

// A step of the update that could not do its part, with no one to see a
// box: the host gets 4 and the log says which step. 4 wins over 2 (a file
// that stayed where it was, whole): it is the more a host must act on.
struct FailedStepRow {
    const char* label;
    bool earlierAtHome;                      // data of an earlier installation there
    void (*afterCopy)(const Workstation&);  // what goes wrong once the host has copied
    const char* logged;                      // how the log's line about it starts
};

// The repository library without one of its entry points: it can't be
// bound. (One that is missing altogether leaves the utility library's
// session alive for a later attempt, its DLL in use by this process.)
void ShipUnusableRepositoryLibrary(const Workstation& w)
{
    CopyFileA(StandinPath("kx32_noinfo.dll").c_str(), Join(w.install, "kx32.dll").c_str(), FALSE);
}

const FailedStepRow kFailedSteps[] = {
    {"RepositoryLibraryUnusable", false, ShipUnusableRepositoryLibrary,
     "no repository library: no project registered"},
    {"ProjectDatabaseCanNotBeOpened", false,
     [](const Workstation& w) { MakeDirs(Join(w.data, "project.tkw")); },
     "registered: 0"},
    {"NetworkLayerVariantMissing", false,
     [](const Workstation& w) { DeleteFileA(Join(w.install, "kwbasi32.dll").c_str()); },
     "network layer: kwbasi32.dll not installed: error 2: "},
    {"UmlScriptCanNotBeCopied", false,
     [](const Workstation& w) { MakeDirs(Join(UmlScriptDir(w.tool), "OLTObject.pm")); },
     "could not be copied"},
    {"AndADataFileStayedWhereItWas", true,
     [](const Workstation& w) {
         MakeDirs(Join(w.data, "tkmaster.dat"));
         ShipUnusableRepositoryLibrary(w);
     },
     "no repository library: no project registered"},
};

class FailedStep : public ::testing::TestWithParam<FailedStepRow> {};

TEST_P(FailedStep, ReachesTheHostAsFourAndIsLogged)
{
    const FailedStepRow& row = GetParam();
    Workstation w;
    if (row.earlierAtHome)
        WriteEarlierInstallationAtHome(w.install);
    InstallUmlTool(w.tool);
    SetEnvironmentVariableA("GDHOME", w.tool.c_str());
    std::string log = Join(w.root, "setup.log");
    UnattendedRun run = InstallUnattended(w, w.data, log.c_str(), row.afterCopy);
    SetEnvironmentVariableA("GDHOME", NULL);
    EXPECT_EQ(run.selected, 1);
    EXPECT_EQ(run.updated, 4);
    std::vector<std::string> said;
    for (const std::string& line : LogLines(log))
        if (line.find(row.logged) != std::string::npos)
            said.push_back(line);
    EXPECT_FALSE(said.empty()) << "no log line with \"" << row.logged << "\"";
}

INSTANTIATE_TEST_SUITE_P(Rows, FailedStep, ::testing::ValuesIn(kFailedSteps),
                         [](const ::testing::TestParamInfo<FailedStepRow>& info) {
                             return std::string(info.param.label);
                         });

// What an installation leaves: both directories, the settings file, the
// temporary directory.
std::string EndState(const Workstation& w)
{
    return Tree(w.install) + "|" + Tree(w.data) + "|" + ReadFileBytes(Join(w.install, "TKW.INI")) +
           "|" + Tree(w.temp);
}

TEST(UnattendedInstallation, ALogThatCanNotBeWrittenChangesNothing)
{
    std::string unlogged;
    {
        Workstation w;
        WriteEarlierInstallationAtHome(w.install);
        UnattendedRun run = InstallUnattended(w, w.data, NULL);
        EXPECT_EQ(run.selected, 1);
        EXPECT_EQ(run.updated, 1);
        unlogged = EndState(w);
    }
    Workstation w;
    WriteEarlierInstallationAtHome(w.install);
    std::string missing = Join(w.root, "missing");
    UnattendedRun run = InstallUnattended(w, w.data, Join(missing, "setup.log").c_str());
    EXPECT_EQ(run.selected, 1);
    EXPECT_EQ(run.updated, 1);
    EXPECT_EQ(EndState(w), unlogged);
    EXPECT_FALSE(Exists(missing));
}

TEST(UnattendedInstallation, ALineLongerThanTheLogTakesIsCutThere)
{
    // An answer of 1,000 characters makes a line longer than the 1,023
    // characters a line holds; one of 2,000 is too long even to be shown.
    for (size_t length : {1000u, 2000u}) {
        SCOPED_TRACE(length);
        Workstation w;
        MakeDirs(w.install);
        std::string log = Join(w.root, "setup.log");
        std::string answer = "D:\\" + std::string(length - 3, 'a');
        std::string dir;
        EXPECT_EQ(SelectWithoutWindows(w, answer, log, dir), 2);
        std::vector<std::string> lines = LogLines(log);
        ASSERT_EQ(lines.size(), 2u);
        std::string line = "unattended answer \"" + (length < 1024 ? answer : "") + "\": refused";
        EXPECT_EQ(lines[1], line.substr(0, 1023));
    }
}

// --- What a reinstallation finds beside its data ---------------------------

// An earlier installation whose data are in D:\e2e\TkData, as TKW.INI
// records, and a file of the person's beside TKW.INI under the name an
// earlier release gave its copy of the settings.
const char kEarlierSettings[] = "[TKWin]\r\nSystem Data Path={D}\\\r\nTransient Data Path={D}\\trans\\\r\n";

std::string EarlierSettings(const Workstation& w)
{
    std::string settings = kEarlierSettings;
    for (size_t at; (at = settings.find("{D}")) != std::string::npos;)
        settings.replace(at, 3, w.data);
    return settings;
}

void WriteEarlierInstallationElsewhere(const Workstation& w)
{
    MakeDirs(w.install);
    MakeDirs(w.data);
    WriteFileBytes(Join(w.install, "TKW.INI"), EarlierSettings(w));
    WriteFileBytes(Join(w.install, "~TKW.INI.new"), "the person's own");
    for (const char* name : {"reports.tbl", "tkmaster.dat", "TKWUSER.INI"})
        WriteFileBytes(Join(w.data, name), std::string(name) + ", the person's");
}

void ExpectThePersonsFilesIn(const std::string& dir)
{
    for (const char* name : {"reports.tbl", "tkmaster.dat", "TKWUSER.INI"})
        EXPECT_EQ(ReadFileBytes(Join(dir, name)), std::string(name) + ", the person's") << name;
}

// INST32_LOG naming a file that is not a log: the run goes on without a
// log, and the file is neither written nor made, not even under a data
// file's name in the path the data move to.
struct LogTargetCase {
    const char* label;
    const char* where;    // "install", "data", "new" (the path moved to) or "root"
    const char* name;
    const char* content;  // what is there before; null for nothing
    bool written;
};

class LogTarget : public ::testing::TestWithParam<LogTargetCase> {};

TEST_P(LogTarget, IsWrittenOnlyWhenItIsALog)
{
    const LogTargetCase& row = GetParam();
    Workstation w;
    WriteEarlierInstallationElsewhere(w);
    std::string moved = Join(w.root, "Moved");
    MakeDirs(moved);
    std::string where = row.where;
    std::string dir = where == "install" ? w.install
                      : where == "data"  ? w.data
                      : where == "new"   ? moved
                                         : w.root;
    std::string log = Join(dir, row.name);
    if (row.content != NULL)
        WriteFileBytes(log, row.content);
    std::string before = ReadFileBytes(log);

    UnattendedRun run = InstallUnattended(w, moved, log.c_str());

    EXPECT_EQ(run.selected, 1);
    EXPECT_EQ(run.updated, 1);
    ExpectThePersonsFilesIn(moved);
    EXPECT_EQ(ReadFileBytes(Join(w.install, "~TKW.INI.new")), "the person's own");
    std::string after = ReadFileBytes(log);
    if (!row.written) {
        // A file of the data set went with the data (checked above); any
        // other is as it was.
        if (where == "root")
            EXPECT_EQ(after, before);
        EXPECT_EQ(after.find("INST32"), std::string::npos);
        return;
    }
    std::string kept = row.content == NULL ? "" : row.content;
    EXPECT_EQ(after.substr(0, kept.size()), kept);
    EXPECT_NE(after.find("INST32 GetSysDataPath " + w.install), std::string::npos) << after;
    EXPECT_NE(after.find("INST32 UpdateAppInfo " + w.install), std::string::npos) << after;
}

const LogTargetCase kLogTargets[] = {
    {"the person's report table where the data are", "data", "reports.tbl", NULL, false},
    {"a report table's name where the data go", "new", "reports.tbl", NULL, false},
    {"a user settings file's name where the data go", "new", "TKWUSER.INI", NULL, false},
    {"the settings file", "install", "TKW.INI", NULL, false},
    {"a data file's name with a dot Windows drops", "new", "reports.tbl.", NULL, false},
    {"a text of the person's", "root", "notes.txt", "my notes\r\n", false},
    {"a text that starts with a year", "root", "plans.txt", "2026 plans\r\n", false},
    {"a stream of the person's file", "root", "notes.txt:log", NULL, false},
    {"an empty file", "root", "empty.log", "", true},
    {"the setup's log", "root", "setup.log", "2026-12-13 05:13:05 SETUP Tarnwick 6.3 setup\r\n",
     true},
    {"a new file", "root", "new.log", NULL, true},
};

INSTANTIATE_TEST_SUITE_P(Rows, LogTarget, ::testing::ValuesIn(kLogTargets), RowLabel());

TEST(UnattendedInstallation, ASettingsFileThatCanNotBeReplacedFailsTheUpdate)
{
    // The product runs and reads TKW.INI while its data are moved: the move
    // can't be recorded, so it is taken back, and the host is told.
    Workstation w;
    WriteEarlierInstallationElsewhere(w);
    std::string moved = Join(w.root, "Moved");
    std::string log = Join(w.root, "setup.log");
    std::string ini = Join(w.install, "TKW.INI");
    HANDLE product =
        CreateFileA(ini.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(product, INVALID_HANDLE_VALUE);
    UnattendedRun run = InstallUnattended(w, moved, log.c_str());
    CloseHandle(product);

    EXPECT_EQ(run.selected, 1);
    EXPECT_EQ(run.updated, 4);
    EXPECT_EQ(ReadFileBytes(ini), EarlierSettings(w));
    ExpectThePersonsFilesIn(w.data);
    for (const char* name : {"reports.tbl", "tkmaster.dat", "TKWUSER.INI"})
        EXPECT_FALSE(Exists(Join(moved, name))) << name;
    bool said = false;
    for (const std::string& line : LogLines(log))
        said = said || line.rfind(ini + " could not be written: error ", 0) == 0;
    EXPECT_TRUE(said);
}

// A System Data Path in TKW.INI that no step can use, kept: the data are not
// moved from anywhere, TKW.INI is not rewritten, and an unattended update
// says that it could not do its part.
class UnusableRecordedPath : public ::testing::TestWithParam<const char*> {};

TEST_P(UnusableRecordedPath, IsKeptAsItIsRecorded)
{
    Workstation w;
    WriteEarlierInstallationElsewhere(w);
    std::string value = GetParam();
    if (value == "slashes") {
        value = w.data;
        std::replace(value.begin(), value.end(), '\\', '/');
    } else if (value == "no drive") {
        value = w.data.substr(2);
    } else if (value == "167 characters") {
        value = w.data + "\\" + std::string(166 - w.data.size(), 'x');
    }
    std::string ini = Join(w.install, "TKW.INI");
    std::string settings = "[TKWin]\r\nSystem Data Path=" + value + "\r\n";
    WriteFileBytes(ini, settings);
    std::string log = Join(w.root, "setup.log");

    UnattendedRun run = InstallUnattended(w, "KEEP", log.c_str());

    EXPECT_EQ(run.selected, 1);
    EXPECT_EQ(run.updated, 4);
    EXPECT_EQ(ReadFileBytes(ini), settings);
    ExpectThePersonsFilesIn(w.data);
    EXPECT_EQ(Tree(w.data), "reports.tbl tkmaster.dat tkwuser.ini");
    EXPECT_FALSE(Exists(Join(w.install, "~INST32 parked data")));
    bool said = false;
    for (const std::string& line : LogLines(log))
        said = said || line == "System Data Path kept: " + value;
    EXPECT_TRUE(said);
}

INSTANTIATE_TEST_SUITE_P(Values, UnusableRecordedPath,
                         ::testing::Values("slashes", "no drive", "167 characters", "TkData"));

TEST(UnattendedInstallation, APathFromTheCurrentDrivesRootIsRecordedWithItsDrive)
{
    // Answered "\e2e\TkData" by a setup started on D:; a later one started
    // on C: keeps it, and finds the data on D:.
    Workstation w;
    WriteEarlierInstallationAtHome(w.install);
    char previous[MAX_PATH];
    GetCurrentDirectoryA(sizeof previous, previous);
    SetCurrentDirectoryA("D:\\");
    UnattendedRun first = InstallUnattended(w, w.data.substr(2), NULL);
    SetCurrentDirectoryA("C:\\");
    UnattendedRun second = InstallUnattended(w, "KEEP", NULL);
    SetCurrentDirectoryA(previous);

    EXPECT_EQ(first.selected, 1);
    EXPECT_EQ(first.updated, 1);
    EXPECT_EQ(second.updated, 1);
    std::string section = ProfileSection(Join(w.install, "TKW.INI"), "TKWin");
    EXPECT_NE(section.find("System Data Path=" + w.data + "\\"), std::string::npos) << section;
    EXPECT_NE(section.find("Transient Data Path=" + w.data + "\\trans\\"), std::string::npos)
        << section;
    EXPECT_EQ(ReadFileBytes(Join(w.data, "tkmaster.dat")), "tkmaster.dat of 6.2, edited\r\n");
}

// UpdateAppInfo with no choice for its installation (a host that calls it
// alone, a rollback after the setup ended, a choice made for another
// installation) works with the path the installation records: TKW.INI
// keeps naming it, with its drive.
TEST(UnattendedInstallation, AnUpdateWithNoChoiceKeepsWhatTheInstallationRecords)
{
    const struct {
        const char* label;
        const char* handOff;  // "{O}" another directory, "{I}" the installation
    } rows[] = {
        {"no hand-off file", NULL},
        {"another installation's choice", "{O}\r\nC:\\e2e\\Elsewhere\r\n"},
        {"a choice that names no installation", "{O}\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        Workstation w;
        WriteEarlierInstallationElsewhere(w);
        std::string other = Join(w.root, "Other");
        MakeDirs(other);
        if (row.handOff != NULL) {
            std::string content = row.handOff;
            content.replace(content.find("{O}"), 3, other);
            WriteFileBytes(HandOffPath(), content);
        }
        HostCopy(w.image, w.install);
        std::string log = Join(w.root, "setup.log");
        ScopedEnvironment logged(kLogVariable, log.c_str());
        Host host;
        ASSERT_TRUE(host.loaded());
        WindowDriver driver;
        std::string dir = w.install;
        EXPECT_EQ(host.UpdateAppInfo(dir), 1);

        EXPECT_TRUE(driver.boxes.empty());
        EXPECT_EQ(ProfileSection(Join(w.install, "TKW.INI"), "TKWin"),
                  "System Data Path=" + w.data + "\\|Transient Data Path=" + w.data + "\\trans\\");
        ExpectThePersonsFilesIn(w.data);
        EXPECT_EQ(Tree(other), "");
        EXPECT_FALSE(Exists(HandOffPath()));
        bool said = false;
        for (const std::string& line : LogLines(log))
            said = said || line == "System Data Path kept: " + w.data + "\\";
        EXPECT_TRUE(said);
    }
}

}  // namespace
