// The program entry: the main window, its message loop, and a clean end however the window
// was closed. The command line's arguments are files, taken as a drop (Send To, a drop onto the
// program's icon or a shortcut, Open with); the show command is not used.
#include <windows.h>

#include "window/command_line_files.h"
#include "window/main_window.h"
#include "window/window_events.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (HWND window = CreateMainWindow()) {
        RunMainWindow(window, CommandLineFiles(GetCommandLineW()));
    }
    ExitProcess(0);
}
