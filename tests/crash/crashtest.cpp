// The crash test: a setup that dies at any step of its two calls, run again
// with the same answers, must leave every byte of the person's data whole.
//   crashtest [--points N | --points all | --at STEP] [--megabytes M]
//             [--scenario NAME] [--dll PATH]
// (--at STEP: the one kill point before STEP, and the disk left as the
// rerun left it, C:\crash, to look at.)
//
// Four reinstallations, each by a real setup process (crash_setup.exe on
// the built INST32.dll, see setup_host.cpp) over an installation whose
// person has edited every data file, the SQL dialect table and the tables
// the setup ships among them:
//   in-place  the installation keeps its data in its own directory and
//             keeps doing so (answer No; its TKW.INI names no System Data
//             Path, as one that never moved its data)
//   to-new    it keeps them in its own directory (TKW.INI names it) and
//             moves them to a new System Data Path (given beforehand)
//   between   they move from one separate System Data Path to another
//             (on one volume: the files arrive as second names)
//   across    the same onto another volume, the 1 MB drive X: that
//             tools/wineprefix mounts (a smaller data set; skipped
//             without the drive): the files arrive as copies
// An undisturbed setup first numbers every step that changes the disk, the
// library's and the host's copy's, and names the stage each belongs to
// (choice, backup, parking, host copy, restore, move, TKW.INI, clean-up,
// ...). A kill point is a step: the setup is stopped just before it and
// ended with TerminateProcess, then run again to its end with the same
// answers. N points per scenario are spread over the stages (a step of
// each and the last step, then the first and last step of each stretch,
// then evenly); "all" kills before every step.
//
// Checked after the kill: TKW.INI is whole (as it was, or the new one) and
// every file of the person's is whole somewhere. After the rerun the point
// ends whole when both calls answered as an undisturbed setup's do, TKW.INI
// is whole and names the chosen directory (its
// System Data Path, or the installation directory when it has none), every
// file of the person's is there byte for byte (the edited sqldial.tbl as
// sqldial.v62, beside the shipped sqldial.tbl in use), and no file anywhere
// carries a data file's name without being that file whole. A whole copy of
// the person's left in a second place and a folder of the library's left
// behind are reported, not counted against the point.
// Exit status 0 only when every kill point ended whole.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "crash/crash_files.h"
#include "crash/setup_disk.h"
#include "support/test_support.h"

using namespace crash_files;
using namespace testing_support;

