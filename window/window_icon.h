#pragma once
// The window's own icons, the program's icon at the sizes the system shows a window's icons:
// the large one for Alt+Tab and the taskbar, the small one for the caption.
#include <windows.h>

#include "window/unique_user_object.h"

struct WindowIcons {
    UniqueIcon largeIcon;  // ICON_BIG
    UniqueIcon smallIcon;  // ICON_SMALL
};

// Loads the program's icon (IDI_PROGRAM_ICON of the program's module) at both sizes and gives
// them to `window` (WM_SETICON). The window shows them but does not destroy them: the caller
// keeps them until the window is gone. A module without that icon leaves the window as it is.
WindowIcons AttachWindowIcons(HWND window);
