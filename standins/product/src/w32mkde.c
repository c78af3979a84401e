/* The database engine's executable as the product installs it. The setup
 * only stages it beside the repository library; run by hand it says what it
 * is. */
#include <windows.h>

const char kEngineMarker[] = "TARNWICK DATABASE ENGINE";

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    (void)instance;
    (void)previous;
    (void)commandLine;
    (void)show;
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), kEngineMarker, sizeof kEngineMarker - 1, &written,
              NULL);
    return 0;
}
