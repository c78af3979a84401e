// The random-sequence test: long sequences of reinstallations of the
// stand-in product through the built INST32.dll, each setup a real process
// (crash_setup.exe, see ../crash/setup_host.cpp), with the person using and
// editing the data in between. Every choice is drawn from a small
// generator numbered by the run number, so a run is replayed exactly by
// giving its number again.
//   sequencetest [--run N | --runs A..B,C,...] [--setups K] [--dll PATH] [--keep]
//                [--verbose]
// (--keep: the disk is left as the last run left it, below C:\seq;
// --verbose: the steps of the runs that end whole are printed too.)
//
// A sequence installs App1, then reinstalls it (and now and then a second
// installation, App2) again and again: the answer keeps the System Data
// Path, names a new one, an earlier one, the installation directory or the
// same one spelled otherwise (short name, another drive letter, another
// case); with windows answered by a hook or unattended; the person goes
// Back first (maybe with another installation directory), abandons the
// setup after its question, the host's copy fails half-way, the setup is
// killed before a random step of its two calls or its copy, the running
// product holds a data file or TKW.INI open through the setup. Between
// setups the person edits data files (new bytes every time, so every file
// can be traced to the edit that wrote it) and adds files of their own.
//
// After every step (each setup, each edit) the disk must hold:
//   - every installation's TKW.INI whole (its section, known keys once
//     each, its Default Data Path, a System Data Path that is a full path),
//     and still there once it was;
//   - every file of the person's (what the person last wrote to each
//     data-file name) byte for byte where TKW.INI names: under its name
//     (an edited sqldial.tbl also as a backup, sqldial.v62), or in a
//     folder of the library's own (a folder holding the mark file "~m")
//     under its name: parked, or kept aside as one side of a conflict;
//     when two directories' data meet, both sides are the person's;
//   - no file under a data file's name (outside the library's folders)
//     that is not whole: only something the person wrote under that name
//     or the product's shipped file;
//   - nothing outside the library's business changed: a sentinel file, a
//     foreign folder holding files with data files' names, a folder of the
//     person's under the library's parking name, a note in the installation
//     directory and an archive folder inside a data directory;
//   - after a setup that ran to its end, TKW.INI names the directory
//     chosen, both calls returned 1 and no box but the questions showed;
//     where the running product held a file open, the choice took effect
//     or the setup said that it could not (a box, or with no one at the
//     keyboard a result other than 1).
// The first fault ends the run: its number, the step, the actions so far,
// what broke and the command that replays it are printed, and the setup
// logs are kept. Exit status 0 only when every run ended whole.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "crash/crash_files.h"
#include "crash/setup_disk.h"
#include "support/test_support.h"

using namespace crash_files;
using namespace testing_support;

