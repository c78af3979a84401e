// The Choose System Data Path dialog, run as GetSysDataPath runs it and
// driven as a real window.
#include "selection_test.h"

#include <dlgs.h>

namespace selection_testing {
namespace {

class ChooseDialog : public SelectionTest {
protected:
    void SetUp() override
    {
        SelectionTest::SetUp();
        install = Join(c, "APP");
        MakeDirs(install);
    }

    // Runs the dialog for `install` with `steps`; checks that every step ran
    // (unless told that the last may not) and that the dialog ended with 0.
    void Run(std::vector<DialogScript::Step> steps, bool lastMayNotRun = false)
    {
        std::vector<DialogScript::Step> all = {[this](HWND window) { dialog = window; }};
        // The first step also runs at the first activation.
        all[0] = [this, first = steps[0]](HWND window) {
            dialog = window;
            first(window);
        };
        all.insert(all.end(), steps.begin() + 1, steps.end());
        script.On(kChooseCaption, all);
        EXPECT_EQ(RunDialog(install), 0);
        EXPECT_LE(script.Remaining(kChooseCaption), lastMayNotRun ? 1u : 0u);
        EXPECT_EQ(script.unexpected, std::vector<std::string>());
    }

    // A step that notes whether the hand-off file exists yet, then cancels.
    DialogScript::Step NoteHandOffThenCancel()
    {
        return [this](HWND window) {
            handOffBeforeCancel = Exists(HandOffPath());
            PostClick(window, IDCANCEL);
        };
    }

