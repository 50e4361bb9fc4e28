#pragma once
// The window's one accelerator: Ctrl+A types the character code 1, which becomes "select the
// whole output" wherever the focus is and never reaches the focused control.
#include <windows.h>

// The accelerator's command (the same number as the output box's id).
constexpr int IDM_SELECT_ALL_OUTPUT = 100;

// Creates the table and gives it to `window`, which owns it from then on: it is destroyed by
// ReleaseSelectAllAccelerator, at the latest when the window is destroyed.
void AttachSelectAllAccelerator(HWND window);
// The window's table, or NULL when it has none.
HACCEL SelectAllAccelerator(HWND window);
// Destroys the window's table, if it still has one.
void ReleaseSelectAllAccelerator(HWND window);
