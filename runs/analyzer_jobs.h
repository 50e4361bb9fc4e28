#pragma once
// The two jobs that run the analyzer NVX.EXE from the program's own folder: the batch over
// every dropped file and every option, and the help run.
#include <windows.h>

#include <cstdint>
#include <string>

// Every analyzer run may go this long without output before it counts as timed out.
// A variable only so that tests can shorten it.
extern DWORD AnalyzerTimeoutMs;

// The program's folder, with its trailing backslash: the long form is the analyzer's
// current directory and names it for CreateProcessA, the short (8.3) form begins its
// command line. The short form is empty when GetShortPathNameA fails.
struct ProgramFolder {
    std::string longForm;
    std::string shortForm;
};
ProgramFolder FindProgramFolder();

// shortFolder "NVX.EXE " option " " '"' path '"'
std::string BatchCommandLine(const std::string& shortFolder, const std::string& option,
                             const std::string& path);
// shortFolder "NVX.EXE -?"
std::string HelpCommandLine(const std::string& shortFolder);

// The text the output box shows for a run result, or nullptr for results without one.
const char* RunResultMessage(int32_t result);

// The worker thread's body: runs the analyzer for every path of the File list with every
// option of the Option list, builds the Log text, then empties the File list. Writes its
// progress into the output box of `window` (an HWND). Always returns 0.
DWORD WINAPI BatchWorker(void* window);

// Runs "NVX.EXE -?" on the calling thread and shows its output, unnormalised. Returns 0.
LRESULT HelpRun(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