namespace {

const char kRoot[] = "C:\\crash";
const char kInstall[] = "C:\\crash\\App";
const char kStepsFile[] = "C:\\crash-steps.txt";
const char kDefaultDataPath[] = "C:\\CRASH\\APP\\DATA\\<ROOT>";

struct Scenario {
    const char* name;
    const char* title;
    const char* recorded;  // TKW.INI's System Data Path before, or NULL: no key
    const char* dataDir;   // where the person's data are before
    const char* answer;    // "no", or the path given beforehand
    const char* target;    // where they must end
    size_t kilobytes;      // the large files' size, 0 for --megabytes
};

// The small drive's folder for the scenario across volumes.
const char kOtherVolume[] = "X:\\crash";

const Scenario kScenarios[] = {
    {"in-place", "reinstallation in place, keeping the data", NULL, kInstall, "no", kInstall},
    {"to-new", "data in the installation directory moved to a new System Data Path",
     "C:\\crash\\App\\", kInstall, "C:\\crash\\Data", "C:\\crash\\Data"},
    {"between", "one System Data Path moved to another", "C:\\crash\\Data1\\",
     "C:\\crash\\Data1", "C:\\crash\\Data2", "C:\\crash\\Data2", 0},
    {"across", "one System Data Path moved to another on another volume", "C:\\crash\\Data1\\",
     "C:\\crash\\Data1", "X:\\crash\\Data2", "X:\\crash\\Data2", 512},
};

// True when the 1 MB drive X: is there, on a file system of its own.
bool HasOtherVolume()
{
    ULARGE_INTEGER available, total;
    return GetDiskFreeSpaceExA("X:\\", &available, &total, NULL) &&
           total.QuadPart <= 2 * 1024 * 1024;
}

struct PersonFile {
    std::string name;  // as the person has it
    std::string kept;  // the name it must end under
    size_t size;
};

std::vector<PersonFile> g_files;

void DefineDataFiles(size_t kilobytes)
{
    size_t mb = 1024;
    // Large ones take several writes of the copy, and one of them is below
    // the size the library looks up before it copies.
    g_files = {
        {"reports.tbl", "reports.tbl", kilobytes * mb / 2},
        {"tkmaster.dat", "tkmaster.dat", kilobytes * mb / 3},
        {"project.tkw", "project.tkw", kilobytes * mb / 6},
        {"saverprt.win", "saverprt.win", 3000},
        {"unfcdtyp.tbl", "unfcdtyp.tbl", 5000},
        {"projuser.mas", "projuser.mas", 700},
        // The person's edited SQL dialect table lives on as the backup.
        {"sqldial.tbl", "sqldial.v62", 9000},
        {"TKWUSER.INI", "TKWUSER.INI", 300},
    };
    for (int i = 0; i < 6; ++i) {
        char name[32];
        wsprintfA(name, "#blp%04d.rpt", i);
        g_files.push_back({name, name, (size_t)(4096 + i * 100)});
    }
}

std::string PersonContent(const PersonFile& file)
{
    return crash_files::Content(file.name, file.size);
}

// The person's file that may be found under `name`, or NULL.
const PersonFile* PersonFileNamed(const std::string& name)
{
    for (const PersonFile& file : g_files)
        if (Same(file.name, name) || Same(file.kept, name))
            return &file;
    return NULL;
}

// Everything the data can be found in: our tree and the Windows directory
// with the folders in it.
template <class Visit>
void WalkEverywhere(Visit visit)
{
    Walk(kRoot, 6, visit);
    Walk(kOtherVolume, 6, visit);
    Walk(WindowsDir(), 2, visit);
}

// Removes what an earlier point left in the Windows directory's side.
void ClearWindowsDir()
{
    Walk(WindowsDir(), 2, [](const std::string& path, const std::string& name, bool dir) {
        if (dir && name == "~i32")
            RemoveTree(path);
        else if (!dir && PersonFileNamed(name) != NULL)
            DeleteFileA(path.c_str());
    });
}

std::string SettingsFile()
{
    return Join(kInstall, "TKW.INI");
}

// The installation before the setup: its TKW.INI and the person's data.
bool Prepare(const Scenario& scenario)
{
    RemoveTree(kRoot);
    RemoveTree(kOtherVolume);
    ClearWindowsDir();
    if (!Contains(scenario.target, kRoot))
        CreateDirectoryA(kOtherVolume, NULL);
    for (const char* dir : {kRoot, kInstall, "C:\\crash\\temp", scenario.dataDir})
        CreateDirectoryA(dir, NULL);
    std::string settings = "[TKWin]\r\nDefault Data Path=" + std::string(kDefaultDataPath) + "\r\n";
    std::string dataDir = scenario.recorded != NULL ? Trimmed(scenario.recorded) : kInstall;
    if (scenario.recorded != NULL)
        settings += "System Data Path=" + std::string(scenario.recorded) + "\r\n";
    settings += "Transient Data Path=" + dataDir + "\\trans\\\r\n";
    if (!WriteBytes(SettingsFile(), settings))
        return false;
    for (const PersonFile& file : g_files)
        if (!WriteBytes(Join(scenario.dataDir, file.name), PersonContent(file)))
            return false;
    return true;
}

// --- The setup process and its steps.

struct Step {
    int number;
    std::string call, operation, path, second;
    std::string stage;
};

struct SetupRun {
    std::vector<Step> steps;
    int getSysDataPath = -1;  // the exports' results, -1 when not reached
    int updateAppInfo = -1;
    std::vector<std::string> boxes;
    std::vector<std::string> unrouted;  // imports that change the disk unseen
    bool stopped = false;
    bool hung = false;
};

void ReadSteps(SetupRun& run)
{
    std::string text = ReadBytes(kStepsFile);
    if (text == kMissing)
        return;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            break;  // cut by the kill
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> f = Split(line, '\t');
        if (f[0] == "result" && f.size() == 3)
            (f[1] == "GetSysDataPath" ? run.getSysDataPath : run.updateAppInfo) = std::atoi(f[2].c_str());
        else if (f[0] == "box" && f.size() == 2)
            run.boxes.push_back(f[1]);
        else if (f[0] == "unrouted" && f.size() == 2)
            run.unrouted.push_back(f[1]);
        else if (f.size() == 5)
            run.steps.push_back({std::atoi(f[0].c_str()), f[1], f[2], f[3], f[4], ""});
    }
}

