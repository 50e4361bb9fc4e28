#pragma once
// Ctrl+C and Ctrl+Insert copy the output box's selection from whichever control has the
// focus, as long as that control has no selection of its own to copy: Ctrl+A selects the
// whole Log from anywhere (window/select_all_accelerator.h), and the copy keys then reach it.
// Both keys copy through the box's own Copy (WM_COPY), which copies from the whole text: an
// EDIT control answers Ctrl+Insert with a copy of its own, which for a Log shown in pages
// holds only the pages it has, with the rows the box cut.
#include <windows.h>

// For the message loop, before the dialog keys: when `message` is Ctrl+C (the character it
// types) or Ctrl+Insert (the key press) in the window or a control of it, and that control
// has no selection of its own (a button never has one; an edit box with a selection copies
// that itself, with either key), copies the output box's selection and returns true. In the
// output box itself Ctrl+C reaches the box's Copy as it is; Ctrl+Insert is taken here.
bool CopyOnCopyKeys(HWND window, const MSG& message);
