// NvxShell_bare_runs.exe: the program with each run of its batch made bare, for the peers
// benchmark (scripts/bench_peers.sh): the same window, drop, Run, progress texts and worker,
// but every run started with the captured run's creation flags and its output going to NUL,
// as the bare runs with their consoles make them. Beside the program it shows what the capture
// adds inside the program's own process, apart from what any program with this window and
// these libraries pays for each process it starts. The Log text holds no output.
#include <windows.h>

#include "bench/bare_runs.h"
#include "runs/analyzer_jobs.h"
#include "runs/unique_handle.h"
#include "window/command_line_files.h"
#include "window/main_window.h"
#include "window/main_window_state.h"
#include "window/window_events.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const UniqueHandle nul = OpenInheritableNul();
    if (HWND window = CreateMainWindow()) {
        if (MainWindowState* state = MainWindowStateOf(window)) {
            const HANDLE output = nul.Get();
            state->batch.run = [output](const char* applicationPath, const std::string& commandLine,
                                        const char* currentDirectory, std::string&, DWORD) {
                return RunWithOutputTo(applicationPath, commandLine, currentDirectory, output)
                           ? 0
                           : kRunCouldNotStart;
            };
        }
        RunMainWindow(window, CommandLineFiles(GetCommandLineW()));
    }
    ExitProcess(0);
}
