// Where the keyboard focus goes when the control that has it is disabled.
#include <windows.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "runs/control_ids.h"
#include "tests/support/test_files.h"
#include "tests/window/main_window_fixture.h"
#include "window/batch_control.h"

namespace {

class KeyboardFocus : public MainWindowTest {
  protected:
    TempFolder folder_{"nvx window"};
};

// Key presses as the keyboard makes them, each pressed and released in turn, through the
// program's loop.
void PressKeys(std::initializer_list<WORD> codes) {
    std::vector<INPUT> keys;
    for (WORD code : codes) {
        for (DWORD flags : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
            INPUT key = {};
            key.type = INPUT_KEYBOARD;
            key.ki.wVk = code;
            key.ki.dwFlags = flags;
            keys.push_back(key);
        }
    }
    ASSERT_EQ(SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT)), keys.size());
}

}  // namespace

// Run is disabled at start and by itself: from the focus it has, the focus goes to the
// options box, which keeps the selection the user left in it; from a focus elsewhere (a
// command sent by another program) nothing moves.
TEST_F(KeyboardFocus, RunMovesTheFocusOnlyOffItself) {
    EXPECT_EQ(GetFocus(), Control(IDC_OPTIONS)) << "at start";
    const struct {
        const char* what;
        int focusedId;
        bool pressSpace;  // else a WM_COMMAND sent to the window, as automation sends it
        int focusAfterId;
    } cases[] = {
        {"Space on Run", IDC_RUN, true, IDC_OPTIONS},
        {"Run sent while Exit has the focus", IDC_EXIT, false, IDC_EXIT},
    };
    const HWND options = Control(IDC_OPTIONS);
    for (const auto& c : cases) {
        Drop({Widen(folder_.File("clip.avi"))});
        SetWindowTextA(options, "-d;-cv");
        SetForegroundWindow(Window());
        SetFocus(options);
        SendMessageA(options, EM_SETSEL, 2, 4);
        SetFocus(Control(c.focusedId));
        Pump();
        if (c.pressSpace) {
            PressKeys({VK_SPACE});
        } else {
            SendMessageA(Window(), WM_COMMAND, MAKEWPARAM(IDC_RUN, BN_CLICKED),
                         reinterpret_cast<LPARAM>(Control(IDC_RUN)));
        }
        EXPECT_TRUE(PumpUntil([&] { return !IsWindowEnabled(Control(IDC_RUN)); }, 5000)) << c.what;
        EXPECT_EQ(GetFocus(), Control(c.focusAfterId)) << c.what;
        DWORD start = 0, end = 0;
        SendMessageA(options, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 2u) << c.what;
        EXPECT_EQ(end, 4u) << c.what;
        ASSERT_TRUE(PumpUntil([&] { return !BatchIsRunning(Window()); }, 60000)) << c.what;
    }
}
