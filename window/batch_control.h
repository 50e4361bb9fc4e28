#pragma once
// The worker thread's life: Run starts it, the poll notices its end, and the program's
// end stops it before the shared state goes away.
#include <windows.h>

// Polls the worker thread while a batch runs.
constexpr UINT_PTR ID_TIMER_POLL = 1;
constexpr UINT kPollIntervalMs = 100;

// From Run until the poll has seen the worker end.
bool BatchIsRunning();

// Run: takes the option string, and with files dropped starts the worker and the poll.
LRESULT OnRunClicked(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The poll timer: once the worker has ended, shows the Log text and forgets the worker.
void OnPollTimer(HWND window);

// For the program's end, after the window is gone: ends the analyzer run in progress, lets
// the worker stop before its next run, waits for it while dispatching the messages it may
// send, then releases the shared state.
void StopWorkerAndReleaseState();