    std::string install;
    HWND dialog = NULL;
    bool handOffBeforeCancel = false;
};

TEST_F(ChooseDialog, OpensWithTheRecordedPathFocusedAndItsControlsInOrder)
{
    WriteSettingsFile(install, "D:\\SHARED\\");
    struct Control {
        int id;
        const char* className;
        const char* text;
        DWORD style;
    };
    const Control expected[] = {
        {IDC_SYSDATAPATH_EDIT, "Edit", "D:\\SHARED\\", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL},
        {IDC_BROWSE, "Button", "&Browse...", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
        {IDOK, "Button", "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
        {IDCANCEL, "Button", "Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
        {0xFFFF, "Button", "System Data Path", WS_CHILD | WS_VISIBLE | BS_GROUPBOX},
    };
    std::vector<HWND> children;
    HWND focus = NULL;
    LRESULT defaultId = 0;
    std::string caption;
    DWORD style = 0;
    std::vector<HWND> tabOrder;
    Run({[&](HWND window) {
        caption = WindowText(window);
        style = GetWindowLongA(window, GWL_STYLE);
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            children.push_back(child);
        focus = GetFocus();
        defaultId = SendMessageA(window, DM_GETDEFID, 0, 0);
        HWND item = GetDlgItem(window, IDC_SYSDATAPATH_EDIT);
        for (int i = 0; i < 5; ++i) {
            tabOrder.push_back(item);
            item = GetNextDlgTabItem(window, item, FALSE);
        }
        for (const Control& control : expected) {
            HWND child = children[&control - expected];
            EXPECT_EQ(GetDlgCtrlID(child) & 0xFFFF, control.id);
            EXPECT_EQ(ClassName(child), control.className);
            EXPECT_EQ(WindowText(child), control.text);
            // The dialog manager draws the edit's border as a 3D client
            // edge; every other bit is the template's.
            EXPECT_EQ(GetWindowLongA(child, GWL_STYLE) & ~(WS_BORDER | WS_CLIPSIBLINGS),
                      control.style)
                << control.text;
        }
        PostClick(window, IDCANCEL);
    }});
    EXPECT_EQ(caption, "Choose System Data Path");
    EXPECT_EQ(style & 0x90C800C0, 0x90C800C0u);
    ASSERT_EQ(children.size(), 5u);
    EXPECT_EQ(focus, children[0]);
    EXPECT_EQ(defaultId, MAKELONG(IDOK, DC_HASDEFID));
    // Edit, Browse, OK, Cancel, and round to the edit again.
    EXPECT_EQ(tabOrder, (std::vector<HWND>{children[0], children[1], children[2], children[3],
                                           children[0]}));
}

const UINT kCreateQuestionStyle = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1;
const UINT kInvalidPathStyle = MB_OK | MB_ICONWARNING;

struct OkCase {
    const char* name;
    std::string typed;                   // "@" stands for the scratch directory on D:
    std::vector<int> answers;            // for the create questions
    std::vector<UINT> boxes;             // the styles of the boxes shown, in order
    bool closes;                         // else the dialog stays open
    std::vector<std::string> existAfter; // directories made ("@" as above)
    std::vector<std::string> notAfter;   // directories not made
};

static std::string At(const std::string& d, std::string text)
{
    size_t at = text.find('@');
    return at == std::string::npos ? text : text.replace(at, 1, d);
}

TEST_F(ChooseDialog, OkChecksCreatesAndRecordsTheTypedPath)
{
    const OkCase cases[] = {
        {"existing directory", "@\\DATA", {}, {}, true, {}, {}},
        {"existing directory with its backslash", "@\\DATA\\", {}, {}, true, {}, {}},
        {"existing file", "@\\DATA\\x.dat", {}, {}, true, {}, {}},
        {"two missing levels", "@\\NEW\\SUB", {IDYES}, {kCreateQuestionStyle}, true,
         {"@\\NEW", "@\\NEW\\SUB"}, {}},
        {"a dot in the name", "@\\DATA\\V6.2", {IDYES}, {kCreateQuestionStyle}, true,
         {"@\\DATA\\V6.2"}, {}},
        {"creation declined", "@\\DECLINED\\SUB", {IDNO}, {kCreateQuestionStyle}, false, {},
         {"@\\DECLINED"}},
        {"no drive and no leading backslash", "APP\\DATA", {}, {kInvalidPathStyle}, false, {}, {}},
        {"empty", "", {}, {kInvalidPathStyle}, false, {}, {}},
        {"a missing drive", "Q:\\DATA", {IDYES}, {kCreateQuestionStyle, kInvalidPathStyle}, false,
         {}, {}},
        {"a file in the way", "@\\DATA\\x.dat\\SUB", {IDYES},
         {kCreateQuestionStyle, kInvalidPathStyle}, false, {}, {}},
        {"a level that can't be made", "@\\PART\\bad|name", {}, {kInvalidPathStyle}, false, {},
         {"@\\PART"}},
    };
    for (const OkCase& ok : cases) {
        SCOPED_TRACE(ok.name);
        FreshDir(Join(d, "DATA"));
        WriteFileBytes(Join(d, "DATA\\x.dat"), "x");
        DeleteFileA(HandOffPath().c_str());
        driver.boxes.clear();
        std::string typed = At(d, ok.typed);
        for (int answer : ok.answers)
            driver.AnswerBoxes({answer});
        if (ok.closes)
            Run({Type(typed, IDOK)});
        else
            Run({Type(typed, IDOK), NoteHandOffThenCancel()});

        ASSERT_EQ(driver.boxes.size(), ok.boxes.size());
        for (size_t i = 0; i < ok.boxes.size(); ++i) {
            const SeenBox& box = driver.boxes[i];
            EXPECT_EQ(box.caption, "Setup");
            EXPECT_EQ(box.style, ok.boxes[i]);
            EXPECT_EQ(box.owner, dialog);
            EXPECT_EQ(box.text, ok.boxes[i] == kCreateQuestionStyle ? CreateQuestionText(typed)
                                                                    : InvalidPathText(typed));
        }
        if (ok.closes) {
            EXPECT_EQ(HandOff(), typed + "\r\n");
        } else {
            EXPECT_FALSE(handOffBeforeCancel);  // nothing recorded until Cancel
            EXPECT_EQ(HandOff(), install + "\r\n");
        }
        for (const std::string& dir : ok.existAfter)
            EXPECT_TRUE(IsDirectory(At(d, dir))) << dir;
        for (const std::string& dir : ok.notAfter)
            EXPECT_FALSE(Exists(At(d, dir))) << dir;
    }
}

TEST_F(ChooseDialog, APathWithOnlyALeadingBackslashIsMadeOnTheCurrentDrive)
{
    // Recorded with the drive it names now: a later setup started from
    // another drive finds the data where they are.
    char previous[MAX_PATH];
    GetCurrentDirectoryA(sizeof previous, previous);
    for (const std::string& drive : {d, c}) {
        SCOPED_TRACE(drive);
        SetCurrentDirectoryA(drive.c_str());
        std::string typed = drive.substr(2) + "\\ROOTED";  // \unit_selection\ROOTED
        driver.AnswerBoxes({IDYES});
        Run({Type(typed, IDOK)});
        EXPECT_TRUE(IsDirectory(Join(drive, "ROOTED")));
        EXPECT_EQ(HandOff(), Join(drive, "ROOTED") + "\r\n");
    }
    SetCurrentDirectoryA(previous);
}

TEST_F(ChooseDialog, OnlyTheFirst255CharactersOfALongTextCount)
{
    // Longer than the settings file can record, it is refused at once; the
    // message names the counted text.
    std::string typed = d;
    while (typed.size() < 300)
        typed += "\\level0123";
    typed.resize(300);
    Run({Type(typed, IDOK), NoteHandOffThenCancel()});
    ASSERT_EQ(driver.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes[0].text, InvalidPathText(typed.substr(0, 255)));
    EXPECT_FALSE(handOffBeforeCancel);
    EXPECT_FALSE(Exists(Join(d, "level0123")));
}

TEST_F(ChooseDialog, CancelRecordsTheRecordedPathNotTheTypedOne)
{
    WriteSettingsFile(install, "D:\\SHARED");
    const DialogScript::Step cancels[] = {
        Type("D:\\OTHER", IDCANCEL),
        [](HWND window) {
            SetDlgItemTextA(window, IDC_SYSDATAPATH_EDIT, "D:\\OTHER");
            PostMessageA(window, WM_CLOSE, 0, 0);
        },
        [](HWND window) {
            SetDlgItemTextA(window, IDC_SYSDATAPATH_EDIT, "D:\\OTHER");
            PostMessageA(GetDlgItem(window, IDC_SYSDATAPATH_EDIT), WM_KEYDOWN, VK_ESCAPE, 0);
        },
    };
    for (const DialogScript::Step& cancel : cancels) {
        DeleteFileA(HandOffPath().c_str());
        Run({cancel});
        EXPECT_EQ(HandOff(), "D:\\SHARED\r\n");
        EXPECT_TRUE(driver.boxes.empty());
    }
}

TEST_F(ChooseDialog, CommandsWithANotificationCodeAreIgnored)
{
    // Only code 0 acts: an accelerator's IDOK (code 1), the edit's own
    // notifications, a double click on Browse.
    std::string data = Join(d, "DATA");
    MakeDirs(data);
    bool open = false;
    Run({[&](HWND window) {
             HWND edit = GetDlgItem(window, IDC_SYSDATAPATH_EDIT);
             SetWindowTextA(edit, data.c_str());
             SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, 1), 0);
             SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, 1), 0);
             SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_SYSDATAPATH_EDIT, EN_CHANGE),
                          (LPARAM)edit);
             SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_BROWSE, BN_DOUBLECLICKED),
                          (LPARAM)GetDlgItem(window, IDC_BROWSE));
         },
         [&](HWND window) {
             open = IsWindowVisible(window) != FALSE;
             PostClick(window, IDCANCEL);
         }});
    EXPECT_TRUE(open);
    EXPECT_TRUE(driver.boxes.empty());
    EXPECT_TRUE(script.unexpected.empty());
    EXPECT_EQ(HandOff(), install + "\r\n");
}

