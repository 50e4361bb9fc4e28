#pragma once
// Finds another program's main window from outside, as the end-to-end driver does.
#include <windows.h>

#include <string>

// The top-level window whose caption is exactly `caption`, byte for byte (FindWindowA ignores
// letter case under Wine), and, unless `processId` is 0, that belongs to that process.
// nullptr when there is none.
HWND FindTopWindow(const std::string& caption, DWORD processId);
