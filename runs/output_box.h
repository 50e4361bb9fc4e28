#pragma once
// What the analyzer jobs know of the output box: its first text and how to replace its text.
// The box itself, the subclassed EDIT control, is window/output_box_control.h.
#include <windows.h>

#include <string>

#include "runs/control_ids.h"

// The output box's first text, and the Log text of a batch started without files.
constexpr char kDropHint[] = "Drag-and-drop Nolvex files to here from Windows Explorer ...";

// Replaces the text of the main window's large read-only box, the only place the analyzer
// jobs write to. From a thread other than the window's this is a sent message, which
// completes only while the window's thread handles messages. The text arrives as WM_SETTEXT,
// which the box's procedure takes (OnSetText in window/output_box_control.cpp): the box keeps
// the text and gives the EDIT control all of it, or only the pages that show.
inline void ShowInOutputBox(HWND window, const std::string& text) {
    SetWindowTextA(GetDlgItem(window, IDC_OUTPUT), text.c_str());
}
