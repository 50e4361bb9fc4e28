#pragma once
#include <windows.h>

#include <string>

// The main window's large read-only box, the only place the analyzer jobs write to.
constexpr int IDC_OUTPUT = 100;

// Replaces the box's whole text. From a thread other than the window's this is a sent
// message, which completes only while the window's thread handles messages.
inline void ShowInOutputBox(HWND window, const std::string& text) {
    SetWindowTextA(GetDlgItem(window, IDC_OUTPUT), text.c_str());
}
