#pragma once
// The two jobs that run the analyzer NVX.EXE from the program's own folder, as cores that take
// all they work on as values and give their Log text as their result: the batch over every
// file and every option, and the help run. Their threads' entries are runs/job_threads.h; the
// output's road from the analyzer's pipe to the box is told in README ("The two roads").
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runs/box_text.h"

// The output box's first text, and the Log text of a batch started without files.
constexpr char kDropHint[] = "Drag-and-drop Nolvex files to here from Windows Explorer ...";

// Every analyzer run may go this long without output before it counts as timed out.
constexpr DWORD kAnalyzerTimeoutMs = 60000;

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
// long form), and quotedPath is the path in double quotes, with its trailing backslash
// characters in the ANSI code page doubled so that the C runtime's rules do not take them
// with the closing quote ("C:\\"; runs/quoted_path.h).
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

// The batch: every one of `files` with every one of `options` (in that order, file by file)
// through `run`, with the analyzer in `folder` and `timeoutMs` for each run; its progress and
// failures go to `show` (when set): each progress text names the file the batch goes on to (file
// i of files), each failure message the file whose run failed. Returns the Log text: the header,
// each run's output and trailer, a separator line after each file, with normalised line ends;
// the drop hint when there are no files. `nameErrors[i]` says why files[i] cannot be given to the
// analyzer (a system error code), ERROR_SUCCESS or no entry where it can. A run that could not be
// made (it appended nothing) leaves in the Log text what the box showed (the message, CR LF, the
// command line, CR LF), the system's text for its error and CR LF when there is one, then
// CR LF. A run is not tried, and fails so, when the analyzer's path is too long to start it
// or its folder cannot be named, and for a file with a name error. Once the program asks the
// analyzer to stop (runs/analyzer_stop.h) no further run is made, and what was built so far
// is returned as it is.
std::string BuildBatchLog(const std::vector<std::string>& files,
                          const std::vector<unsigned long>& nameErrors,
                          const std::vector<std::string>& options, const ProgramFolder& folder,
                          const AnalyzerRun& run, DWORD timeoutMs, const BatchDisplay& show);
// The help run with the analyzer in `folder` and `timeoutMs` for its run. Returns its Log text:
// the output, unnormalised, or the trace of a run that could not be made.
std::string BuildHelpLog(const ProgramFolder& folder, const AnalyzerRun& run, DWORD timeoutMs);
