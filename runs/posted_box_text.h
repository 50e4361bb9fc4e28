#pragma once
// The output box's texts from the batch's worker thread, handed to the window's thread
// without waiting for it. The worker leaves its newest text in one slot and posts the window
// a notice only when the slot was empty; on the notice the window takes whatever text is
// newest and decides when to show it (window/box_text_pace.h). Texts are so taken in the
// order they were posted, and when several came while the window was busy it goes straight
// to the newest (every failure is also in the Log text). The slot owns the text that waits,
// so nothing is lost or kept when the window or the worker goes first. The notice carries
// nothing: a text's address in a posted message could be forged by any program that can post
// to the window, and a notice that no worker posted only finds the waiting text a little
// early, or nothing. One batch at a time posts.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

// A text for the output box, and what it tells the window besides.
struct BoxText {
    enum class Kind {
        kPlain,     // any other text
        kProgress,  // the file the batch goes on to
        kFailure,   // a run's failure message
    };
    std::string text;
    Kind kind = Kind::kPlain;
    // For a progress or failure text: the file it is about, 1 to `files`, of the batch's files.
    int32_t file = 0;
    int32_t files = 0;
};

// The notice posted to the main window; its parameters are not used.
constexpr UINT kBoxTextPostedMessage = WM_APP + 1;

// Worker side: leaves `text` for the output box of `window` and returns at once.
void PostBoxText(HWND window, BoxText text);

// Window side, on kBoxTextPostedMessage: the waiting text, or null when none waits.
std::unique_ptr<BoxText> TakePostedBoxText();

// Window side, once the worker has ended: forgets a text that still waits, so that no
// progress or failure text comes after the finished Log text.
void DiscardPostedBoxText();
