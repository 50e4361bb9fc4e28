#include "window/keyboard_focus.h"

#include "runs/control_ids.h"

namespace {

void MoveFocusToOptions(HWND window) {
    const HWND options = GetDlgItem(window, IDC_OPTIONS);
    if (!options) {
        return;
    }
    // WM_NEXTDLGCTL also selects the whole text of the edit box it gives the focus to, as a
    // Tab does. Here the program moves the focus, not the user: the box keeps the selection
    // it had, so that the next key typed does not replace the option string, and Ctrl+A,
    // Ctrl+C still copies the Log.
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(options, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    SendMessageA(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(options), TRUE);
    SendMessageA(options, EM_SETSEL, start, end);
}

}  // namespace

void DisableControlKeepingFocus(HWND window, int id) {
    const HWND control = GetDlgItem(window, id);
    if (control && GetFocus() == control) {
        MoveFocusToOptions(window);
    }
    EnableWindow(control, FALSE);
}
