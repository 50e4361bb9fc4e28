// minimal_dialog.exe: the start-up baseline for the main window. It makes the program's own
// dialog with the same six controls (CreateDialogWithControls: the same template, classes,
// texts, styles and font), but without settings, accelerator, AttachOutputBox or layout, shows
// it at once and runs a plain message loop. It carries the program's manifest
// (minimal_dialog.rc). So the start-up ratio shows what the program itself adds to what any
// window with these controls costs. Its system menu's Close ends it.
#include <windows.h>

#include "window/main_window.h"

namespace {

INT_PTR CALLBACK MinimalDialogProc(HWND window, UINT message, WPARAM, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            return TRUE;
        case WM_CLOSE:
            DestroyWindow(window);
            return TRUE;
        case WM_DESTROY:
            PostQuitMessage(0);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    HWND window = CreateDialogWithControls("Nvx minimal dialog", MinimalDialogProc);
    if (!window) {
        return 1;
    }
    ShowWindow(window, SW_SHOW);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageA(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    return 0;
}
