#pragma once
// The worker threads' entries: the batch and the help run, each the body of a thread that the
// window starts with its own handle as the parameter. Each takes its inputs from the window's
// batch state (runs/batch_state.h), runs its core (runs/analyzer_jobs.h) with the analyzer
// beside this program and kAnalyzerTimeoutMs, and puts the result back. Both always return 0,
// the thread's exit code by which the window's poll sees the end.
#include <windows.h>

#include "runs/batch_state.h"

// For the window: where the workers find `state` (null: none), until it is taken back with a
// null. It is kept in the window's GWLP_USERDATA slot, beside the window's own state at
// DWLP_USER. (Another program of the same user could set either slot, as it could write this
// program's memory; UIPI keeps one of lower integrity from doing so.)
void GiveBatchState(HWND window, BatchState* state);
// The batch state that `window` was given, or null.
BatchState* BatchStateOf(HWND window);

// The batch: BuildBatchLog over the state's files, their name errors and its options, its texts
// to the state's `show`; the result becomes the Log text, and the files and their name errors
// are emptied. Beeps when there are no files.
DWORD WINAPI BatchWorker(void* window);

// The help run: BuildHelpLog, whose result becomes the help's Log text. Shows nothing itself.
DWORD WINAPI HelpWorker(void* window);
