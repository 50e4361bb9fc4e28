#include "window/output_copy_key.h"

#include "runs/control_ids.h"

namespace {

constexpr WPARAM kCtrlCCharacter = 3;  // what Ctrl+C types

bool HasOwnSelection(HWND control) {
    if (!(SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)) {
        return false;  // not an edit box
    }
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(control, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return start != end;
}

}  // namespace

bool CopyOutputBoxOnCtrlC(HWND window, const MSG& message) {
    if (message.message != WM_CHAR || message.wParam != kCtrlCCharacter) {
        return false;
    }
    const HWND output = GetDlgItem(window, IDC_OUTPUT);
    const HWND target = message.hwnd;
    if (!output || target == output || (target != window && !IsChild(window, target)) ||
        HasOwnSelection(target)) {
        return false;
    }
    // The box's own Copy: the same bytes and formats as Ctrl+C in the box itself.
    SendMessageA(output, WM_COPY, 0, 0);
    return true;
}