std::string BesideThisProgram(const char* name)
{
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, sizeof path);
    std::string self = path;
    return Join(self.substr(0, self.find_last_of('\\')), name);
}

std::string g_setup;
std::string g_dll;

// Runs the setup; with `stopBefore` > 0 it is ended with TerminateProcess
// just before that step.
SetupRun RunSetup(const Scenario& scenario, int stopBefore)
{
    SetupRun run;
    DeleteFileA(kStepsFile);
    std::string command = "\"" + g_setup + "\" \"" + g_dll + "\" \"" + kInstall + "\" \"" +
                          scenario.answer + "\" \"" + kStepsFile + "\" " +
                          std::to_string(stopBefore);
    run.stopped = RunSetupHost(command, 120000, &run.hung);
    ReadSteps(run);
    return run;
}

// --- Stages: what each step belongs to, for the report and for spreading
// the kill points.

const char* const kTemplates[] = {"vbtabst.frx", "vbcntrls.vbt", "vbcode.bas",  "vbmdiwin.frx",
                                  "vbmdiwin.vbt", "vbproj.vbt",  "vbrline.frx", "vbrline.vbt",
                                  "vbtabns.frx",  "vbtabns.vbt", "standard.vbt", "vbtabst.vbt"};

bool IsTemplate(const std::string& name)
{
    for (const char* t : kTemplates)
        if (Same(name, t))
            return true;
    return false;
}

bool InStaging(const std::string& path)
{
    return Contains(path, "\\~i32");
}

// The stage of a step seen alone, in the order of its call; "" for a step
// inside a staging folder, which takes the stage of the file it serves.
struct StageState {
    bool settingsWritten = false;  // a TKW.INI step of UpdateAppInfo came
    bool pastMove = false;         // templates or the scratch directory came
};

std::string StageOf(const Step& step, StageState& state)
{
    // The file a step changes: a move's or a copy's destination, the file
    // a key is written to.
    bool profile = step.operation == "WritePrivateProfileStringA";
    const std::string& subject = step.second.empty() || profile ? step.path : step.second;
    std::string name = BaseName(subject);
    bool update = step.call == "UpdateAppInfo";
    if (step.call == "host copy")
        return "host copy";
    if (Contains(subject, "installr.tmp"))
        return update ? "clean-up" : "choice";
    if (step.operation == "OpenFile")
        return "clean-up";  // the staged engine files
    if (Contains(subject, "TKW.INI") && !IsDataFileName(name)) {
        state.settingsWritten = true;
        return state.pastMove ? "TKW.INI" : "move: recorded in TKW.INI";
    }
    if (Contains(step.path, "parked data") || Contains(step.second, "parked data")) {
        if (!update)
            return step.operation == "MoveFileA" ? "parking" : "backup";
        return step.operation == "RemoveDirectoryA" || name == "~m" ? "clean-up" : "restore";
    }
    if (InStaging(subject))
        return "";
    if (!update && Same(name, "sqldial.v62"))
        return "backup";
    if (IsTemplate(name) || Same(name, "trans")) {
        state.pastMove = true;
        return IsTemplate(name) ? "templates" : "scratch directory";
    }
    if (Contains(subject, WindowsDir()))
        return "engine staging";
    if (IsDataFileName(name) && update)
        return state.pastMove ? "clean-up"
                              : state.settingsWritten ? "move: sources deleted" : "move: copies";
    // The chosen directory made, in GetSysDataPath.
    return update ? step.call : "choice";
}

