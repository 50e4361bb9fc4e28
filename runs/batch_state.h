#pragma once
// The batch's inputs and results: what Run and a drop hand to the worker thread, and what it
// hands back. The window owns one, with the rest of its state (window/main_window_state.h),
// and the worker reaches it through the window's handle (runs/job_threads.h). From the
// worker's start until its end the worker has all of it to itself; the window touches it
// again only once its poll has seen the worker end.
#include <string>
#include <vector>

#include "runs/analyzer_jobs.h"
#include "runs/box_text.h"
#include "runs/captured_run.h"

struct BatchState {
    // What the output box shows after a drop, a batch or a help run: 8-bit ANSI text with
    // CR LF line ends, never holding a zero byte.
    std::string logText;
    // The help run's Log text, which its worker builds while the Log text stays what the box
    // shows; the window makes it the Log text once the poll has seen that worker end.
    std::string helpLogText;
    // The full paths given last, in their order; empty before the first drop and after a batch.
    std::vector<std::string> files;
    // Why the name at the same index of `files` cannot be given to the analyzer (a system error
    // code), ERROR_SUCCESS (0) where it can; an index past its end counts as 0. Replaced and
    // emptied with `files`.
    std::vector<unsigned long> fileNameErrors;
    // The entries of the options box split at every ';', rebuilt by every Run.
    std::vector<std::string> options;
    // Where the batch's progress and failure texts go, on the worker's thread: the window's
    // posted box texts.
    BatchDisplay show;
    // How each run of a batch or a help run is made: captured, as the program makes them; the
    // benchmarks put a bare run in its place to time the same window without the capture.
    AnalyzerRun run = RunCaptured;
};
