#pragma once
// Files and folders dropped from the shell.
#include <windows.h>
#include <shellapi.h>

#include <string>

// The path by which the analyzer can open a dropped item, in the ANSI code page: the name
// itself when the code page holds it and it fits in 259 characters, else its short (8.3)
// form, and only when that fails too the lossy conversion.
std::string AnsiPathForAnalyzer(const std::wstring& widePath);

// WM_DROPFILES: replaces the File list with the dropped items and lists them. Ignored
// during a batch, since the worker owns the File list and the Log text.
void OnFilesDropped(HWND window, HDROP drop);
