#include "window/select_all_accelerator.h"

namespace {
// The table is kept as a property of its window, so that whichever way the window goes,
// the table goes with it.
const char kAcceleratorProperty[] = "NvxShell.SelectAllAccelerator";
}  // namespace

void AttachSelectAllAccelerator(HWND window) {
    ACCEL selectAll = {};
    selectAll.fVirt = 0;  // no FVIRTKEY: the key is a character code
    selectAll.key = 1;    // what Ctrl+A types
    selectAll.cmd = IDM_SELECT_ALL_OUTPUT;
    if (HACCEL table = CreateAcceleratorTableA(&selectAll, 1)) {
        if (!SetPropA(window, kAcceleratorProperty, table)) {
            DestroyAcceleratorTable(table);
        }
    }
}

HACCEL SelectAllAccelerator(HWND window) {
    return static_cast<HACCEL>(GetPropA(window, kAcceleratorProperty));
}

void ReleaseSelectAllAccelerator(HWND window) {
    if (HACCEL table = static_cast<HACCEL>(RemovePropA(window, kAcceleratorProperty))) {
        DestroyAcceleratorTable(table);
    }
}
