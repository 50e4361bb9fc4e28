#include "window/output_box_keys.h"

LRESULT OutputBoxDialogCode(LRESULT controlCode) {
    return controlCode & ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTMESSAGE | DLGC_WANTTAB |
                                               DLGC_HASSETSEL);
}

bool IsKeyKeptFromOutputBox(UINT message, WPARAM key) {
    switch (message) {
        case WM_KEYDOWN:
            return key == VK_ESCAPE || key == VK_RETURN;
        case WM_CHAR:
            return key == 27 || key == '\r' || key == '\n';  // Esc, Enter, Ctrl+Enter
        default:
            return false;
    }
}