// Names every step's stage. A step inside a staging folder belongs to the
// file it serves: the next step out of the folder names it (the rename);
// one that removes the folder closes the batch before it.
void NameStages(std::vector<Step>& steps)
{
    StageState state;
    for (Step& step : steps)
        step.stage = StageOf(step, state);
    for (size_t i = 0; i < steps.size(); ++i) {
        if (!steps[i].stage.empty() || steps[i].operation != "RemoveDirectoryA")
            continue;
        size_t first = i;
        while (first > 0 && steps[first - 1].stage.empty())
            --first;
        std::string before = first > 0 ? steps[first - 1].stage : steps[i].call;
        for (size_t k = first; k <= i; ++k)
            steps[k].stage = before;
    }
    for (size_t i = steps.size(); i-- > 0;) {
        if (!steps[i].stage.empty())
            continue;
        size_t next = i + 1;
        bool renamed = next < steps.size() && steps[next].call == steps[i].call &&
                       (steps[next].operation == "rename" || InStaging(steps[next].path));
        if (renamed && !steps[next].stage.empty())
            steps[i].stage = steps[next].stage;
        else if (i > 0 && !steps[i - 1].stage.empty())
            steps[i].stage = steps[i - 1].stage;
    }
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].stage.empty())
            steps[i].stage = i > 0 ? steps[i - 1].stage : steps[i].call;
}

// Adds `count` of `from` to `chosen`, evenly spread, the first and the last
// among them.
void ChooseEvenly(const std::vector<int>& from, int count, std::vector<bool>& chosen)
{
    if (count >= (int)from.size()) {
        for (int n : from)
            chosen[n] = true;
        return;
    }
    for (int k = 0; k < count; ++k)
        chosen[from[count == 1 ? from.size() - 1 : (size_t)k * (from.size() - 1) / (count - 1)]] =
            true;
}

// The kill points: with `wanted` 0 every step. Otherwise first one step in
// the middle of each stage and the very last step (evenly among those when
// they are more than wanted), then the first and last steps of each stretch
// of one stage, then steps evenly over the rest.
std::vector<int> ChoosePoints(const std::vector<Step>& steps, int wanted)
{
    int total = (int)steps.size();
    std::vector<bool> chosen(total + 1, wanted <= 0 || wanted >= total);
    std::vector<std::string> stages;
    std::map<std::string, std::vector<int>> stepsOf;
    for (const Step& step : steps) {
        if (stepsOf[step.stage].empty())
            stages.push_back(step.stage);
        stepsOf[step.stage].push_back(step.number);
    }
    std::vector<int> middles;
    for (const std::string& stage : stages)
        middles.push_back(stepsOf[stage][stepsOf[stage].size() / 2]);
    middles.push_back(total);
    std::vector<int> boundaries;
    for (int i = 0; i < total; ++i)
        if (i == 0 || i == total - 1 || steps[i].stage != steps[i - 1].stage ||
            steps[i].stage != steps[i + 1].stage)
            boundaries.push_back(i + 1);
    std::vector<int> all;
    for (int n = 1; n <= total; ++n)
        all.push_back(n);
    auto count = [&]() {
        int c = 0;
        for (int n = 1; n <= total; ++n)
            c += chosen[n];
        return c;
    };
    for (const std::vector<int>* from : {&middles, &boundaries, &all}) {
        std::vector<int> left;
        for (int n : *from)
            if (!chosen[n])
                left.push_back(n);
        ChooseEvenly(left, wanted - count(), chosen);
    }
    std::vector<int> points;
    for (int n = 1; n <= total; ++n)
        if (chosen[n])
            points.push_back(n);
    return points;
}

