#pragma once
// The "?" button's help run, on the worker thread as a batch runs (window/batch_control.h), so
// that a slow or hanging "-?" never holds the window.
#include <windows.h>

struct MainWindowState;

// "?": refused with a beep while a batch or a help run goes on; else disables Run and starts
// the help run's worker and the poll. The box keeps what it shows until the help's text comes.
LRESULT OnHelpClicked(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// For the poll, once the help's worker has ended: its text becomes the Log text and shows, and
// Run is enabled again when it was before.
void EndHelpRun(HWND window, MainWindowState& state);
