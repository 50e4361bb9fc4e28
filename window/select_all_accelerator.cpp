#include "window/select_all_accelerator.h"

#include "runs/control_ids.h"

UniqueAccelerator CreateSelectAllAccelerator() {
    ACCEL selectAll = {};
    selectAll.fVirt = 0;  // no FVIRTKEY: the key is a character code
    selectAll.key = 1;    // what Ctrl+A types
    selectAll.cmd = IDM_SELECT_ALL_OUTPUT;
    return UniqueAccelerator(CreateAcceleratorTableA(&selectAll, 1));
}

void SelectWholeOutput(HWND window) {
    const HWND output = GetDlgItem(window, IDC_OUTPUT);
    const HWND focus = GetFocus();
    if (focus && focus != output && IsChild(window, focus) &&
        (SendMessageA(focus, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)) {
        // A start of -1 removes the selection and keeps the caret.
        SendMessageA(focus, EM_SETSEL, static_cast<WPARAM>(-1), 0);
    }
    SendMessageA(output, EM_SETSEL, 0, -1);
}
