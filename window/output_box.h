#pragma once
// The output box's face: the only ways a text gets into the main window's Log box. Which to call:
//  - ShowBoxText for any text the box shows as its own copy (a drop's listing, "Processing ...",
//    a batch's progress or failure text once the window takes it); from any thread.
//  - ShowLogTextInPlace for the Log text that a batch or help run has finished, which may be
//    hundreds of MB: the box shows it without a copy; from the window's own thread.
//  - PostBoxText, on the batch's thread, for its progress and failure texts: it leaves the text
//    for the window and returns at once; the window shows it at a reader's pace
//    (window/batch_progress.h).
// The box itself, the subclassed EDIT control that pages large texts, is
// window/output_box_control.h.
#include <windows.h>

#include <string>

#include "runs/box_text.h"

// Replaces the box's text with a copy of `text`. From a thread other than the window's this
// is a sent message, which completes only while the window's thread handles messages.
void ShowBoxText(HWND window, const std::string& text);

// Shows `logText` itself: the box answers from it until it is given another text, so the
// caller keeps it alive and unchanged until then (window/output_box_control.h).
void ShowLogTextInPlace(HWND window, const std::string& logText);

// Worker side: leaves `text` for the output box of the main window `window` and returns at
// once (its BoxTextSlot, window/posted_box_text.h).
void PostBoxText(HWND window, BoxText text);
