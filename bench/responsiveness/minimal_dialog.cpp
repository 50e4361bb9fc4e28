// minimal_dialog.exe: the start-up baseline for the main window. It makes the program's own
// dialog with the same six controls (CreateDialogWithControls: the same template, classes,
// texts, styles and font), but without settings, accelerator, AttachOutputBox or layout, shows
// it at once and runs a plain message loop. It carries the program's manifest
// (minimal_dialog.rc). So the start-up ratio shows what the program itself adds to what any
// window with these controls costs. Its system menu's Close ends it.
//
//   minimal_dialog.exe [FILE]
//
// With FILE its output box, a plain EDIT control, is given the file's bytes as its text
// (SetWindowTextA) before the window shows: the baseline for what holding a text, and
// another process reading it back, costs a plain edit control.
#include <windows.h>

#include <string>

#include "runs/control_ids.h"
#include "runs/unique_handle.h"
#include "window/main_window.h"

namespace {

// The file's bytes, or "" when it cannot be read.
std::string FileBytes(const std::string& path) {
    UniqueHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size = {};
    if (!file.IsValid() || !GetFileSizeEx(file.Get(), &size) || size.QuadPart > 0x7FFFFFFF) {
        return std::string();
    }
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    if (!bytes.empty() &&
        !ReadFile(file.Get(), &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr)) {
        return std::string();
    }
    bytes.resize(read);
    return bytes;
}

// The command line's one argument, its quotes taken off.
std::string Argument(const char* commandLine) {
    std::string argument = commandLine ? commandLine : "";
    if (argument.size() >= 2 && argument.front() == '"' && argument.back() == '"') {
        argument = argument.substr(1, argument.size() - 2);
    }
    return argument;
}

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

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    HWND window = CreateDialogWithControls("Nvx minimal dialog", MinimalDialogProc);
    if (!window) {
        return 1;
    }
    const std::string path = Argument(commandLine);
    if (!path.empty()) {
        // Freed before the window shows: what stays is the control's own.
        const std::string text = FileBytes(path);
        if (text.empty()) {
            return 1;
        }
        SetWindowTextA(GetDlgItem(window, IDC_OUTPUT), text.c_str());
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