// --- What the disk holds.

// What is wrong with the installation's TKW.INI, "" when it is whole (see
// setup_disk.h).
std::string SettingsFault(std::string* dataDir, std::string* transient)
{
    return crash_files::SettingsFault(SettingsFile(), kDefaultDataPath, kInstall, dataDir,
                                      transient);
}

// Whose a file found under a data file's name is.
enum Owner { kPersons, kShippedOne, kNeither };

Owner OwnerOf(const std::string& name, const std::string& bytes)
{
    const PersonFile* person = PersonFileNamed(name);
    if (person != NULL && bytes == PersonContent(*person))
        return kPersons;
    // The shipped file the person's would be (sqldial.tbl for sqldial.v62).
    const crash_files::ShippedFile* shipped = ShippedNamed(person != NULL ? person->name : name);
    if (shipped != NULL && bytes == crash_files::ShippedContent(shipped->name, shipped->size))
        return kShippedOne;
    return kNeither;
}

// Every file under a person's file's name, everywhere, with its owner.
struct Found {
    std::string path, name;
    Owner owner;
    size_t size;
};

std::vector<Found> FindDataFiles()
{
    std::vector<Found> found;
    WalkEverywhere([&](const std::string& path, const std::string& name, bool dir) {
        if (dir || !IsDataFileName(name))
            return;
        std::string bytes = ReadBytes(path);
        found.push_back({path, name, OwnerOf(name, bytes), bytes.size()});
    });
    return found;
}

struct Verdict {
    std::vector<std::string> faults;  // the point did not end whole
    std::vector<std::string> notes;   // reported only
};

// Right after the kill: TKW.INI whole and naming one of the two places,
// every file of the person's whole in at least one place.
void CheckAfterKill(const Scenario& scenario, Verdict& verdict)
{
    std::string dataDir, transient;
    std::string fault = SettingsFault(&dataDir, &transient);
    if (!fault.empty())
        verdict.faults.push_back("after the kill: " + fault);
    else if (!Same(dataDir, Trimmed(scenario.dataDir)) && !Same(dataDir, scenario.target))
        verdict.faults.push_back("after the kill: TKW.INI names " + dataDir);
    std::vector<Found> found = FindDataFiles();
    for (const PersonFile& file : g_files) {
        bool whole = false;
        for (const Found& f : found)
            whole = whole || (f.owner == kPersons && PersonFileNamed(f.name) == &file);
        if (!whole)
            verdict.faults.push_back("after the kill: the person's " + file.name +
                                     " is whole nowhere");
    }
}

