#pragma once
// The worker thread's life: Run starts it for a batch, "?" for a help run
// (window/help_control.h), the poll notices its end, and the window's end stops it before the
// window's state, which holds it, goes.
#include <windows.h>

struct MainWindowState;

// Polls the worker thread while a batch runs.
constexpr UINT_PTR ID_TIMER_POLL = 1;
constexpr UINT kPollIntervalMs = 100;

// From Run or "?" until the poll has seen the worker end: a batch or a help run goes on, and
// Run, "?", a drop and a paste are refused.
bool BatchIsRunning(HWND window);

// Run: takes the option string, and with files dropped starts the worker and the poll.
LRESULT OnRunClicked(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Starts the worker thread on `job` with the window as its parameter, and the poll.
void StartWorker(HWND window, MainWindowState& state, LPTHREAD_START_ROUTINE job);

// The poll timer: once the worker has ended, shows the Log text (a help run's: EndHelpRun)
// and forgets the worker. Does nothing while no worker runs.
void OnPollTimer(HWND window);

// The message loop's sleep: until the thread has messages to handle or `timeoutMs` has passed.
// A worker that ends meanwhile is seen at once, as the poll would see it, rather than up to a
// poll's interval later.
void WaitForMessagesOrBatchEnd(HWND window, DWORD timeoutMs);

// For the window's end (WM_NCDESTROY), before `state` goes: ends the analyzer run in
// progress, lets the worker stop before its next run, waits for it while dispatching the
// messages it may send, then withdraws the stop request. Nothing else waits for the worker.
// False when the wait failed and the worker may still use the state, which must then be kept.
bool StopBatch(MainWindowState& state);
