/*
 * Drives the windows the library shows from the test's own thread, without a second thread. The
 * constructor installs a CBT hook for this thread, and the static hook reaches the driver through
 * g_driver. Each new message box is recorded once and answered through a Later timer, from the
 * queued answers or with Enter; every other activation goes to the dialog handler. DialogScript
 * can be that handler: it claims dialogs by caption and runs one step per timer tick until the
 * dialog closes or runs out of steps. A second driver overwrites g_driver, and destroying either
 * one sets it back to NULL.
 */
#include "support/window_driver.h"

namespace testing_support {

// The hook procedure gets no context argument, so it finds the live driver here.
static WindowDriver* g_driver = NULL;

std::string WindowText(HWND window)
{
    char text[2048] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string ClassName(HWND window)
{
    char name[256] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string ItemText(HWND window, int id)
{
    return WindowText(GetDlgItem(window, id));
}

// Deferred actions, keyed by their thread timer. A timer message comes only
// when a message loop finds nothing else to do.
static std::vector<std::pair<UINT_PTR, std::function<void()>>> g_later;

// Each timer is killed first so it fires only once. The action is copied and erased before it
// runs, because it may call Later, and pushing onto g_later can move the element being run.
static void CALLBACK RunLaterAction(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(NULL, timer);
    for (size_t i = 0; i < g_later.size(); ++i) {
        if (g_later[i].first != timer)
            continue;
        std::function<void()> action = g_later[i].second;
        g_later.erase(g_later.begin() + i);
        action();
        return;
    }
}

void Later(std::function<void()> action)
{
    // With no window, SetTimer returns a fresh id that RunLaterAction matches against g_later.
    // WM_TIMER is only made when the queue is otherwise empty, so the 20 ms is a minimum delay.
    UINT_PTR timer = SetTimer(NULL, 0, 20, RunLaterAction);
    g_later.emplace_back(timer, action);
}

// Drops the actions that never ran, so none of them fires in a later test.
static void CancelLater()
{
    // KillTimer keeps a stale WM_TIMER from reaching RunLaterAction after the entries are gone.
    for (const auto& pending : g_later)
        KillTimer(NULL, pending.first);
    g_later.clear();
}

struct FindDialogSearch {
    std::string caption;
    HWND found;
};

static BOOL CALLBACK MatchDialog(HWND window, LPARAM lParam)
{
    FindDialogSearch* search = (FindDialogSearch*)lParam;
    // A dialog disabled under a box or another dialog does not match. Returning FALSE stops the
    // enumeration at the first match.
    if (IsWindowVisible(window) && IsWindowEnabled(window) && WindowText(window) == search->caption) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND FindDialog(const std::string& caption)
{
    FindDialogSearch search = {caption, NULL};
    EnumThreadWindows(GetCurrentThreadId(), MatchDialog, (LPARAM)&search);
    return search.found;
}

bool IsMessageBox(HWND window)
{
    if (ClassName(window) != "#32770")
        return false;
    HWND text = GetDlgItem(window, 0xFFFF);
    return text != NULL && lstrcmpiA(ClassName(text).c_str(), "Static") == 0;
}

static UINT ButtonsStyle(HWND box)
{
    bool ok = GetDlgItem(box, IDOK) != NULL, cancel = GetDlgItem(box, IDCANCEL) != NULL;
    bool yes = GetDlgItem(box, IDYES) != NULL, no = GetDlgItem(box, IDNO) != NULL;
    bool abort = GetDlgItem(box, IDABORT) != NULL, retry = GetDlgItem(box, IDRETRY) != NULL;
    // Order matters. Yes/No is tested before OK/Cancel, and Abort is tested before Retry, because
    // Abort/Retry/Ignore also has a Retry button.
    if (yes && no)
        return cancel ? MB_YESNOCANCEL : MB_YESNO;
    if (abort)
        return MB_ABORTRETRYIGNORE;
    if (retry)
        return MB_RETRYCANCEL;
    if (ok && cancel)
        return MB_OKCANCEL;
    return MB_OK;
}

static UINT IconStyle(HWND box)
{
    HWND iconControl = NULL;
    // If there are several icon statics, the last one in z-order is used.
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
            iconControl = child;
    if (iconControl == NULL)
        return 0;
    HICON icon = (HICON)SendMessageA(iconControl, STM_GETICON, 0, 0);
    struct { LPCSTR id; UINT style; } icons[] = {
        {IDI_HAND, MB_ICONHAND}, {IDI_QUESTION, MB_ICONQUESTION},
        {IDI_EXCLAMATION, MB_ICONEXCLAMATION}, {IDI_ASTERISK, MB_ICONASTERISK}};
    // LoadIconA with a NULL instance returns the shared system icons, so comparing handles
    // identifies the box's icon.
    for (const auto& candidate : icons)
        if (icon != NULL && icon == LoadIconA(NULL, candidate.id))
            return candidate.style;
    return 0xF0;  // an icon, but none of the standard ones
}

// The position of the BS_DEFPUSHBUTTON among the buttons, as MB_DEFBUTTONn.
static UINT DefaultButtonStyle(HWND box)
{
    int index = 0;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (lstrcmpiA(ClassName(child).c_str(), "Button") != 0 || !IsWindowVisible(child))
            continue;
        if ((GetWindowLongA(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            return index * MB_DEFBUTTON2;
        ++index;
    }
    return 0;
}

SeenBox ReadMessageBox(HWND window)
{
    SeenBox box;
    box.caption = WindowText(window);
    box.text = WindowText(GetDlgItem(window, 0xFFFF));
    box.style = ButtonsStyle(window) | IconStyle(window) | DefaultButtonStyle(window);
    box.owner = GetWindow(window, GW_OWNER);
    return box;
}

void PostClick(HWND window, int id)
{
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 (LPARAM)GetDlgItem(window, id));
}

void PostEnter(HWND window)
{
    // The lParam values give a repeat count of 1 and scan code 0x1C. On key-up, bits 30 and 31 are
    // also set (previous state down, transition up).
    PostMessageA(window, WM_KEYDOWN, VK_RETURN, 0x001C0001);
    PostMessageA(window, WM_KEYUP, VK_RETURN, 0xC01C0001);
}

WindowDriver::WindowDriver()
{
    g_driver = this;
    // A NULL module with this thread's id hooks only the test thread's windows.
    hook_ = SetWindowsHookExA(WH_CBT, Hook, NULL, GetCurrentThreadId());
}

WindowDriver::~WindowDriver()
{
    if (hook_ != NULL)
        UnhookWindowsHookEx(hook_);
    g_driver = NULL;
    // Pending actions capture `this`, so they must not outlive the driver.
    CancelLater();
}

void WindowDriver::AnswerBoxes(std::initializer_list<int> answers)
{
    answers_.insert(answers_.end(), answers.begin(), answers.end());
}

void WindowDriver::OnDialog(std::function<void(HWND, int)> handler)
{
    dialogHandler_ = handler;
}

void WindowDriver::OnMessageBox(std::function<void(HWND, const SeenBox&)> handler)
{
    boxHandler_ = handler;
}

LRESULT CALLBACK WindowDriver::Hook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE && g_driver != NULL)
        g_driver->Activated((HWND)wParam);
    return CallNextHookEx(NULL, code, wParam, lParam);
}

void WindowDriver::AnswerBox(HWND window)
{
    SeenBox box = ReadMessageBox(window);
    if (boxHandler_) {
        boxes.push_back(box);
        boxHandler_(window, box);
        return;
    }
    // Each new box takes the next queued answer; an empty queue means Enter. A box handed to
    // boxHandler_ consumes no answer.
    box.answer = answers_.empty() ? kPressEnter : answers_.front();
    if (!answers_.empty())
        answers_.pop_front();
    boxes.push_back(box);
    if (box.answer == kPressEnter)
        PostEnter(window);
    else
        PostClick(window, box.answer);
}

void WindowDriver::Activated(HWND window)
{
    if (IsMessageBox(window)) {
        // Activated again when a box closes over it: answer only once.
        for (HWND seen : seenDialogs_)
            if (seen == window)
                return;
        seenDialogs_.push_back(window);
        activations_.push_back(1);
        // Read and answered once the box has finished setting itself up:
        // at activation its default button may not be marked yet.
        Later([this, window] { AnswerBox(window); });
        return;
    }
    // seenDialogs_ and activations_ are parallel arrays. activations_[i]++ yields the count before
    // this activation, so a dialog's first activation reports 0 and its third reports 2.
    int activation = 0;
    size_t i = 0;
    for (; i < seenDialogs_.size(); ++i)
        if (seenDialogs_[i] == window)
            break;
    if (i == seenDialogs_.size()) {
        seenDialogs_.push_back(window);
        activations_.push_back(0);
    }
    activation = activations_[i]++;
    dialogCaptions.push_back(WindowText(window));
    if (dialogHandler_)
        dialogHandler_(window, activation);
}

}  // namespace testing_support

namespace testing_support {

void DialogScript::On(const std::string& caption, std::vector<Step> steps)
{
    Dialog dialog;
    dialog.caption = caption;
    dialog.steps = steps;
    dialogs_.push_back(dialog);
}

void DialogScript::Attach(WindowDriver& driver)
{
    driver.OnDialog([this](HWND window, int) { Activated(window); });
}

size_t DialogScript::Remaining(const std::string& caption) const
{
    size_t remaining = 0;
    // Every entry with this caption counts, so a caption registered twice with On sums its unrun
    // steps.
    for (const Dialog& dialog : dialogs_)
        if (dialog.caption == caption)
            remaining += dialog.steps.size() - dialog.next;
    return remaining;
}

void DialogScript::Activated(HWND window)
{
    if (ClassName(window) != "#32770")
        return;  // the host's own windows, active again when a dialog closes
    for (const Dialog& dialog : dialogs_)
        if (dialog.window == window)
            return;  // already driven: active again after a box closed
    std::string caption = WindowText(window);
    // Entries are claimed in the order On added them; an entry already tied to a window is
    // skipped. This lets a dialog opened a second time get the next set of steps.
    for (size_t i = 0; i < dialogs_.size(); ++i) {
        if (dialogs_[i].caption != caption || dialogs_[i].window != NULL)
            continue;
        dialogs_[i].window = window;
        Later([this, i] { RunNext(i); });
        return;
    }
    // An unscripted dialog is cancelled so the test does not hang in its modal loop.
    unexpected.push_back(caption);
    PostClick(window, IDCANCEL);
}

void DialogScript::RunNext(size_t index)
{
    Dialog& dialog = dialogs_[index];
    HWND window = dialog.window;
    // A closed dialog ends the chain of rescheduled RunNext calls.
    if (!IsWindow(window) || !IsWindowVisible(window))
        return;  // closed
    if (!IsWindowEnabled(window)) {
        Later([this, index] { RunNext(index); });  // a box or dialog is over it
        return;
    }
    // This also catches a dialog registered with no steps, on its first tick.
    if (dialog.next == dialog.steps.size()) {
        unexpected.push_back(dialog.caption + " (still open after its last step)");
        PostClick(window, IDCANCEL);
        return;
    }
    // `next` is advanced before the step runs, so a step that reenters the message loop cannot run
    // itself twice.
    Step step = dialog.steps[dialog.next++];
    step(window);
    Later([this, index] { RunNext(index); });
}

}  // namespace testing_support
