#pragma once
// The output box's control: the main window's read-only, word-wrapped EDIT control, subclassed
// so that it takes a Log text of any size and shape without holding the window up. Texts come
// in by the box's face (window/output_box.h) only.
//
// A text that the control lays out quickly the box gives it whole. Any other the box keeps
// itself and gives the control only the pages around what shows, moving them as the user
// scrolls (window/output_pages.h, window/output_rows.h). Whatever it holds, the box answers
// for the whole text: WM_GETTEXT, the selection, Copy, the scroll bar and the line messages
// that other programs read rows with (window/output_lines.h).
#include <windows.h>

#include <string>

// Makes the EDIT control the output box: takes over its messages, keeping its text; undone
// when the control is destroyed.
void AttachOutputBox(HWND edit);

// Shows `text` itself rather than a copy of it: the box answers from `text` until it is given
// another text, or until CopyInPlaceTextIntoOutputBox. The caller keeps `text` alive, and
// unchanged while the box may be asked for it: the window's own thread may change it between
// messages right before it gives the box another text.
void GiveOutputBoxTextInPlace(HWND edit, const std::string& text);
// Makes the box hold a copy of a text it shows in place, before that text changes.
void CopyInPlaceTextIntoOutputBox(HWND edit);

// Whether the control now holds only a part of the text (for the tests).
bool OutputBoxIsPaged(HWND edit);