// After the rerun: see the head of this file.
void CheckEnd(const Scenario& scenario, const SetupRun& rerun, Verdict& verdict)
{
    int updated = UndisturbedUpdateResult(lstrcmpiA(scenario.answer, "no") != 0);
    if (rerun.getSysDataPath != 1 || rerun.updateAppInfo != updated)
        verdict.faults.push_back("the rerun's results: GetSysDataPath " +
                                 std::to_string(rerun.getSysDataPath) + ", UpdateAppInfo " +
                                 std::to_string(rerun.updateAppInfo));
    for (const std::string& box : rerun.boxes)
        if (!Contains(box, "Do you wish to change"))
            verdict.notes.push_back("the rerun showed: " + box);
    std::string dataDir, transient;
    std::string fault = SettingsFault(&dataDir, &transient);
    if (!fault.empty()) {
        verdict.faults.push_back(fault);
        return;
    }
    if (!Same(dataDir, scenario.target))
        verdict.faults.push_back("TKW.INI names " + dataDir + ", not " + scenario.target);
    if (!Same(transient, Join(dataDir, "trans\\")))
        verdict.faults.push_back("TKW.INI's Transient Data Path is " + transient);
    for (const PersonFile& file : g_files) {
        std::string bytes = ReadBytes(Join(dataDir, file.kept));
        if (bytes == PersonContent(file))
            continue;
        if (file.kept != file.name && ReadBytes(Join(dataDir, file.name)) == PersonContent(file)) {
            verdict.faults.push_back("the person's " + file.name + " is in use as " + file.name +
                                     ", not kept as " + file.kept);
            continue;
        }
        std::string what = bytes == kMissing ? "missing"
                           : OwnerOf(file.kept, bytes) == kShippedOne
                               ? "the shipped one"
                               : std::to_string(bytes.size()) + " bytes, not the person's";
        verdict.faults.push_back(file.kept + " in " + dataDir + ": " + what);
    }
    std::string inUse = Join(dataDir, "sqldial.tbl");
    if (OwnerOf("sqldial.tbl", ReadBytes(inUse)) != kShippedOne)
        verdict.notes.push_back(inUse + " is not the shipped table");
    for (const Found& f : FindDataFiles()) {
        bool inPlace = Same(f.path, Join(dataDir, PersonFileNamed(f.name) != NULL
                                                      ? PersonFileNamed(f.name)->kept
                                                      : f.name));
        if (f.owner == kNeither)
            verdict.faults.push_back(f.path + ": " + std::to_string(f.size) +
                                     " bytes, neither the person's nor the shipped file whole");
        else if (f.owner == kShippedOne && !Same(f.path, inUse))
            verdict.faults.push_back(f.path + ": the shipped " +
                                     (PersonFileNamed(f.name) ? PersonFileNamed(f.name)->name
                                                              : f.name) +
                                     " under the name of the person's file");
        else if (f.owner == kPersons && !inPlace)
            verdict.notes.push_back("a second whole copy of the person's file: " + f.path);
    }
    WalkEverywhere([&](const std::string& path, const std::string& name, bool dir) {
        if ((dir && (name == "~i32" || Contains(name, "parked data"))) ||
            (!dir && (Same(name, "~TKW.INI.new") || Same(name, "installr.tmp"))))
            verdict.notes.push_back("left behind: " + path);
    });
}

// --- The sweep.

struct Tally {
    int points = 0;
    int whole = 0;
    std::map<std::string, int> byStage;
    std::map<std::string, int> lostByStage;
};

std::string Describe(const Step& step)
{
    std::string text = step.operation + " " + step.path;
    if (!step.second.empty())
        text += (step.operation == "WritePrivateProfileStringA" ? " key " : " -> ") + step.second;
    return text;
}

void PrintVerdict(const Verdict& verdict)
{
    for (const std::string& fault : verdict.faults)
        std::printf("      %s\n", fault.c_str());
    for (const std::string& note : verdict.notes)
        std::printf("      (note) %s\n", note.c_str());
}