TEST_F(ChooseDialog, EnterInTheEditIsOk)
{
    std::string data = Join(d, "DATA");
    MakeDirs(data);
    Run({[&](HWND window) {
        SetDlgItemTextA(window, IDC_SYSDATAPATH_EDIT, data.c_str());
        PostEnter(GetDlgItem(window, IDC_SYSDATAPATH_EDIT));
    }});
    EXPECT_EQ(HandOff(), data + "\r\n");
}

TEST_F(ChooseDialog, BrowseFillsTheEditWithTheChosenFolder)
{
    std::string shared = Join(d, "SHARED"), other = Join(d, "OTHER");
    MakeDirs(shared);
    MakeDirs(other);
    lstrcpyA(g_pathBuffer, install.c_str());  // as GetSysDataPath leaves it
    std::vector<std::string> edits;
    bool handOffBeforeOk = true;
    auto noteEdit = [&](HWND window) { edits.push_back(ItemText(window, IDC_SYSDATAPATH_EDIT)); };
    // Browse from a typed folder and cancel: the installation directory
    // comes back. Browse, go to SHARED, OK: SHARED. Browse from another
    // typed folder and cancel: SHARED again. Then OK records it.
    script.On(kBrowserCaption, {Click(IDCANCEL)});
    script.On(kBrowserCaption, {GoTo(shared), AcceptFolder()});
    script.On(kBrowserCaption, {Click(IDCANCEL)});
    Run({Type(other, IDC_BROWSE),
         [&](HWND window) {
             noteEdit(window);
             PostClick(window, IDC_BROWSE);
         },
         [&](HWND window) {
             noteEdit(window);
             SetDlgItemTextA(window, IDC_SYSDATAPATH_EDIT, other.c_str());
             PostClick(window, IDC_BROWSE);
         },
         [&](HWND window) {
             noteEdit(window);
             handOffBeforeOk = Exists(HandOffPath());
             PostClick(window, IDOK);
         }});
    EXPECT_EQ(edits, (std::vector<std::string>{install, shared, shared}));
    EXPECT_FALSE(handOffBeforeOk);  // browsing records nothing
    EXPECT_EQ(script.Remaining(kBrowserCaption), 0u);
    EXPECT_EQ(HandOff(), shared + "\r\n");
}


