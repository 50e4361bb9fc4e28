#pragma once
// The batch's progress as the user sees it: the worker's texts in the output box at the pace
// at which a person reads (about ten progress texts a second at most), and the same progress
// on the taskbar button (window/taskbar_progress.h), all on the window's thread.
//
// Nobody reads more, and each text shown costs the window (and, under Wine, the server that
// the runs use too) some milliseconds of layout and painting. A progress text that comes sooner
// than the interval after the last text shown is held back, the newest replacing an older one, and
// shown when the interval ends (a one-shot timer). Shown at once, as they come: a run's failure
// message (and the text held before it goes: it is older), the last file's progress text, which
// stays until the finished Log text, and any other text. After a failure message the next progress
// text waits for the interval as well, so the message shows at least that long. The worker is never
// held up: it posts (runs/posted_box_text.h), and the window takes every text as soon as it is
// posted, whether it shows it now or later.
#include <windows.h>

#include <cstdint>
#include <memory>

#include "runs/posted_box_text.h"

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