namespace {

const char kRoot[] = "C:\\seq";
const char kStepsFile[] = "C:\\seq-steps.txt";
const char kTemp[] = "C:\\seq-temp";
const char kLogs[] = "C:\\seq-logs";
const char kOwnMark[] = "~m";

// The directories the data may go to. C:\shared is also the drive S:.
const char* const kRoots[] = {"C:\\seq", "D:\\seq", "C:\\shared\\seq"};
const char* const kInstallations[] = {"C:\\seq\\App1", "C:\\seq\\App2"};
const char kOtherInstallDir[] = "C:\\seq\\Other";
const char* const kDataDirs[] = {"C:\\seq\\DataA", "C:\\seq\\Data Long Name", "D:\\seq\\DataD",
                                 "C:\\shared\\seq\\DataS"};

// Names of the data set, and files of the person's own that match its
// patterns (TKW*.INI, #blp*.*).
const char* const kDataFiles[] = {"reports.tbl",  "saverprt.win", "sqldial.tbl",
                                  "unfcdtyp.tbl", "project.tkw",  "projuser.mas",
                                  "tkmaster.dat", "sqldial.v62"};
const char* const kOwnFiles[] = {"TKWUSER.INI", "TKWPRINT.INI", "#blp0001.rpt", "#blp0002.dat"};

// --- Small helpers.

std::string Lower(std::string text)
{
    if (!text.empty())
        CharLowerA(&text[0]);
    return text;
}

bool StartsWith(const std::string& text, const std::string& head)
{
    return text.size() >= head.size() && Same(text.substr(0, head.size()), head);
}

// One directory however it is spelled: full, long names, C:\shared for S:,
// lower case, no trailing backslash.
std::string Canonical(const std::string& dir)
{
    char full[MAX_PATH];
    if (GetFullPathNameA(dir.c_str(), sizeof full, full, NULL) == 0)
        return Lower(Trimmed(dir));
    std::string path = full;
    if (StartsWith(path, "S:"))
        path = "C:\\shared" + path.substr(2);
    char longName[MAX_PATH];
    if (GetLongPathNameA(path.c_str(), longName, sizeof longName) != 0)
        path = longName;
    return Lower(Trimmed(path));
}

bool IsOwnFolder(const std::string& dir)
{
    DWORD attributes = GetFileAttributesA(Join(dir, kOwnMark).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The product's file as the host ships it, or as the host's own copy left
// it when it failed half-way or was killed between two of its writes.
bool IsShippedBytes(const std::string& name, const std::string& bytes)
{
    const crash_files::ShippedFile* shipped = ShippedNamed(name);
    if (shipped == NULL || bytes.size() > shipped->size)
        return false;
    bool hostCut = bytes.size() == shipped->size || bytes.size() == shipped->size / 2 ||
                   bytes.size() % crash_files::kHostWriteSize == 0;
    return hostCut && crash_files::ShippedContent(shipped->name, shipped->size)
                              .compare(0, bytes.size(), bytes) == 0;
}

// --- The generator: xorshift32, its state derived from the run number.

struct Generator {
    explicit Generator(unsigned run) : state(run * 2654435761u ^ 0x9E3779B9u)
    {
        if (state == 0)
            state = 1;
        for (int i = 0; i < 8; ++i)
            Next();
    }
    unsigned Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    int Below(int n) { return (int)(Next() % (unsigned)n); }
    bool Chance(int percent) { return Below(100) < percent; }
    unsigned state;
};

// --- What the person has: every version of a file they wrote, and for each
// directory the versions that must be found there.

struct Version {
    std::string name;
    std::string bytes;
    int edit;  // the number of the edit that wrote it
};

struct Person {
    std::vector<Version> versions;
    // Directory (canonical) -> lower-case name -> indexes into `versions`.
    std::map<std::string, std::map<std::string, std::set<int>>> expected;

    // The version these bytes are of `name` (sqldial.v62: of sqldial.tbl
    // too), or -1.
    int Find(const std::string& name, const std::string& bytes) const
    {
        for (size_t i = 0; i < versions.size(); ++i)
            if (versions[i].bytes == bytes &&
                (Same(versions[i].name, name) ||
                 (Same(name, "sqldial.v62") && Same(versions[i].name, "sqldial.tbl"))))
                return (int)i;
        return -1;
    }
};

// --- The world of one run.

struct Installation {
    std::string dir;
    bool installed = false;  // its TKW.INI exists
    std::string dataDir;     // canonical, as TKW.INI names it
};

struct Foreign {
    std::string path;
    std::string bytes;
};

struct World {
    Installation apps[2];
    Person person;
    std::vector<Foreign> foreign;
    std::set<std::string> usedDataDirs;  // canonical
    int edits = 0;
    int setups = 0;
    // A setup before did not run to its end (killed, abandoned, its copy
    // failed, a file held open): it may have left files a later one can't
    // tell from the person's.
    bool leftSomething = false;
    int lastStepCount = 60;
};

std::string SettingsPath(const Installation& app)
{
    return Join(app.dir, "TKW.INI");
}

std::string DefaultDataPath(const Installation& app)
{
    std::string value = app.dir + "\\DATA\\<ROOT>";
    CharUpperA(&value[0]);
    return value;
}

// What is wrong with an installation's TKW.INI, "" when it is whole (see
// setup_disk.h); `dataDir` receives the directory it names, canonical.
std::string SettingsFault(const Installation& app, std::string* dataDir, std::string* transient)
{
    std::string fault = crash_files::SettingsFault(SettingsPath(app), DefaultDataPath(app),
                                                   app.dir, dataDir, transient);
    if (fault.empty())
        *dataDir = Canonical(*dataDir);
    return fault;
}

// --- The workstation before a run.

void ClearWindowsDir()
{
    Walk(WindowsDir(), 1, [](const std::string& path, const std::string& name, bool dir) {
        if (dir && (name == "~i32" || IsOwnFolder(path)))
            RemoveTree(path);
        else if (!dir && IsDataFileName(name))
            DeleteFileA(path.c_str());
    });
}

void ClearDisk()
{
    for (const char* root : kRoots)
        RemoveTree(root);
    RemoveTree(kTemp);
    DeleteFileA(kStepsFile);
    ClearWindowsDir();
}

bool PlantForeign(World& world, const std::string& path, const std::string& bytes)
{
    MakeDirs(path.substr(0, path.find_last_of('\\')));
    world.foreign.push_back({path, bytes});
    return WriteBytes(path, bytes);
}

// Files that are none of the library's business, some under the names it
// works with: they must stay byte for byte.
bool Prepare(World& world)
{
    ClearDisk();
    for (const char* dir : {kRoot, kTemp, "D:\\seq", "C:\\shared\\seq"})
        MakeDirs(dir);
    bool ok = PlantForeign(world, "C:\\seq\\sentinel.txt", "sentinel\r\n") &&
              PlantForeign(world, "D:\\seq\\sentinel.txt", "sentinel on D\r\n") &&
              PlantForeign(world, "C:\\seq\\foreign\\reports.tbl", "a foreign report table") &&
              PlantForeign(world, "C:\\seq\\foreign\\TKW.INI", "[TKWin]\r\nSystem Data Path=C:\\seq\\foreign\\\r\n") &&
              PlantForeign(world, "C:\\seq\\foreign\\#blp0001.rpt", "a foreign report") &&
              PlantForeign(world, "C:\\seq\\App1\\notes.txt", "the person's notes") &&
              PlantForeign(world, "C:\\seq\\App1\\~INST32 parked data\\reports.tbl",
                           "the person's own folder under the library's name") &&
              PlantForeign(world, "C:\\seq\\DataA\\archive\\reports.tbl", "an archived table") &&
              PlantForeign(world, "C:\\seq\\DataA\\archive\\sqldial.tbl", "an archived dialect");
    for (int i = 0; i < 2; ++i)
        world.apps[i].dir = kInstallations[i];
    return ok;
}

bool IsForeign(const World& world, const std::string& path)
{
    for (const Foreign& f : world.foreign)
        if (Same(f.path, path))
            return true;
    return false;
}

// --- One setup.

struct SetupPlan {
    int app = 0;
    std::string answer;     // "no", "yes:PATH", "KEEP" or a path (unattended)
    std::string chosen;     // canonical directory the data should end in
    std::string plan = "g,c,u";
    int killBefore = 0;     // 0: not killed
    std::string locked;     // a file the running product holds open
    bool windows = false;   // answered by the hook, else unattended
    bool ranToItsEnd = true; // both calls and the whole copy, no kill
    std::string text;       // as printed
};

struct SetupRun {
    int getSysDataPath = -1;
    int updateAppInfo = -1;
    int steps = 0;
    bool killed = false;
    bool hung = false;
    std::vector<std::string> boxes;
};

std::string g_setup;
std::string g_dll;

// An argument as the command line carries it: a backslash before the
// closing quote is doubled, or it would escape the quote.
std::string Quoted(const std::string& argument)
{
    std::string text = "\"" + argument;
    if (!argument.empty() && argument.back() == '\\')
        text += "\\";
    return text + "\"";
}

SetupRun RunSetup(const World& world, const SetupPlan& plan, const std::string& log)
{
    SetupRun run;
    DeleteFileA(kStepsFile);
    SetEnvironmentVariableA("INST32_LOG", log.c_str());
    HANDLE lock = INVALID_HANDLE_VALUE;
    if (!plan.locked.empty())
        lock = CreateFileA(plan.locked.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    std::string command = Quoted(g_setup) + " " + Quoted(g_dll) + " " +
                          Quoted(world.apps[plan.app].dir) + " " + Quoted(plan.answer) + " " +
                          Quoted(kStepsFile) + " " + std::to_string(plan.killBefore) + " " +
                          Quoted(plan.plan);
    run.killed = RunSetupHost(command, 30000, &run.hung);
    if (lock != INVALID_HANDLE_VALUE)
        CloseHandle(lock);
    SetEnvironmentVariableA("INST32_LOG", NULL);

    std::string text = ReadBytes(kStepsFile);
    size_t start = 0;
    while (text != kMissing && start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            break;
        std::string l = text.substr(start, end - start);
        start = end + 1;
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        if (l.compare(0, 7, "result\t") == 0)
            (l.find("GetSysDataPath") != std::string::npos ? run.getSysDataPath
                                                            : run.updateAppInfo) =
                std::atoi(l.substr(l.find_last_of('\t') + 1).c_str());
        else if (l.compare(0, 4, "box\t") == 0)
            run.boxes.push_back(l.substr(4));
        else if (!l.empty() && l[0] >= '0' && l[0] <= '9')
            run.steps = std::atoi(l.c_str());
    }
    return run;
}

// --- The checks.

struct Found {
    std::string path;
    bool inOwnFolder;
};

// Every file under the roots (and the Windows directory's data-file names):
// bytes -> where.
struct DiskView {
    std::map<std::string, std::vector<Found>> byBytes;
    std::vector<std::pair<std::string, std::string>> dataNamed;  // path, bytes (outside own folders)
    std::vector<std::string> inWindowsDir;
};

void LookAt(const World& world, const std::string& root, DiskView& view)
{
    std::vector<std::string> ownFolders;
    Walk(root, 8, [&](const std::string& path, const std::string& name, bool dir) {
        if (dir) {
            if (IsOwnFolder(path))
                ownFolders.push_back(Lower(path) + "\\");
            return;
        }
        if (IsForeign(world, path))
            return;
        bool own = false;
        for (const std::string& folder : ownFolders)
            own = own || StartsWith(path, folder);
        std::string bytes = ReadBytes(path);
        if (bytes.size() < 1 << 22)
            view.byBytes[bytes].push_back({path, own});
        if (!own && IsDataFileName(name))
            view.dataNamed.push_back({path, bytes});
    });
}

DiskView Look(const World& world)
{
    DiskView view;
    for (const char* root : kRoots)
        LookAt(world, root, view);
    Walk(WindowsDir(), 1, [&](const std::string& path, const std::string& name, bool dir) {
        if (!dir && IsDataFileName(name))
            view.inWindowsDir.push_back(path);
    });
    return view;
}

std::string Describe(const Version& v)
{
    return "the person's " + v.name + " (edit " + std::to_string(v.edit) + ")";
}

// Where else the bytes of `v` are, for the diagnosis.
std::string WhereElse(const DiskView& view, const Version& v)
{
    auto it = view.byBytes.find(v.bytes);
    if (it == view.byBytes.end())
        return "lost: its bytes are nowhere";
    std::string places;
    for (const Found& f : it->second)
        places += (places.empty() ? "" : ", ") + f.path;
    return "its bytes are only at " + places;
}

// Moves the expected versions along with the installations' TKW.INI: data
// recorded in one directory before the step and in another after it went
// there (with everything else that was in the old one).
void FollowMoves(World& world, std::vector<std::string>& faults)
{
    for (Installation& app : world.apps) {
        std::string dataDir, transient;
        bool wasInstalled = app.installed;
        std::string fault = SettingsFault(app, &dataDir, &transient);
        if (fault == "TKW.INI missing" && !wasInstalled)
            continue;
        if (!fault.empty()) {
            faults.push_back(app.dir + ": " + fault);
            continue;
        }
        app.installed = true;
        if (wasInstalled && dataDir != app.dataDir) {
            auto& from = world.person.expected[app.dataDir];
            auto& to = world.person.expected[dataDir];
            for (auto& entry : from)
                to[entry.first].insert(entry.second.begin(), entry.second.end());
            from.clear();
        }
        app.dataDir = dataDir;
        world.usedDataDirs.insert(dataDir);
    }
}

bool IsPlacedAt(const DiskView& view, const std::string& dir, const Version& v)
{
    auto it = view.byBytes.find(v.bytes);
    if (it == view.byBytes.end())
        return false;
    for (const Found& f : it->second) {
        std::string name = BaseName(f.path);
        // The SQL dialect table lives on as a backup: sqldial.v62, or
        // another sqldial.* should the library keep more than one.
        bool namedSo = Same(name, v.name) ||
                       (Same(v.name, "sqldial.tbl") && StartsWith(name, "sqldial."));
        if (!namedSo)
            continue;
        if (f.inOwnFolder || Canonical(f.path.substr(0, f.path.size() - name.size())) == dir)
            return true;
    }
    return false;
}

std::vector<std::string> Check(World& world)
{
    std::vector<std::string> faults;
    FollowMoves(world, faults);
    DiskView view = Look(world);
    // Every file of the person's where TKW.INI names, or kept in a folder of
    // the library's.
    for (const auto& dir : world.person.expected)
        for (const auto& name : dir.second)
            for (int index : name.second) {
                const Version& v = world.person.versions[index];
                if (!IsPlacedAt(view, dir.first, v))
                    faults.push_back(Describe(v) + " is not in " + dir.first + ": " +
                                     WhereElse(view, v));
            }
    // A data file's name holds that file whole.
    for (const auto& file : view.dataNamed) {
        std::string name = BaseName(file.first);
        const std::string& bytes = file.second;
        bool shipped = IsShippedBytes(Same(name, "sqldial.v62") ? "sqldial.tbl" : name, bytes);
        if (!shipped && world.person.Find(name, bytes) < 0)
            faults.push_back(file.first + ": " + std::to_string(bytes.size()) +
                             " bytes, neither a file of the person's nor the shipped one");
    }
    for (const std::string& path : view.inWindowsDir)
        faults.push_back(path + ": a data file in the Windows directory");
    for (const Foreign& f : world.foreign)
        if (ReadBytes(f.path) != f.bytes)
            faults.push_back(f.path + ": changed, though none of the library's business");
    return faults;
}

bool IsQuestion(const std::string& box)
{
    return Contains(box, "Do you wish to") || Contains(box, "Do you want the directory");
}

// After a setup that ran to its end: the choice took effect, or, where the
// running product held a file open, the setup said that it could not.
void CheckOutcome(const World& world, const SetupPlan& plan, const SetupRun& run,
                  std::vector<std::string>& faults)
{
    const Installation& app = world.apps[plan.app];
    std::string dataDir, transient;
    if (!plan.ranToItsEnd || !SettingsFault(app, &dataDir, &transient).empty())
        return;  // a fault of TKW.INI is reported already
    bool tookEffect = dataDir == plan.chosen;
    bool told = false;
    for (const std::string& box : run.boxes)
        told = told || !IsQuestion(box);
    if (!plan.windows)
        told = run.getSysDataPath > 1 || run.updateAppInfo > 1;
    if (!plan.locked.empty()) {
        if (!tookEffect && !told)
            faults.push_back(app.dir + "\\TKW.INI names " + dataDir + ", not the chosen " +
                             plan.chosen + ", and the setup said nothing of it (GetSysDataPath " +
                             std::to_string(run.getSysDataPath) + ", UpdateAppInfo " +
                             std::to_string(run.updateAppInfo) + ")");
        return;
    }
    if (run.getSysDataPath != 1 || run.updateAppInfo != UndisturbedUpdateResult(!plan.windows))
        faults.push_back("results: GetSysDataPath " + std::to_string(run.getSysDataPath) +
                         ", UpdateAppInfo " + std::to_string(run.updateAppInfo));
    // The person is asked, and asked whether to create the directory;
    // nothing else has anything to say, but that files an earlier setup left
    // were kept aside (whether the person's data are whole is checked apart).
    for (const std::string& box : run.boxes)
        if (!IsQuestion(box) &&
            !(world.leftSomething && box.rfind("Setup kept files that differ", 0) == 0))
            faults.push_back("a box in a setup that nothing disturbed: " + box);
    if (!tookEffect)
        faults.push_back(app.dir + "\\TKW.INI names " + dataDir + ", not the chosen " +
                         plan.chosen);
    else if (Canonical(Trimmed(transient)) != Join(dataDir, "trans"))
        faults.push_back(app.dir + "\\TKW.INI's Transient Data Path is " + transient);
}

// --- The person between setups.

size_t SizeOf(const std::string& name, Generator& random)
{
    if (Same(name, "reports.tbl") || Same(name, "tkmaster.dat"))
        return 20000 + random.Below(200000);
    return 200 + random.Below(6000);
}

std::string Edit(World& world, Generator& random)
{
    int candidates[2];
    int count = 0;
    for (int i = 0; i < 2; ++i)
        if (world.apps[i].installed)
            candidates[count++] = i;
    if (count == 0)
        return "";
    Installation& app = world.apps[candidates[random.Below(count)]];
    auto& expected = world.person.expected[app.dataDir];
    // The person mostly edits the files the product finds there (never the
    // backup), now and then one it makes afresh or one of their own.
    std::vector<std::string> present;
    std::vector<std::string> absent;
    for (const char* n : kDataFiles)
        if (!Same(n, "sqldial.v62"))
            (GetFileAttributesA(Join(app.dataDir, n).c_str()) != INVALID_FILE_ATTRIBUTES
                 ? present
                 : absent)
                .push_back(n);
    absent.push_back(kOwnFiles[random.Below(4)]);
    int edits = 1 + random.Below(3);
    std::string text = "edit " + std::to_string(world.edits + 1) + " in " + app.dataDir + ":";
    for (int i = 0; i < edits; ++i) {
        const std::vector<std::string>& from = present.empty() || random.Chance(20) ? absent : present;
        std::string name = from[random.Below((int)from.size())];
        std::string path = Join(app.dataDir, name);
        std::string bytes = crash_files::Content(
            "person " + name + " " + std::to_string(world.edits) + " " + std::to_string(i),
            SizeOf(name, random));
        if (!WriteBytes(path, bytes)) {
            text += " (" + name + " can't be written)";
            continue;
        }
        world.person.versions.push_back({name, bytes, world.edits + 1});
        expected[Lower(name)] = {(int)world.person.versions.size() - 1};
        text += " " + name;
    }
    ++world.edits;
    return text;
}

// --- Drawing a setup.

// The same directory spelled otherwise: another case, a trailing backslash,
// its short name, S: for C:\shared.
std::string Spelling(const std::string& dir, Generator& random)
{
    std::string canonical = Canonical(dir);
    switch (random.Below(4)) {
    case 0:
        return Lower(dir);
    case 1:
        return Trimmed(dir) + "\\";
    case 2: {
        char shortName[MAX_PATH];
        if (GetShortPathNameA(dir.c_str(), shortName, sizeof shortName) != 0)
            return shortName;
        return dir;
    }
    default:
        if (StartsWith(canonical, "c:\\shared\\"))
            return "S:" + dir.substr(9);
        return dir;
    }
}

std::string Answer(bool windows, const std::string& path)
{
    return windows ? "yes:" + path : path;
}

SetupPlan DrawSetup(World& world, Generator& random, const SetupPlan* killedBefore)
{
    SetupPlan plan;
    // A killed setup is mostly run again with the same answers.
    if (killedBefore != NULL && random.Chance(60)) {
        plan = *killedBefore;
        plan.plan = "g,c,u";
        plan.killBefore = 0;
        plan.locked.clear();
        plan.ranToItsEnd = true;
        plan.text = "rerun: " + plan.text.substr(0, plan.text.find(';'));
        return plan;
    }
    plan.app = world.apps[0].installed && random.Chance(25) ? 1 : 0;
    Installation& app = world.apps[plan.app];
    bool windows = random.Chance(50);
    plan.windows = windows;
    std::string current = app.installed ? app.dataDir : Canonical(app.dir);
    int kind = random.Below(100);
    std::string what;
    if (kind < 30) {
        plan.answer = windows ? "no" : "KEEP";
        plan.chosen = current;
        what = "keep";
    } else {
        std::string path;
        if (kind < 55) {
            // A new directory; for App2 often the one App1 uses.
            std::vector<std::string> fresh;
            for (const char* d : kDataDirs)
                if (!world.usedDataDirs.count(Canonical(d)))
                    fresh.push_back(d);
            if (plan.app == 1 && world.apps[0].installed && random.Chance(50))
                path = world.apps[0].dataDir, what = "App1's";
            else if (!fresh.empty())
                path = fresh[random.Below((int)fresh.size())], what = "new";
            else
                path = kDataDirs[random.Below(4)], what = "some";
        } else if (kind < 70 && !world.usedDataDirs.empty()) {
            std::vector<std::string> used(world.usedDataDirs.begin(), world.usedDataDirs.end());
            path = used[random.Below((int)used.size())];
            what = "earlier";
        } else if (kind < 85) {
            path = app.dir;
            what = "installation directory";
        } else {
            path = Spelling(current, random);
            what = "same, spelled";
        }
        if (what != "same, spelled" && random.Chance(30))
            path = Spelling(path, random);
        plan.answer = Answer(windows, path);
        plan.chosen = Canonical(path);
        what += " " + path;
    }
    plan.text = "setup " + std::string(plan.app ? "App2" : "App1") + ", " +
                (windows ? "windows" : "unattended") + ", " + what;

    int disturbance = random.Below(100);
    if (disturbance < 20) {
        plan.killBefore = 1 + random.Below(world.lastStepCount);
        plan.text += "; killed before step " + std::to_string(plan.killBefore);
    } else if (disturbance < 28) {
        plan.plan = "g";
        plan.text += "; abandoned after GetSysDataPath";
    } else if (disturbance < 35) {
        int whole = random.Below(5);
        plan.plan = "g,c" + std::to_string(whole) + ",u";
        plan.text += "; the host's copy fails after " + std::to_string(whole) + " files";
    } else if (disturbance < 38) {
        int whole = random.Below(5);
        plan.plan = "g,c" + std::to_string(whole);
        plan.text += "; the host's copy fails after " + std::to_string(whole) +
                     " files, no UpdateAppInfo";
    } else if (disturbance < 48) {
        bool other = random.Chance(50);
        std::string first = other ? (random.Chance(70) ? kOtherInstallDir
                                                       : world.apps[1 - plan.app].dir)
                                  : app.dir;
        plan.plan = "g=" + first + ",g,c,u";
        plan.text += "; Back after GetSysDataPath on " + first;
    } else if (disturbance < 58 && app.installed) {
        bool settings = random.Chance(40);
        std::string file = settings ? SettingsPath(app) : "";
        if (!settings) {
            std::vector<std::string> present;
            for (const char* n : kDataFiles)
                if (GetFileAttributesA(Join(app.dataDir, n).c_str()) != INVALID_FILE_ATTRIBUTES)
                    present.push_back(Join(app.dataDir, n));
            if (!present.empty())
                file = present[random.Below((int)present.size())];
        }
        if (!file.empty()) {
            plan.locked = file;
            plan.text += "; the running product holds " + file + " open";
        }
    }
    // Going Back ends in a plain setup of the directory chosen last.
    plan.ranToItsEnd = plan.plan == "g,c,u" || (plan.plan.compare(0, 2, "g=") == 0 &&
                                                plan.plan.find(",g,c,u") != std::string::npos);
    return plan;
}

// --- A run.

int g_setupsPerRun = 8;
bool g_keep = false;
bool g_verbose = false;

std::string Replay(unsigned run)
{
    return "tools/sequencetest --run " + std::to_string(run) +
           (g_setupsPerRun != 8 ? " --setups " + std::to_string(g_setupsPerRun) : "");
}

// The setup log of the step that broke, whole: the story of that setup.
void PrintLog(const std::string& log)
{
    std::string text = ReadBytes(log);
    if (text == kMissing)
        return;
    std::printf("  its log (%s):\n", log.c_str());
    for (std::string line : Split(text, '\n')) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Without the time stamp and the tag.
        size_t tag = line.find(" INST32 ");
        if (!line.empty())
            std::printf("    %s\n", line.substr(tag == std::string::npos ? 0 : tag + 8).c_str());
    }
}

// Runs one sequence; "" when it ended whole, else its first fault.
std::string RunSequence(unsigned run)
{
    DWORD started = GetTickCount();
    World world;
    Generator random(run);
    std::string logs = std::string(kLogs) + "\\run-" + std::to_string(run);
    RemoveTree(logs);
    MakeDirs(logs);
    if (!Prepare(world)) {
        std::printf("sequence %u: can't prepare %s\n", run, kRoot);
        return "can't prepare the disk";
    }
    std::vector<std::string> actions;
    std::string lastLog;
    SetupPlan killed;
    bool afterKill = false;
    std::vector<std::string> faults;
    int step = 0;
    while (world.setups < g_setupsPerRun) {
        ++step;
        std::string action;
        if (world.setups > 0 && random.Chance(60)) {
            action = Edit(world, random);
            if (action.empty())
                continue;
            faults = Check(world);
        } else {
            SetupPlan plan = DrawSetup(world, random, afterKill ? &killed : NULL);
            ++world.setups;
            lastLog = Join(logs, "setup-" + std::to_string(world.setups) + ".log");
            SetupRun result = RunSetup(world, plan, lastLog);
            action = plan.text + " -> ";
            if (plan.killBefore > 0 && !result.killed)
                action += "(ended before step " + std::to_string(plan.killBefore) + ") ";
            if (result.killed)
                action += "killed";
            else
                action += "GetSysDataPath " + std::to_string(result.getSysDataPath) +
                          ", UpdateAppInfo " + std::to_string(result.updateAppInfo);
            if (!result.boxes.empty())
                action += ", " + std::to_string(result.boxes.size()) + " box(es)";
            if (!result.killed && !result.hung && plan.plan == "g,c,u")
                world.lastStepCount = result.steps > 10 ? result.steps : 10;
            afterKill = result.killed;
            killed = plan;
            if (result.hung)
                faults.push_back("the setup hung (a window waited?)");
            if (result.getSysDataPath == 3 || result.updateAppInfo == 3)
                faults.push_back("refused as another setup, with none running");
            std::vector<std::string> more = Check(world);
            faults.insert(faults.end(), more.begin(), more.end());
            plan.ranToItsEnd = plan.ranToItsEnd && !result.killed && !result.hung;
            if (faults.empty())
                CheckOutcome(world, plan, result, faults);
            world.leftSomething =
                world.leftSomething || !plan.ranToItsEnd || !plan.locked.empty();
            for (const std::string& box : result.boxes)
                action += "\n        box: " + box.substr(0, 150);
        }
        actions.push_back(action);
        if (!faults.empty())
            break;
    }
    if (faults.empty()) {
        for (size_t i = 0; g_verbose && i < actions.size(); ++i)
            std::printf("  %3d %s\n", (int)i + 1, actions[i].c_str());
        std::printf("sequence %u: whole after %d steps (%d setups, %d edits, %lu s)\n", run,
                    step, world.setups, world.edits, (GetTickCount() - started + 500) / 1000);
        if (!g_keep) {
            ClearDisk();
            RemoveTree(logs);
        }
        return "";
    }
    std::printf("sequence %u: NOT WHOLE at step %d\n", run, step);
    std::printf("  actions:\n");
    for (size_t i = 0; i < actions.size(); ++i)
        std::printf("  %3d %s\n", (int)i + 1, actions[i].c_str());
    std::printf("  what broke:\n");
    for (const std::string& fault : faults)
        std::printf("    %s\n", fault.c_str());
    if (!lastLog.empty())
        PrintLog(lastLog);
    std::printf("  replay: %s\n", Replay(run).c_str());
    std::fflush(stdout);
    return "step " + std::to_string(step) + ": " + faults[0];
}

std::string BesideThisProgram(const char* name)
{
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, sizeof path);
    std::string self = path;
    return Join(self.substr(0, self.find_last_of('\\')), name);
}

}  // namespace

// "1..20", "7", "3,8,11..14": the run numbers, in order.
std::vector<unsigned> ParseRuns(const std::string& text)
{
    std::vector<unsigned> runs;
    for (const std::string& part : Split(text, ',')) {
        size_t dots = part.find("..");
        unsigned first = (unsigned)std::atoi(part.c_str());
        unsigned last = dots == std::string::npos ? first : (unsigned)std::atoi(part.c_str() + dots + 2);
        for (unsigned run = first; run <= last; ++run)
            runs.push_back(run);
    }
    return runs;
}

int main(int argc, char** argv)
{
    std::string runs = "1..20";
    g_dll = Inst32DllPath();
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        std::string value = i + 1 < argc ? argv[i + 1] : "";
        if (option == "--run" || option == "--runs") {
            runs = value;
            ++i;
        } else if (option == "--setups") {
            g_setupsPerRun = std::atoi(value.c_str());
            ++i;
        } else if (option == "--dll") {
            g_dll = value;
            ++i;
        } else if (option == "--keep") {
            g_keep = true;
        } else if (option == "--verbose") {
            g_verbose = true;
        } else {
            std::printf("usage: sequencetest [--run N | --runs A..B,C,...] [--setups K] [--dll PATH] "
                        "[--keep] [--verbose]\n");
            return 2;
        }
    }
    for (char& c : g_dll)
        if (c == '/')
            c = '\\';
    g_setup = BesideThisProgram("crash_setup.exe");
    SetEnvironmentVariableA("TEMP", kTemp);
    SetEnvironmentVariableA("TMP", kTemp);
    SetEnvironmentVariableA("INST32_LOG", NULL);
    SetEnvironmentVariableA("INST32_SYSTEM_DATA_PATH", NULL);
    SetEnvironmentVariableA("GDHOME", NULL);

    std::vector<unsigned> numbers = ParseRuns(runs);
    std::vector<std::string> failed;
    for (unsigned run : numbers) {
        std::string fault = RunSequence(run);
        if (!fault.empty())
            failed.push_back(std::to_string(run) + ": " + fault);
    }
    std::printf("sequences %s: %u run, %u whole\n", runs.c_str(), (unsigned)numbers.size(),
                (unsigned)(numbers.size() - failed.size()));
    for (const std::string& line : failed)
        std::printf("  not whole: sequence %s\n", line.c_str());
    return failed.empty() ? 0 : 1;
}