TEST_F(ChooseDialog, BrowseOnAFreshInstallationOpensWhereItsDirectoryWillBe)
{
    // The edit shows the installation directory, which the host has not
    // made yet: the browser opens in the folder that will hold it.
    RemoveTree(install);
    lstrcpyA(g_pathBuffer, install.c_str());
    std::string field = "<not seen>";
    script.On(kBrowserCaption, {[&](HWND browser) {
                  HWND hook = FindWindowExA(browser, NULL, NULL, NULL);
                  for (; hook != NULL; hook = FindWindowExA(browser, hook, NULL, NULL))
                      if (GetDlgItem(hook, IDC_FOLDER_FIELD) != NULL)
                          field = ItemText(hook, IDC_FOLDER_FIELD);
                  PostClick(browser, IDOK);
              }});
    Run({Click(IDC_BROWSE), [&](HWND window) {
             EXPECT_EQ(ItemText(window, IDC_SYSDATAPATH_EDIT), c);
             PostClick(window, IDCANCEL);
         }});
    EXPECT_EQ(field, c);
    EXPECT_EQ(script.Remaining(kBrowserCaption), 0u);
}

// Refused at once; refused once its creation failed; recorded; either of
// the first and the third, as the platform allows.
enum class Outcome { kInvalid, kCreationFails, kRecorded, kEither };

struct BadInputCase {
    const char* label;
    std::string typed;     // "@" stands for a fresh folder holding DATA\x.dat
    Outcome outcome;
    std::string recorded;  // the hand-off's path ("@" as above)
    std::string tree;      // the folder afterwards
};

const char kBefore[] = "data\\ data\\x.dat";

std::string Levels(const std::string& start, size_t length)
{
    std::string path = start;
    while (path.size() < length)
        path += "\\level0123";
    path.resize(length);
    if (path.back() == '\\')
        path.back() = 'x';
    return path;
}

