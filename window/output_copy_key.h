#pragma once
// Ctrl+C copies the output box's selection from whichever control has the focus, as long as
// that control has no selection of its own to copy: the keyboard cannot reach the output box
// (it is no tab stop), but Ctrl+A selects its whole text from anywhere.
#include <windows.h>

// For the message loop, before the dialog keys: when `message` is the Ctrl+C typed into the
// window or a control of it other than the output box, and that control has no selection
// (a button never has one; an edit box with a selection copies that itself), copies the
// output box's selection and returns true. The output box itself copies as it always does.
bool CopyOutputBoxOnCtrlC(HWND window, const MSG& message);
