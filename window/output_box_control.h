#pragma once
// The output box's control: the main window's read-only, word-wrapped EDIT control, subclassed
// so that it takes a Log text of any size and shape without holding the window up. (What the
// analyzer jobs know of the box, ShowInOutputBox, is runs/output_box.h.)
//
// Every text reaches the box as WM_SETTEXT (ShowInOutputBox's SetWindowTextA, from any
// thread), or from the window's own thread by ShowInOutputBoxInPlace. A text that the control
// lays out quickly the box gives it whole, as a plain EDIT control holds it. Any other the box
// keeps itself and gives the control only the pages around what shows, moving them as the
// user scrolls; pages are cut by what they cost the control to lay out (tabs weigh far more
// than plain bytes), and the box cuts the rows of every line wider than the box itself, so the
// control never wraps one. WM_GETTEXT, WM_GETTEXTLENGTH, EM_SETSEL, EM_GETSEL and WM_COPY
// (Ctrl+C, the context menu's Copy) answer for the whole text either way, and so do the line
// messages that other programs read rows with (EM_GETLINE, EM_LINEINDEX and the others: rows
// counted in the whole text, copies within the caller's buffer; window/output_lines.h); the
// selection's two ends are kept in the whole text whatever pages the control holds, and the
// scroll bar stands for the whole text.
#include <windows.h>

#include <string>

// Makes the EDIT control the output box: takes over its messages, keeping its text; undone
// when the control is destroyed.
void AttachOutputBox(HWND edit);

// Shows `text` itself rather than a copy of it: the box answers from `text` until it is given
// another text, or until CopyInPlaceTextIntoOutputBox. The caller keeps `text` alive, and
// unchanged while the box may be asked for it: the window's own thread may change it between
// messages right before it gives the box another text.
void ShowInOutputBoxInPlace(HWND edit, const std::string& text);
// Makes the box hold a copy of a text it shows in place, before that text changes.
void CopyInPlaceTextIntoOutputBox(HWND edit);

// Whether the control now holds only a part of the text (for the tests).
bool OutputBoxIsPaged(HWND edit);
