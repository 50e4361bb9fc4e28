#pragma once
// A control that has the keyboard focus and is then disabled leaves the focus nowhere, and
// from then on neither Tab nor typing does anything until the user clicks: the focus moves
// first.
#include <windows.h>

// Disables the control `id` of the window. When it has the focus, the focus first goes to the
// options box, the one control a user types into, the way the dialog manager moves it.
void DisableControlKeepingFocus(HWND window, int id);
