#include "window/output_box.h"

#include <utility>

#include "runs/control_ids.h"
#include "window/main_window_state.h"
#include "window/output_box_control.h"

void ShowBoxText(HWND window, const std::string& text) {
    // The box takes it as WM_SETTEXT (window/output_box_control.cpp).
    SetWindowTextA(GetDlgItem(window, IDC_OUTPUT), text.c_str());
}

void PostBoxText(HWND window, BoxText text) {
    // The state outlives the worker that posts: the window's end waits for it.
    if (MainWindowState* state = MainWindowStateOf(window)) {
        state->postedText.Post(window, std::move(text));
    }
}

void ShowLogTextInPlace(HWND window, const std::string& logText) {
    GiveOutputBoxTextInPlace(GetDlgItem(window, IDC_OUTPUT), logText);
}
