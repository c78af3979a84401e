#pragma once
// Drives the real windows the library shows, from the test's own thread: a
// CBT hook sees each message box and dialog as it is activated, records what
// it shows and answers it.
#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// What a message box showed. `style` is rebuilt from the window: the button
// set (MB_OK, MB_YESNO, ...), the icon (MB_ICONHAND, MB_ICONQUESTION, ...)
// and the default button (MB_DEFBUTTON1/2/3, from BS_DEFPUSHBUTTON).
struct SeenBox {
    std::string caption;
    std::string text;
    UINT style = 0;
    HWND owner = NULL;
    int answer = 0;  // the button the driver pressed
};

// Answer that presses Enter, so the box's own default button decides.
const int kPressEnter = 0;

class WindowDriver {
public:
    WindowDriver();
    ~WindowDriver();
    WindowDriver(const WindowDriver&) = delete;
    WindowDriver& operator=(const WindowDriver&) = delete;

    // Answers for the next message boxes, in order; once they are used up,
    // every box is answered with Enter.
    void AnswerBoxes(std::initializer_list<int> answers);
    // Called for each activation of a window that is not a message box (a
    // dialog, the Open dialog): the window and how often it was activated
    // before. It acts by posting messages, so the dialog's own loop runs.
    void OnDialog(std::function<void(HWND window, int activation)> handler);
    // Called instead of answering for each new message box (after it is
    // recorded in `boxes`): the handler answers it itself, for instance
    // later with PostClick once the box has been looked at.
    void OnMessageBox(std::function<void(HWND box, const SeenBox& seen)> handler);

    std::vector<SeenBox> boxes;
    std::vector<std::string> dialogCaptions;  // each activation, in order

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
    void Activated(HWND window);
    void AnswerBox(HWND window);

    HHOOK hook_ = NULL;
    std::deque<int> answers_;
    std::function<void(HWND, int)> dialogHandler_;
    std::function<void(HWND, const SeenBox&)> boxHandler_;
    std::vector<HWND> seenDialogs_;
    std::vector<int> activations_;
};

// Steps for the dialogs a test expects, by caption. A step runs whenever the
// dialog waits for the person: once it has appeared, and again each time it
// is enabled and idle after the previous step (a message box or another
// dialog over it has closed, a posted command has been handled). A dialog
// still open when its steps are used up, or one with no steps, is noted in
// `unexpected` and cancelled, so that a test fails instead of waiting.
class DialogScript {
public:
    typedef std::function<void(HWND window)> Step;
    // Steps for the next dialog with `caption`; called again, for the one
    // after it (a dialog opened a second time).
    void On(const std::string& caption, std::vector<Step> steps);
    // Installs the script as `driver`'s dialog handler.
    void Attach(WindowDriver& driver);
    // Steps of `caption` that have not run.
    size_t Remaining(const std::string& caption) const;
    std::vector<std::string> unexpected;

private:
    void Activated(HWND window);
    void RunNext(size_t dialog);
    struct Dialog {
        std::string caption;
        std::vector<Step> steps;
        size_t next = 0;
        HWND window = NULL;
    };
    std::vector<Dialog> dialogs_;
};

// Whether `window` is a message box (a dialog with a static text 0xFFFF).
bool IsMessageBox(HWND window);
// Reads a message box as SeenBox (answer left 0).
SeenBox ReadMessageBox(HWND window);
// Posts a click on button `id` of dialog `window`.
void PostClick(HWND window, int id);
// Posts an Enter key press to `window`.
void PostEnter(HWND window);
std::string WindowText(HWND window);
std::string ClassName(HWND window);
// Text of control `id` of dialog `window`.
std::string ItemText(HWND window, int id);

// Runs `action` on this thread from whatever message loop runs next, once it
// has nothing else to do: the messages posted before have been handled and
// the windows painted. Lets a dialog handler look at a window after its
// initialisation, or act in steps.
void Later(std::function<void()> action);

// The top-level window of this thread that is enabled and visible and has
// `caption`, or NULL.
HWND FindDialog(const std::string& caption);

}  // namespace testing_support