TEST_F(ChooseDialog, BadInputIsRefusedOrRecordedAsTheDirectoryThatExists)
{
    const BadInputCase cases[] = {
        {"leading spaces", "  @\\NEW", Outcome::kInvalid, "", kBefore},
        {"trailing spaces", "@\\NEW  ", Outcome::kRecorded, "@\\NEW", "data\\ data\\x.dat new\\"},
        {"trailing dots", "@\\NEW..", Outcome::kRecorded, "@\\NEW", "data\\ data\\x.dat new\\"},
        {"trailing dot and space inside", "@\\MID. \\SUB", Outcome::kRecorded, "@\\MID\\SUB",
         "data\\ data\\x.dat mid\\ mid\\sub\\"},
        {"trailing space after the last backslash", "@\\NEW\\ ", Outcome::kInvalid, "", kBefore},
        {"forward slashes", "@/NEW/SUB", Outcome::kRecorded, "@\\NEW\\SUB",
         "data\\ data\\x.dat new\\ new\\sub\\"},
        {"doubled backslashes", "@\\\\NEW", Outcome::kRecorded, "@\\NEW", "data\\ data\\x.dat new\\"},
        {"a dot level", "@\\.\\NEW", Outcome::kInvalid, "", kBefore},
        {"a dot-dot level below a missing one", "@\\MISSING\\..\\NEW", Outcome::kInvalid, "",
         kBefore},
        {"a dot-dot level of an existing directory", "@\\DATA\\..", Outcome::kInvalid, "", kBefore},
        {"less than", "@\\a<b", Outcome::kInvalid, "", kBefore},
        {"greater than", "@\\a>b", Outcome::kInvalid, "", kBefore},
        {"bar", "@\\NEW\\a|b", Outcome::kInvalid, "", kBefore},
        {"quote", "@\\a\"b", Outcome::kInvalid, "", kBefore},
        {"star matching a directory", "@\\DAT*", Outcome::kInvalid, "", kBefore},
        {"question mark matching a directory", "@\\DAT?", Outcome::kInvalid, "", kBefore},
        {"a colon inside", "@\\a:b", Outcome::kInvalid, "", kBefore},
        {"a control character", "@\\a\tb", Outcome::kInvalid, "", kBefore},
        {"CON", "@\\CON", Outcome::kInvalid, "", kBefore},
        {"NUL", "@\\NUL", Outcome::kInvalid, "", kBefore},
        {"COM1", "@\\COM1", Outcome::kInvalid, "", kBefore},
        {"LPT1", "@\\LPT1", Outcome::kInvalid, "", kBefore},
        {"a device name with an extension", "@\\nul.txt", Outcome::kInvalid, "", kBefore},
        {"a device name as a middle level", "@\\CON\\SUB", Outcome::kInvalid, "", kBefore},
        {"a UNC path", "\\\\server\\share\\NEW", Outcome::kCreationFails, "", kBefore},
        {"a UNC path without a share", "\\\\server", Outcome::kInvalid, "", kBefore},
        {"a drive without its backslash", "D:NEW", Outcome::kInvalid, "", kBefore},
        {"an existing file", "@\\DATA\\x.dat", Outcome::kRecorded, "@\\DATA\\x.dat", kBefore},
        {"an existing file with a trailing dot", "@\\DATA\\x.dat.", Outcome::kRecorded,
         "@\\DATA\\x.dat", kBefore},
        // Longer than the settings file can record; of a longer text only
        // the first 255 characters count, and the message names them.
        {"255 characters", "255", Outcome::kInvalid, "", kBefore},
        {"more than 255 characters", "300", Outcome::kInvalid, "", kBefore},
    };
    char previous[MAX_PATH];
    GetCurrentDirectoryA(sizeof previous, previous);
    for (const BadInputCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::string root = Join(d, "R");
        FreshDir(root);
        MakeDirs(Join(root, "DATA"));
        WriteFileBytes(Join(root, "DATA\\x.dat"), "x");
        RemoveTree("D:\\server");
        RemoveTree("D:\\NEW");
        // A current directory on D: that is not the folder itself, so that
        // a path resolved against it shows.
        MakeDirs(Join(d, "cwd"));
        SetCurrentDirectoryA(Join(d, "cwd").c_str());
        std::string typed = At(root, c.typed);
        std::string recorded = At(root, c.recorded);
        if (c.typed == "255" || c.typed == "300")
            typed = Levels(root, std::stoi(c.typed));
        if (c.typed == "255" || c.typed == "300")
            recorded = typed.substr(0, 255);
        DeleteFileA(HandOffPath().c_str());
        driver.boxes.clear();
        handOffBeforeCancel = false;
        // A script of its own for each row: the Cancel step is left over
        // when OK closes the dialog.
        DialogScript row;
        row.On(kChooseCaption, {Type(typed, IDOK), NoteHandOffThenCancel()});
        row.Attach(driver);
        EXPECT_EQ(RunDialog(install), 0);
        EXPECT_EQ(row.unexpected, std::vector<std::string>());
        SetCurrentDirectoryA(previous);

        bool refused = !driver.boxes.empty() &&
                       driver.boxes.back().style == kInvalidPathStyle;
        std::string handOff = HandOff();
        if (c.outcome == Outcome::kCreationFails) {
            // Offered, tried, refused: the share can't be reached.
            EXPECT_EQ(driver.boxes.size(), 2u);
            if (!driver.boxes.empty())
                EXPECT_EQ(driver.boxes[0].text, CreateQuestionText(typed));
            if (driver.boxes.size() == 2)
                EXPECT_EQ(driver.boxes[1].text, InvalidPathText(typed));
            EXPECT_FALSE(handOffBeforeCancel);
            EXPECT_EQ(handOff, install + "\r\n");
            EXPECT_EQ(Tree(root), c.tree);
        } else if (c.outcome == Outcome::kInvalid || (c.outcome == Outcome::kEither && refused)) {
            // One message, naming what was typed; nothing offered, nothing
            // made, and nothing recorded but the installation's own path.
            EXPECT_EQ(driver.boxes.size(), 1u);
            if (!driver.boxes.empty()) {
                EXPECT_EQ(driver.boxes[0].style, kInvalidPathStyle);
                EXPECT_EQ(driver.boxes[0].text, InvalidPathText(typed.substr(0, 255)));
            }
            EXPECT_FALSE(handOffBeforeCancel);
            EXPECT_EQ(handOff, install + "\r\n");
            if (c.outcome == Outcome::kInvalid)
                EXPECT_EQ(Tree(root), c.tree);
            else
                EXPECT_EQ(Tree(root), kBefore);
        } else {
            EXPECT_EQ(handOff, recorded + "\r\n");
            EXPECT_TRUE(Exists(recorded)) << recorded;
            if (c.outcome == Outcome::kRecorded)
                EXPECT_EQ(Tree(root), c.tree);
            for (const SeenBox& box : driver.boxes)
                EXPECT_EQ(box.text, CreateQuestionText(recorded));
        }
        // Nothing anywhere else: not on the current drive's root, not in the
        // current directory.
        EXPECT_FALSE(Exists("D:\\server"));
        EXPECT_FALSE(Exists("D:\\NEW"));
        EXPECT_EQ(Tree(Join(d, "cwd")), "");
    }
}

