#pragma once
// The two jobs that run the analyzer NVX.EXE from the program's own folder: the batch over
// every dropped file and every option, and the help run.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

// Every analyzer run may go this long without output before it counts as timed out.
// A variable only so that tests can shorten it.
extern DWORD AnalyzerTimeoutMs;

// The program's folder, with its trailing backslash: the long form is the analyzer's
// current directory and names it for CreateProcessA, the short (8.3) form begins its
// command line. The short form is empty when GetShortPathNameA fails. A folder whose name
// the ANSI code page cannot hold has its short form as both.
struct ProgramFolder {
    std::string longForm;
    std::string shortForm;
    // Why no ANSI name names the folder (a system error code), or ERROR_SUCCESS. When set,
    // both forms hold the name as the code page shows it, for the traces only: no run is made.
    DWORD unnamed = ERROR_SUCCESS;
};
ProgramFolder FindProgramFolder();

// programPart " " option " " quotedPath, where programPart is shortFolder "NVX.EXE", in
// double quotes when the folder holds a blank or a tab (a volume without 8.3 names gives the
// long form), and quotedPath is the path in double quotes, with a trailing backslash doubled
// so that the C runtime's rules do not take it with the closing quote ("C:\\").
std::string BatchCommandLine(const std::string& shortFolder, const std::string& option,
                             const std::string& path);
// programPart " -?"
std::string HelpCommandLine(const std::string& shortFolder);

// The text the output box shows for a run result, or nullptr for results without one.
const char* RunResultMessage(int32_t result);

// One analyzer run in RunCaptured's shape: application path (or null), command line,
// current directory, the Log text to append to, time-out. After a run that could not be
// made (nothing appended), GetLastError() is the failing call's error.
using AnalyzerRun =
    std::function<int32_t(const char* applicationPath, const std::string& commandLine,
                          const char* currentDirectory, std::string& logText, DWORD timeoutMs)>;
// Where the batch shows its progress and its failures: the output box.
using ProgressDisplay = std::function<void(const std::string& text)>;

// The batch over the File list and the Option list with the analyzer in `folder`: builds
// the Log text, shows progress and failures through `show`, empties the File list. A run
// that could not be made (it appended nothing) leaves in the Log text what the box showed
// (the message, CR LF, the command line, CR LF), the system's text for its error and CR LF
// when there is one, then CR LF. A run is not tried, and fails so, when the analyzer's path
// is too long to start it or its folder cannot be named, and for a file whose name cannot be
// given to it (FileListNameErrors).
void RunBatch(const ProgramFolder& folder, const AnalyzerRun& run, const ProgressDisplay& show);
// The help run with the analyzer in `folder`: the Log text is its output, unnormalised, or
// the trace of a run that could not be made.
void RunHelp(const ProgramFolder& folder, const AnalyzerRun& run, const ProgressDisplay& show);

// The worker thread's body: runs the analyzer for every path of the File list with every
// option of the Option list, builds the Log text, then empties the File list. Hands its
// progress and failure texts to `window` (an HWND) for its output box without waiting for it
// (runs/posted_box_text.h). Always returns 0.
DWORD WINAPI BatchWorker(void* window);

// Runs "NVX.EXE -?" on the calling thread and shows its output, unnormalised. Returns 0.
LRESULT HelpRun(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
