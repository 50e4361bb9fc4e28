// NvxShell.exe as it was before the window paced its progress texts: the same program, whose
// output box shows every text of the batch as it comes. The peers benchmark runs the same
// batch through both, so that what the pace saves is measured in one run.
#include <windows.h>

#include "window/batch_control.h"
#include "window/main_window.h"
#include "window/main_window_state.h"
#include "window/window_events.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (HWND window = CreateMainWindow()) {
        if (MainWindowState* state = MainWindowStateOf(window)) {
            state->boxTextPace.intervalMs = 0;
        }
        RunMainWindow(window);
    }
    ReleaseSharedState();
    ExitProcess(0);
}
