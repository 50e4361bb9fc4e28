#pragma once
// The output box's texts from the batch's worker thread, handed to the window's thread
// without waiting for it. The worker leaves its newest text in one slot and posts the window
// a notice only when the slot was empty; on the notice the window takes and shows whatever
// text is newest. Texts are so shown in the order they were posted, and when several came
// while the window was busy it goes straight to the newest (every failure is also in the Log
// text). The slot owns the text that waits, so nothing is lost or kept when the window or the
// worker goes first. The notice carries nothing: a text's address in a posted message could be
// forged by any program that can post to the window, and a notice that no worker posted only
// shows the waiting text a little early, or nothing. One batch at a time posts.
#include <windows.h>

#include <string>

// The notice posted to the main window; its parameters are not used.
constexpr UINT kBoxTextPostedMessage = WM_APP + 1;

// Worker side: leaves `text` for the output box of `window` and returns at once.
void PostBoxText(HWND window, std::string text);

// Window side, on kBoxTextPostedMessage: shows the waiting text, if any, in the output box.
void ShowPostedBoxText(HWND window);

// Window side, once the worker has ended: forgets a text that still waits, so that no
// progress or failure text comes after the finished Log text.
void DiscardPostedBoxText();
