#pragma once
// The state that the window and the batch share. The window owns it; from the worker's
// start until its end the worker has all of it to itself. Only the jobs' thin entries
// (BatchWorker, HelpWorker: runs/analyzer_jobs.h) and the window touch it; the jobs' cores take
// what they need as arguments.
#include <string>
#include <vector>

// What the output box shows after a drop, a batch or a help run: 8-bit ANSI text with
// CR LF line ends, never holding a zero byte.
extern std::string LogText;
// The help run's Log text, which its worker builds while the Log text stays what the box shows;
// the window makes it the Log text once the poll has seen that worker end.
extern std::string HelpLogText;
// The full paths dropped last, in the shell's order; empty before the first drop and
// after a batch.
extern std::vector<std::string> FileList;
// Why the name at the same index of the File list cannot be given to the analyzer (a system
// error code), ERROR_SUCCESS (0) where it can; an index past its end counts as 0. Replaced
// and emptied with the File list.
extern std::vector<unsigned long> FileListNameErrors;
// The entries of the options box split at every ';', rebuilt by every Run.
extern std::vector<std::string> OptionList;
