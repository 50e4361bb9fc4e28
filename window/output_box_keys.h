#pragma once
// The output box is a read-only Log that the keyboard reaches with Tab, in a dialog whose
// Enter and Esc do nothing. A multi-line EDIT control asks the dialog manager for every key
// (DLGC_WANTALLKEYS), so Tab would stay in it, and in a dialog it answers Esc by posting
// WM_CLOSE to its parent, which ends the window: the box keeps these keys from its control.
#include <windows.h>

// The box's answer to WM_GETDLGCODE, from its control's answer: the dialog manager keeps Tab,
// Shift+Tab, Enter and Esc (moving the focus, or the window's inert IDOK and IDCANCEL); the
// box still takes the characters and the arrows. Nor does the dialog manager select the whole
// Log as the focus arrives (no DLGC_HASSETSEL): a user who tabs into the Log, or comes back to
// the window, finds the caret and the selection where they left them, and a screen reader
// reads from the caret rather than announcing the whole Log as selected. Ctrl+A selects it all.
LRESULT OutputBoxDialogCode(LRESULT controlCode);

// Whether the message is an Esc or Enter key press, or the character it types, that the box
// keeps from its control, also where it was not sent by the dialog manager.
bool IsKeyKeptFromOutputBox(UINT message, WPARAM key);
