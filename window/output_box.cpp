#include "window/output_box.h"

#include "runs/control_ids.h"
#include "window/output_box_control.h"

void ShowBoxText(HWND window, const std::string& text) {
    // The box takes it as WM_SETTEXT (window/output_box_control.cpp).
    SetWindowTextA(GetDlgItem(window, IDC_OUTPUT), text.c_str());
}

void ShowLogTextInPlace(HWND window, const std::string& logText) {
    GiveOutputBoxTextInPlace(GetDlgItem(window, IDC_OUTPUT), logText);
}
