#pragma once
// A plain top-level window with the main window's output box (id 100) and options box
// (id 101), for the code that writes to those before the real window is involved. Like the
// main window, it shows the box texts that a batch posts (window/output_box.h) once its
// thread handles messages.
#include <windows.h>

#include <string>
#include <utility>

#include "runs/window_text.h"
#include "window/posted_box_text.h"

class TestWindow {
  public:
    TestWindow();
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND Handle() const { return window_; }

  private:
    HWND window_ = nullptr;
};

// The slot from which every test window takes the texts posted to it, as the main window takes
// them from its own.
BoxTextSlot& TestWindowTexts();

// Dispatches the messages that wait in this thread's queue.
void PumpWaitingMessages();

// Dispatches this thread's messages until `object` is signalled or `timeoutMs` has passed;
// returns whether it was signalled. Lets another thread's SetWindowTextA complete.
bool PumpMessagesUntilSignalled(HANDLE object, DWORD timeoutMs);

// An edit box's selection, start and end, as EM_GETSEL gives them.
inline std::pair<DWORD, DWORD> Selection(HWND edit) {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}
