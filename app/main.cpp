// The program entry: the main window, its message loop, and a clean end however the window
// was closed. Command-line arguments and the show command are not used.
#include <windows.h>

#include "window/batch_control.h"
#include "window/main_window.h"
#include "window/window_events.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (HWND window = CreateMainWindow()) {
        RunMainWindow(window);
    }
    ReleaseSharedState();
    ExitProcess(0);
}
