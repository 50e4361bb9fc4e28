#include "tests/support/test_window.h"

#include <memory>
#include <string>

#include "runs/control_ids.h"
#include "window/output_box.h"
#include "window/posted_box_text.h"

namespace {

WNDPROC staticProc = nullptr;
BoxTextSlot postedTexts;

// The predefined class's procedure, and the main window's answer to a posted box text.
LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kBoxTextPostedMessage) {
        if (const std::unique_ptr<BoxText> text = postedTexts.Take()) {
            ShowBoxText(window, text->text);
        }
        return 0;
    }
    return CallWindowProcA(staticProc, window, message, wParam, lParam);
}

}  // namespace

BoxTextSlot& TestWindowTexts() {
    return postedTexts;
}

TestWindow::TestWindow() {
    window_ = CreateWindowExA(0, "STATIC", "test window", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                              nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    staticProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TestWindowProc)));
    CreateWindowExA(0, "EDIT", "", WS_CHILD | ES_MULTILINE, 0, 0, 300, 200, window_,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_OUTPUT)), nullptr, nullptr);
    CreateWindowExA(0, "EDIT", "", WS_CHILD | ES_AUTOHSCROLL, 0, 210, 300, 20, window_,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_OPTIONS)), nullptr, nullptr);
}

TestWindow::~TestWindow() {
    DestroyWindow(window_);
}

void PumpWaitingMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

bool PumpMessagesUntilSignalled(HANDLE object, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs) {
            return WaitForSingleObject(object, 0) == WAIT_OBJECT_0;
        }
        const DWORD result =
            MsgWaitForMultipleObjects(1, &object, FALSE, timeoutMs - elapsed, QS_ALLINPUT);
        if (result == WAIT_OBJECT_0) {
            return true;
        }
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}