// One scenario: the undisturbed setup, then each kill point and its rerun.
// False when the undisturbed setup itself did not end whole.
bool RunScenario(const Scenario& scenario, int wanted, int at, size_t megabytes, Tally& total)
{
    std::printf("%s: %s\n", scenario.name, scenario.title);
    if (!Contains(scenario.target, kRoot) && !HasOtherVolume()) {
        std::printf("  skipped: no drive X: on a file system of its own\n");
        return true;
    }
    DefineDataFiles(scenario.kilobytes != 0 ? scenario.kilobytes : megabytes * 1024);
    if (!Prepare(scenario)) {
        std::printf("  can't prepare %s\n", kInstall);
        return false;
    }
    SetupRun counted = RunSetup(scenario, 0);
    Verdict baseline;
    CheckEnd(scenario, counted, baseline);
    for (const std::string& function : counted.unrouted)
        baseline.faults.push_back("the library changes the disk through " + function +
                                  ", which the setup host can't stop before");
    std::vector<Step> steps = counted.steps;
    NameStages(steps);
    std::printf("  setup without a kill: %d steps, %s\n", (int)steps.size(),
                baseline.faults.empty() ? "whole" : "NOT whole");
    PrintVerdict(baseline);
    if (!baseline.faults.empty() || steps.empty())
        return false;
    std::string stages;
    std::map<std::string, int> stepsByStage;
    for (const Step& step : steps)
        if (stepsByStage[step.stage]++ == 0)
            stages += (stages.empty() ? "" : ", ") + step.stage;
    std::printf("  stages: %s\n", stages.c_str());

    Tally tally;
    std::vector<int> points = at > 0 ? std::vector<int>{at} : ChoosePoints(steps, wanted);
    for (int n : points) {
        if (n > (int)steps.size())
            break;
        const Step& step = steps[n - 1];
        Prepare(scenario);
        Verdict verdict;
        SetupRun killed = RunSetup(scenario, n);
        if (!killed.stopped)
            verdict.notes.push_back(killed.hung ? "the setup hung" : "the setup ended before it");
        CheckAfterKill(scenario, verdict);
        SetupRun rerun = RunSetup(scenario, 0);
        CheckEnd(scenario, rerun, verdict);
        bool whole = verdict.faults.empty();
        ++tally.points;
        tally.whole += whole;
        ++tally.byStage[step.stage];
        tally.lostByStage[step.stage] += !whole;
        std::printf("  kill before step %d/%d [%s: %s] %s: %s\n", n, (int)steps.size(),
                    step.call.c_str(), step.stage.c_str(), Describe(step).c_str(),
                    whole ? "whole" : "NOT WHOLE");
        PrintVerdict(verdict);
        std::fflush(stdout);
    }
    std::printf("  %s: %d kill points, %d ended whole\n", scenario.name, tally.points, tally.whole);
    for (const auto& stage : tally.byStage)
        std::printf("    %-26s %3d of %3d steps killed before, %d not whole\n",
                    stage.first.c_str(), stage.second, stepsByStage[stage.first],
                    tally.lostByStage[stage.first]);
    total.points += tally.points;
    total.whole += tally.whole;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    int wanted = 6;
    int at = 0;
    size_t megabytes = 4;
    std::string only;
    g_dll = Inst32DllPath();  // the built DLL; another build's with --dll
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i], value = argv[i + 1];
        if (option == "--points")
            wanted = value == "all" ? 0 : std::atoi(value.c_str());
        else if (option == "--at")
            at = std::atoi(value.c_str());
        else if (option == "--megabytes")
            megabytes = (size_t)std::atoi(value.c_str());
        else if (option == "--scenario")
            only = value;
        else if (option == "--dll")
            g_dll = value;
    }
    for (char& c : g_dll)
        if (c == '/')
            c = '\\';
    g_setup = BesideThisProgram("crash_setup.exe");
    SetEnvironmentVariableA("TEMP", "C:\\crash\\temp");
    SetEnvironmentVariableA("TMP", "C:\\crash\\temp");
    SetEnvironmentVariableA("INST32_LOG", NULL);

    bool ran = true;
    Tally total;
    for (const Scenario& scenario : kScenarios)
        if (only.empty() || only == scenario.name)
            ran = RunScenario(scenario, wanted, at, megabytes, total) && ran;
    std::printf("kill points tried: %d, ended whole: %d\n", total.points, total.whole);
    if (at == 0) {
        RemoveTree(kRoot);
        RemoveTree(kOtherVolume);
        ClearWindowsDir();
        DeleteFileA(kStepsFile);
    }
    return ran && total.points > 0 && total.whole == total.points ? 0 : 1;
}
