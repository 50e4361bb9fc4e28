#include "window/select_all_accelerator.h"

UniqueAccelerator CreateSelectAllAccelerator() {
    ACCEL selectAll = {};
    selectAll.fVirt = 0;  // no FVIRTKEY: the key is a character code
    selectAll.key = 1;    // what Ctrl+A types
    selectAll.cmd = IDM_SELECT_ALL_OUTPUT;
    return UniqueAccelerator(CreateAcceleratorTableA(&selectAll, 1));
}
