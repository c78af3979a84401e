// Pictures of what the person installing sees during GetSysDataPath: the
// question, the Choose System Data Path dialog and the folder browser, as
// BMP files for tools/screenshots (which turns them into PNG). Runs only
// when INST32_SCREENSHOTS is set.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "support/host.h"
#include "support/test_support.h"
#include "support/window_driver.h"

using namespace testing_support;

namespace {

// Writes what the screen shows of `window`, frame and caption included, as
// a 24-bit BMP file.
bool CaptureWindow(HWND window, const std::string& path)
{
    // Painting any pending update first makes the screen show the finished window before its
    // pixels are copied.
    UpdateWindow(window);
    RECT rect;
    GetWindowRect(window, &rect);
    // The window rectangle is in screen coordinates and includes frame and caption, so these are
    // the full outer size.
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    HDC screen = GetDC(NULL);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // bottom-up, as BMP files store it
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = NULL;
    // The section hands back `bits`, the bitmap's own pixel memory; selected into the memory DC it
    // receives the blit, and that memory is then written out directly.
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    // Copying from the screen rather than from the window means whatever covers the window on
    // screen is pictured too.
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    // Flushing finishes the blit before `bits` is read.
    GdiFlush();
    // BMP rows are padded to a multiple of four bytes: a width of 101 gives 303 bytes, rounded up
    // to 304.
    DWORD rowBytes = ((DWORD)width * 3 + 3) & ~3u;
    DWORD imageBytes = rowBytes * height;
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;  // "BM"
    // A 24-bit image has no colour table, so the pixels follow the two headers at once.
    file.bfOffBits = sizeof file + sizeof info.bmiHeader;
    file.bfSize = file.bfOffBits + imageBytes;
    std::string bytes((const char*)&file, sizeof file);
    bytes.append((const char*)&info.bmiHeader, sizeof info.bmiHeader);
    bytes.append((const char*)bits, imageBytes);
    // The previous object goes back into the DC before the bitmap is deleted, since a selected
    // bitmap cannot be deleted.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(NULL, screen);
    WriteFileBytes(path, bytes);
    // The file is written even for an empty window, but only a nonempty one counts as captured.
    return width > 0 && height > 0;
}

TEST(Screenshots, QuestionDialogAndBrowser)
{
    // With no buffer the call returns the size needed, and 0 when the variable is not set.
    if (GetEnvironmentVariableA("INST32_SCREENSHOTS", NULL, 0) == 0)
        GTEST_SKIP() << "set INST32_SCREENSHOTS to write the pictures (tools/screenshots)";
    std::string out = WindowsPathOf(INST32_BINARY_DIR) + "\\screenshots";
    MakeDirs(out);

    Host host;
    ASSERT_TRUE(host.loaded());
    IsolateTemp();
    // Directories as a person would see them.
    std::string install = "C:\\Tarnwick";
    std::string data = "D:\\Tarnwick Data";
    FreshDir(install);
    FreshDir(data);
    WriteFileBytes(Join(data, "readme.txt"), "data");

    WindowDriver driver;
    DialogScript script;
    script.Attach(driver);
    std::vector<std::string> written;
    // A name is recorded only for a picture that was captured, so the final check proves all three
    // were written, in this order.
    auto capture = [&](HWND window, const std::string& name) {
        std::string path = out + "\\" + name + ".bmp";
        if (CaptureWindow(window, path))
            written.push_back(name);
    };
    driver.OnMessageBox([&](HWND box, const SeenBox&) {
        capture(box, "question");
        PostClick(box, IDYES);
    });
    // The dialog is met twice: first pictured and sent to Browse..., then, once the browser is
    // gone, cancelled.
    script.On("Choose System Data Path",
              {[&](HWND dialog) {
                   capture(dialog, "choose_system_data_path");
                   PostClick(dialog, 2003);  // Browse...
               },
               [](HWND dialog) { PostClick(dialog, IDCANCEL); }});
    script.On("Find Directory", {[&](HWND browser) {
                                     // The first turn moves the browser into the data directory,
                                     // so the second pictures it there.
                                     SetDlgItemTextA(browser, 0x480, data.c_str());
                                     PostClick(browser, IDOK);  // go there
                                 },
                                 [&](HWND browser) {
                                     capture(browser, "folder_browser");
                                     PostClick(browser, IDCANCEL);
                                 }});
    std::string dir = install;
    // Cancelling the dialog still ends the call with 1.
    EXPECT_EQ(host.GetSysDataPath(dir, NULL), 1);
    EXPECT_EQ(written, (std::vector<std::string>{"question", "choose_system_data_path",
                                                 "folder_browser"}));
    RemoveTree(install);
    RemoveTree(data);
}

}  // namespace
