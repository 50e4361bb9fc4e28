/*
 * Keeps a window's heap-allocated state as a raw pointer in its DWLP_USER slot, which owns it
 * until it is taken back as a unique_ptr.
 */
#include "window/main_window_state.h"

#include <new>

MainWindowState* GiveMainWindowState(HWND window) {
    auto* state = new (std::nothrow) MainWindowState;
    if (!state) {
        return nullptr;
    }
    SetWindowLongPtrA(window, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
    // SetWindowLongPtrA returns the slot's old value, 0 here even on success, so only reading back
    // shows a failure.
    if (MainWindowStateOf(window) != state) {
        delete state;  // no such window
        return nullptr;
    }
    return state;
}

MainWindowState* MainWindowStateOf(HWND window) {
    return reinterpret_cast<MainWindowState*>(GetWindowLongPtrA(window, DWLP_USER));
}

std::unique_ptr<MainWindowState> TakeMainWindowState(HWND window) {
    std::unique_ptr<MainWindowState> state(MainWindowStateOf(window));
    // With the slot cleared, a second take yields null, not a second owner.
    SetWindowLongPtrA(window, DWLP_USER, 0);
    return state;
}
