#pragma once
// The slot behind PostBoxText (window/output_box.h): the batch's texts handed from its worker
// thread to the window's thread without waiting. The worker leaves its newest text in one slot
// and posts the window a notice only when the slot was empty; on the notice the window takes
// whatever text is newest (window/batch_progress.h). Texts are so taken in the order they were
// posted, and when several came while the window was busy it goes straight to the newest
// (every failure is also in the Log text). The slot owns the text that waits, so nothing is
// lost or kept when the window or the worker goes first. The notice carries nothing: a text's
// address in a posted message could be forged by any program that can post to the window,
// and a notice that no worker posted only finds the waiting text a little early, or nothing.
// The main window keeps one with its state (window/main_window_state.h).
#include <windows.h>

#include <atomic>
#include <memory>

#include "runs/box_text.h"

// The notice posted to the main window; its parameters are not used.
constexpr UINT kBoxTextPostedMessage = WM_APP + 1;

class BoxTextSlot {
  public:
    BoxTextSlot() = default;
    ~BoxTextSlot() { Discard(); }
    BoxTextSlot(const BoxTextSlot&) = delete;
    BoxTextSlot& operator=(const BoxTextSlot&) = delete;

    // Worker side: leaves `text` for `window` and returns at once; posts the notice only when
    // the slot was empty.
    void Post(HWND window, BoxText text);
    // Window side, on kBoxTextPostedMessage: the waiting text, or null when none waits.
    std::unique_ptr<BoxText> Take();
    // Window side, once the worker has ended: forgets a text that still waits, so that no
    // progress or failure text comes after the finished Log text.
    void Discard();

  private:
    // The newest text that the window has not taken yet, or null. An exchange of one pointer
    // is the whole hand-over: neither thread ever waits for the other.
    std::atomic<BoxText*> waiting_{nullptr};
};
