#pragma once
// The option string's entries on the main window: between the settings file
// (runs/per_user_settings.h) and the options box (IDC_OPTIONS). Neither reports anything.
#include <windows.h>

// Fills the options box with this program's option string (ReadOptions: this user's copy
// where there is one, else the settings file beside the program).
void LoadOptions(HWND window);
// Keeps the options box's text as this program's option string (WriteOptions).
void SaveOptions(HWND window);
