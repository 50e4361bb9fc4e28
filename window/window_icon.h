#pragma once
// The window's own icons, the program's icon at the sizes the system shows a window's icons:
// the large one for Alt+Tab and the taskbar, the small one for the caption.
#include <windows.h>

// Loads the program's icon (IDI_PROGRAM_ICON of the program's module) at both sizes and gives
// them to `window` (WM_SETICON), which owns them from then on: ReleaseWindowIcons destroys
// them. A module without that icon leaves the window as it is.
void AttachWindowIcons(HWND window);
// Takes the icons from `window` and destroys them; call it as the window goes (WM_NCDESTROY).
void ReleaseWindowIcons(HWND window);
