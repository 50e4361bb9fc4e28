#pragma once
// Files pasted into the window: what a file manager's Copy leaves on the clipboard (CF_HDROP)
// is taken as a drop of the same files (window/dropped_files.h), whichever control has the
// focus.
#include <windows.h>

// For the message loop, before the dialog keys: Ctrl+V, and Shift+Insert, its twin in every
// edit box, with files on the clipboard, in the window or any of its controls. Takes the files
// as a drop (refused as a drop is during a batch or a help run) and returns true: the key goes
// no further. False for every other message, and when the clipboard holds no files, so that
// the options box pastes text as an edit box does.
bool PasteFilesOnKey(HWND window, const MSG& message);
