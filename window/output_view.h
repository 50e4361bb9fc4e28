#pragma once
// The output box: the main window's read-only, word-wrapped EDIT control, made to take a Log
// text of any size without holding the window up.
//
// A text that the control lays out quickly it holds whole, as a plain EDIT control does. A
// larger one the box keeps itself and gives the control only the pages around what shows,
// moving them as the user scrolls; long lines there are cut into rows of the box's width,
// so the control never wraps a long line itself. WM_GETTEXT, WM_GETTEXTLENGTH, EM_SETSEL,
// EM_GETSEL and WM_COPY (Ctrl+C, the context menu's Copy) answer for the whole text either
// way, and the scroll bar stands for the whole text.
#include <windows.h>

// Takes over the control's messages, keeping its text; undone when the control is destroyed.
void AttachOutputView(HWND edit);

// Whether the control now holds only a part of the text (for the tests).
bool OutputViewIsPaged(HWND edit);
