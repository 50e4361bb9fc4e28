#include "window/window_icon.h"

#include "window/program_icon_id.h"

namespace {

// Not LR_SHARED: the system may hand back the shared icon of a resource at the size it was
// first asked for (its documentation keeps LR_SHARED to one standard size). Each size is
// loaded on its own, and is its owner's to destroy.
UniqueIcon LoadProgramIcon(int widthMetric, int heightMetric) {
    return UniqueIcon(static_cast<HICON>(LoadImageA(
        GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_PROGRAM_ICON), IMAGE_ICON,
        GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric), LR_DEFAULTCOLOR)));
}

void SetIcon(HWND window, WPARAM which, const UniqueIcon& icon) {
    if (icon.IsValid()) {
        // WM_SETICON hands back the icon set before; none was.
        SendMessageA(window, WM_SETICON, which, reinterpret_cast<LPARAM>(icon.Get()));
    }
}

}  // namespace

WindowIcons AttachWindowIcons(HWND window) {
    WindowIcons icons;
    icons.largeIcon = LoadProgramIcon(SM_CXICON, SM_CYICON);
    icons.smallIcon = LoadProgramIcon(SM_CXSMICON, SM_CYSMICON);
    SetIcon(window, ICON_BIG, icons.largeIcon);
    SetIcon(window, ICON_SMALL, icons.smallIcon);
    return icons;
}
