#pragma once
// The window's one accelerator: Ctrl+A types the character code 1, which becomes "select the
// whole output" wherever the focus is and never reaches the focused control.
#include <windows.h>

#include "window/unique_user_object.h"

// The accelerator's command (the same number as the output box's id).
constexpr int IDM_SELECT_ALL_OUTPUT = 100;

// The table with that one entry; empty when it could not be created. The main window keeps it
// in its state (window/main_window_state.h).
UniqueAccelerator CreateSelectAllAccelerator();

// The command: selects the whole output and leaves the focus where it is. An edit box that
// has the focus gives up its own selection, its caret staying where it was, so that the copy
// keys that follow copy the Log (window/output_copy_key.h) and not what that box had selected
// (what a Tab into it, or a double click, selects).
void SelectWholeOutput(HWND window);
