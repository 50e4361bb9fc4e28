#pragma once
// Files and folders given to the window: dropped from the shell, pasted after a file manager's
// Copy (window/pasted_files.h) or named on the command line (window/command_line_files.h). All
// of them are taken as a drop is (TakeFiles).
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

// A file or folder given to the window, as the system names it (UTF-16), and why it cannot be
// run when that is known before its name is looked at (a system error code: a path given on the
// command line that names nothing); ERROR_SUCCESS for a dropped or pasted item, which the shell
// gives as it is.
struct GivenFile {
    std::wstring path;
    unsigned long error = ERROR_SUCCESS;
};

// What a drop does: replaces the File list with the given items and lists them, in their order,
// and enables Run. Refused during a batch or a help run, since the worker owns the File list and
// the Log text. Each item is listed and passed on by its name in the ANSI code page when that
// holds it and it fits in 259 characters, else by its short (8.3) form; an item with neither is
// listed as the code page can show it. An item with neither, or with an error of its own, makes
// no runs (the batch state's name errors say why). Empty paths are no items; with none nothing
// changes.
void TakeFiles(HWND window, const std::vector<GivenFile>& files);

// The names that a drop handle holds, in its order, empty ones included; the handle is left as
// it is (a dropped one is DragFinish's, a clipboard's the clipboard's).
std::vector<GivenFile> FilesOfDrop(HDROP drop);

// WM_DROPFILES: TakeFiles with the dropped items, then DragFinish.
void OnFilesDropped(HWND window, HDROP drop);