// TKW.INI records a System Data Path with one trailing backslash in 168
// bytes: 166 characters at most. A longer path is refused before anything
// is made, so the data never move where TKW.INI can't name them.
TEST_F(ChooseDialog, APathLongerThanTheSettingsFileRecordsIsRefused)
{
    const struct {
        size_t length;
        const char* tail;
        bool recorded;
    } rows[] = {
        {166, "", true}, {166, "\\", true}, {167, "", false}, {167, "\\", false}, {230, "", false},
    };
    for (const auto& row : rows) {
        std::string root = Join(d, "L");
        std::string typed = Levels(root, row.length) + row.tail;
        SCOPED_TRACE(typed.size());
        FreshDir(root);
        DeleteFileA(HandOffPath().c_str());
        driver.boxes.clear();
        if (row.recorded) {
            driver.AnswerBoxes({IDYES});
            Run({Type(typed, IDOK)});
            ASSERT_EQ(driver.boxes.size(), 1u);
            EXPECT_EQ(driver.boxes[0].text, CreateQuestionText(typed));
            EXPECT_EQ(HandOff(), typed + "\r\n");
            EXPECT_TRUE(IsDirectory(typed));
        } else {
            Run({Type(typed, IDOK), NoteHandOffThenCancel()});
            ASSERT_EQ(driver.boxes.size(), 1u);
            EXPECT_EQ(driver.boxes[0].text, InvalidPathText(typed));
            EXPECT_FALSE(handOffBeforeCancel);
            EXPECT_EQ(Tree(root), "");
        }
    }
}
}  // namespace
}  // namespace selection_testing
