#pragma once
// Files and folders dropped from the shell.
#include <windows.h>
#include <shellapi.h>

#include <string>

// WM_DROPFILES: replaces the File list with the dropped items and lists them. Ignored
// during a batch, since the worker owns the File list and the Log text. Each item is listed
// and passed on by its name in the ANSI code page when that holds it and it fits in 259
// characters, else by its short (8.3) form; an item with neither is listed as the code page
// can show it, and its runs are not made (FileListNameErrors says why).
void OnFilesDropped(HWND window, HDROP drop);
