#pragma once
// The batch's progress as the user sees it, on the window's thread: the worker's posted texts in
// the output box at a reader's pace, and the same progress on the taskbar button
// (window/taskbar_progress.h). Nobody reads more than about ten texts a second, and each costs
// the window (and under Wine the server the runs use) milliseconds of layout and painting.
//
// A progress text that comes sooner than the interval after the last one shown waits, the
// newest replacing an older one, until a one-shot timer shows it. Shown at once: a failure
// message, the last file's progress text and any other text; after a failure the next
// progress text waits the interval too, so the message stays at least that long.
#include <windows.h>

#include <cstdint>
#include <memory>

#include "runs/box_text.h"

// The one-shot timer that shows a held progress text when the interval ends. A forged
// WM_TIMER with this id only shows the held text a little early, or nothing.
constexpr UINT_PTR ID_TIMER_BOX_TEXT = 2;
// About ten texts a second at most.
constexpr DWORD kBoxTextIntervalMs = 100;

// The pace's state, kept with the window (window/main_window_state.h).
struct BoxTextPace {
    // The shortest time between two texts shown; 0 shows every text as it comes.
    DWORD intervalMs = kBoxTextIntervalMs;
    bool shownYet = false;
    ULONGLONG shownAt = 0;
    // The newest progress text that waits for the interval to end, or null.
    std::unique_ptr<BoxText> held;
    bool timerSet = false;
};

// For the initialisation step: the window talks to the shell's taskbar button, and lets the
// shell's message that the button exists through.
void PrepareTaskbarButton(HWND window);
// On TaskbarButtonCreatedMessage() (window/taskbar_progress.h).
void OnTaskbarButtonCreated(HWND window);

// On kBoxTextPostedMessage: takes the posted text, and shows it now or when the interval ends.
void OnBoxTextPosted(HWND window);
// On WM_TIMER with ID_TIMER_BOX_TEXT: shows the held text.
void OnBoxTextTimer(HWND window);

// Run, once the worker has started on `files` files: the box shows the processing line now,
// and the taskbar button a batch with none done.
void BeginBatchProgress(HWND window, int32_t files);
// The poll has seen the worker end, right before the box shows the Log text: the held text is
// dropped, the button's progress cleared, and the button flashed once when the window is
// not the one in front (or is minimised).
void EndBatchProgress(HWND window);
