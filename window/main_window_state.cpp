#include "window/main_window_state.h"

#include <new>

#include "runs/job_threads.h"
#include "window/output_box.h"

MainWindowState* GiveMainWindowState(HWND window) {
    auto* state = new (std::nothrow) MainWindowState;
    if (!state) {
        return nullptr;
    }
    SetWindowLongPtrA(window, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
    if (MainWindowStateOf(window) != state) {
        delete state;  // no such window
        return nullptr;
    }
    // Posted, not sent: the batch never waits for the window to show a text.
    state->batch.show = [window](const BoxText& text) { PostBoxText(window, text); };
    GiveBatchState(window, &state->batch);
    return state;
}

MainWindowState* MainWindowStateOf(HWND window) {
    return reinterpret_cast<MainWindowState*>(GetWindowLongPtrA(window, DWLP_USER));
}

std::unique_ptr<MainWindowState> TakeMainWindowState(HWND window) {
    std::unique_ptr<MainWindowState> state(MainWindowStateOf(window));
    SetWindowLongPtrA(window, DWLP_USER, 0);
    GiveBatchState(window, nullptr);
    return state;
}
