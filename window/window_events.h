#pragma once
// The life of the main window once it is built: the routing of its messages, its handlers,
// and the message loop that runs until the window is gone.
#include <windows.h>

#include <vector>

#include "window/dropped_files.h"

// Given to CreateDialogIndirectParamA. Until the window is prepared it leaves every
// message to the dialog manager; from then on buttons reach their handlers first and
// everything else goes to RouteMainWindowMessage. At WM_NCDESTROY, however the window goes, it
// stops the window's batch and frees the window's state (window/main_window_state.h).
INT_PTR CALLBACK MainDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Routes each of the window's messages but the buttons' to its handler (an ordinary function,
// not a window procedure). TRUE for WM_SIZING, 0 otherwise.
INT_PTR RouteMainWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

LRESULT OnExitClicked(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Ends the window: its accelerator table first, then the window itself.
void EndMainWindow(HWND window);

// Initialises and lays out the hidden window, routes its messages, and shows it.
void PrepareMainWindow(HWND window);
// One message of the loop: the accelerator, the output box's Ctrl+C and a paste of files
// first, then the dialog keys, then the rest.
void HandleMainWindowMessage(HWND window, MSG& message);
// Prepares and shows the window, takes `files` as a drop (the files the program was started
// with; none: nothing changes), and runs its messages until the window is gone; WM_QUIT does
// not end it.
void RunMainWindow(HWND window, const std::vector<GivenFile>& files);
