#include "window/window_icon.h"

#include "window/program_icon_id.h"

namespace {

// Not LR_SHARED: the system may hand back the shared icon of a resource at the size it was
// first asked for (its documentation keeps LR_SHARED to one standard size). Each size is
// loaded on its own, and is the window's to destroy.
HICON LoadProgramIcon(int widthMetric, int heightMetric) {
    return static_cast<HICON>(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_PROGRAM_ICON), IMAGE_ICON,
                   GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric), LR_DEFAULTCOLOR));
}

void SetIcon(HWND window, WPARAM which, HICON icon) {
    if (icon) {
        // WM_SETICON hands back the icon set before; none was.
        SendMessageA(window, WM_SETICON, which, reinterpret_cast<LPARAM>(icon));
    }
}

void TakeAndDestroyIcon(HWND window, WPARAM which) {
    if (HICON icon = reinterpret_cast<HICON>(SendMessageA(window, WM_SETICON, which, 0))) {
        DestroyIcon(icon);
    }
}

}  // namespace

void AttachWindowIcons(HWND window) {
    SetIcon(window, ICON_BIG, LoadProgramIcon(SM_CXICON, SM_CYICON));
    SetIcon(window, ICON_SMALL, LoadProgramIcon(SM_CXSMICON, SM_CYSMICON));
}

void ReleaseWindowIcons(HWND window) {
    TakeAndDestroyIcon(window, ICON_BIG);
    TakeAndDestroyIcon(window, ICON_SMALL);
}
