#include "window/output_copy_key.h"

#include "runs/control_ids.h"

namespace {

constexpr WPARAM kCtrlCCharacter = 3;  // what Ctrl+C types

bool HasOwnSelection(HWND control) {
    if (!(SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)) {
        return false;  // not an edit box, or the output box
    }
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(control, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return start != end;
}

bool IsCtrlInsert(const MSG& message) {
    return message.message == WM_KEYDOWN && message.wParam == VK_INSERT &&
           GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_MENU) >= 0;
}

}  // namespace

bool CopyOnCopyKeys(HWND window, const MSG& message) {
    const bool ctrlC = message.message == WM_CHAR && message.wParam == kCtrlCCharacter;
    if (!ctrlC && !IsCtrlInsert(message)) {
        return false;
    }
    const HWND output = GetDlgItem(window, IDC_OUTPUT);
    const HWND target = message.hwnd;
    if (!output || (ctrlC && target == output) || (target != window && !IsChild(window, target)) ||
        (target != output && HasOwnSelection(target))) {
        return false;
    }
    // The box's own Copy: the same bytes and formats as Ctrl+C in the box itself.
    SendMessageA(output, WM_COPY, 0, 0);
    return true;
}
