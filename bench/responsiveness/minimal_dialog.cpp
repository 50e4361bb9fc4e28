// minimal_dialog.exe: the start-up baseline for the main window. It makes its window the way
// the program does (CreateDialogIndirectParamA on an in-memory template of the same style,
// size and font) but without controls, settings or accelerators, shows it at once and runs
// a plain message loop. It carries the program's manifest (minimal_dialog.rc). Its system
// menu's Close ends it.
#include <windows.h>

#include <vector>

#include "window/dialog_template.h"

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

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    DialogTemplateFields fields = {};
    fields.style = WS_OVERLAPPEDWINDOW | DS_SETFONT | DS_NOFAILCREATE | DS_3DLOOK | DS_CENTER;
    fields.extendedStyle = WS_EX_WINDOWEDGE | WS_EX_ACCEPTFILES;
    fields.x = -1;
    fields.y = -1;
    fields.cx = 400;
    fields.cy = 200;
    fields.caption = "Nvx minimal dialog";
    fields.pointSize = 8;
    fields.typeface = "MS Sans Serif";
    const std::vector<DWORD> dialogTemplate = BuildDialogTemplate(fields);
    HWND window = CreateDialogIndirectParamA(
        instance, reinterpret_cast<const DLGTEMPLATE*>(dialogTemplate.data()), nullptr,
        MinimalDialogProc, 0);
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
