#pragma once
// What the main window owns besides its controls, in one place. CreateMainWindow gives each
// main window one MainWindowState, kept in the dialog's own DWLP_USER slot, and its batch state
// where the worker finds it (runs/job_threads.h); the dialog procedure takes both back at
// WM_NCDESTROY, stops the window's batch and frees them. Handlers reach it from their window
// handle. Not kept here: the output box's own state, which stays with its control.
#include <windows.h>

#include <memory>

#include "runs/batch_state.h"
#include "runs/unique_handle.h"
#include "window/accessible_names.h"
#include "window/batch_progress.h"
#include "window/posted_box_text.h"
#include "window/taskbar_progress.h"
#include "window/unique_user_object.h"
#include "window/window_icon.h"

struct MainWindowState {
    // The Log text, the File list and the Option list: the worker's from its start until the
    // poll has seen it end (runs/batch_state.h).
    BatchState batch;
    // Set once PrepareMainWindow has initialised and laid out the window; until then the
    // dialog procedure leaves every message to the dialog manager.
    bool messagesRouted = false;
    // Ctrl+A (window/select_all_accelerator.h); destroyed just before the window.
    UniqueAccelerator selectAllAccelerator;
    WindowIcons icons;
    // The output box's and "?"'s names for a screen reader; cleared as the window is
    // destroyed, before its controls.
    AccessibleNames accessibleNames;
    // The smallest window rectangle (frame included) that frame sizing may produce: 0 until
    // the initialisation step fixes it from the window's first size.
    int minTrackWidth = 0;
    int minTrackHeight = 0;
    // The batch's worker thread, from Run until the poll has seen it end. A running worker is
    // stopped and waited for before the state goes (StopBatch).
    UniqueHandle worker;
    // From Run or "?" until the poll has seen the worker end.
    bool pollTimerSet = false;
    // The worker runs the help, not a batch; Run was enabled when "?" started it.
    bool helpRunning = false;
    bool runEnabledBeforeHelp = false;
    // The worker's newest text for the output box, until the window takes it.
    BoxTextSlot postedText;
    // The batch's texts in the output box at a reader's pace, and its progress on the taskbar
    // button (window/batch_progress.h).
    BoxTextPace boxTextPace;
    TaskbarProgress taskbar;
};

// For CreateMainWindow: gives `window` a new, empty state and returns it; null when there
// was no memory for it, and the window then has none.
MainWindowState* GiveMainWindowState(HWND window);
// The state of `window`, or null for a window that has none (or has none any more).
MainWindowState* MainWindowStateOf(HWND window);
// For the dialog procedure at WM_NCDESTROY: takes the state off the window, so that nothing
// handled from then on reaches it; null when the window had none.
std::unique_ptr<MainWindowState> TakeMainWindowState(HWND window);
