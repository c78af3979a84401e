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

    std::vector<SeenBox> boxes;
    std::vector<std::string> dialogCaptions;  // each activation, in order

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
    void Activated(HWND window);

    HHOOK hook_ = NULL;
    std::deque<int> answers_;
    std::function<void(HWND, int)> dialogHandler_;
    std::vector<HWND> seenDialogs_;
    std::vector<int> activations_;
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

}  // namespace testing_support
