#pragma once
// The program's one window: a resizable dialog with the output box, the options box and
// its label, and the "?", Run and Exit buttons.
#include <windows.h>

extern const char kMainWindowCaption[];

// Builds the window hidden, with its controls, its state (window/main_window_state.h) and
// its accelerator, and gives the focus to Run. NULL when the window could not be created.
HWND CreateMainWindow();

// The window's dialog and its six controls as CreateMainWindow makes them, hidden, titled
// `caption`, with `procedure` as the dialog procedure, and nothing more: no state, no
// accelerator, no AttachOutputBox, no focus set. NULL when the dialog could not be created. (The
// start-up benchmark's baseline.)
HWND CreateDialogWithControls(const char* caption, DLGPROC procedure);
