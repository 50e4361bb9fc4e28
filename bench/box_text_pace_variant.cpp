// NvxShell.exe with another pace for its output box's texts, for the peers benchmark
// (scripts/bench_peers.sh), which runs the same batch through the program and these variants
// in one run: NvxShell_unpaced.exe (NVX_BENCH_BOX_TEXT_INTERVAL_MS 0) shows every text of
// the batch as it comes, as the program did before it paced them; NvxShell_no_progress.exe
// (the longest interval a timer takes) shows no progress text but the last file's, which is
// what the progress texts cost at most. The same program otherwise.
#include <windows.h>

#include "window/command_line_files.h"
#include "window/main_window.h"
#include "window/main_window_state.h"
#include "window/window_events.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (HWND window = CreateMainWindow()) {
        if (MainWindowState* state = MainWindowStateOf(window)) {
            state->boxTextPace.intervalMs = NVX_BENCH_BOX_TEXT_INTERVAL_MS;
        }
        RunMainWindow(window, CommandLineFiles(GetCommandLineW()));
    }
    ExitProcess(0);
}
