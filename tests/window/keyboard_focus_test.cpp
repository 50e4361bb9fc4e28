// Where the keyboard focus goes when the control that has it is disabled, and what the keys
// that move it or close a dialog do in the output box.
#include <windows.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "runs/control_ids.h"
#include "tests/support/test_files.h"
#include "tests/support/test_window.h"
#include "tests/window/main_window_fixture.h"
#include "window/batch_control.h"

namespace {

class KeyboardFocus : public MainWindowTest {
  protected:
    TempFolder folder_{"nvx window"};
};

INPUT KeyInput(WORD code, DWORD flags) {
    INPUT key = {};
    key.type = INPUT_KEYBOARD;
    key.ki.wVk = code;
    key.ki.dwFlags = flags;
    return key;
}

// Key presses as the keyboard makes them, each pressed and released in turn, through the
// program's loop; with `shift`, Shift is held down around them.
void PressKeys(std::initializer_list<WORD> codes, bool shift = false) {
    std::vector<INPUT> keys;
    if (shift) {
        keys.push_back(KeyInput(VK_SHIFT, 0));
    }
    for (WORD code : codes) {
        for (DWORD flags : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
            keys.push_back(KeyInput(code, flags));
        }
    }
    if (shift) {
        keys.push_back(KeyInput(VK_SHIFT, KEYEVENTF_KEYUP));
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

// The output box is a tab stop whose Esc and Enter do nothing: a multi-line edit control in a
// dialog posts WM_CLOSE to it on Esc, which would end the window. Keys pressed with the focus
// in the box, and the same key messages sent to it by other means than the dialog manager. Tab
// and Shift+Tab leave it for the next and the previous tab stop (Run is disabled), and the
// caret and selection in it stay as they were.
TEST_F(KeyboardFocus, TheOutputBoxKeepsEscAndEnterAndLetsTabOut) {
    const HWND output = Control(IDC_OUTPUT);
    const struct {
        const char* what;
        WORD key;
        bool shift;
        bool sentToTheBox;  // else pressed on the keyboard
        int focusAfterId;
    } cases[] = {
        {"Esc pressed", VK_ESCAPE, false, false, IDC_OUTPUT},
        {"Enter pressed", VK_RETURN, false, false, IDC_OUTPUT},
        {"Esc sent to the box", VK_ESCAPE, false, true, IDC_OUTPUT},
        {"Enter sent to the box", VK_RETURN, false, true, IDC_OUTPUT},
        {"Tab", VK_TAB, false, false, IDC_OPTIONS},
        {"Shift+Tab", VK_TAB, true, false, IDC_EXIT},
    };
    for (const auto& c : cases) {
        SetForegroundWindow(Window());
        SetFocus(output);
        SendMessageA(output, EM_SETSEL, 3, 9);
        Pump();
        if (c.sentToTheBox) {
            // What the dialog manager would ask first, which tells the control it is in a
            // dialog; then the key and the character it types, straight to the box.
            MSG asked = {output, WM_KEYDOWN, c.key, 0, 0, {0, 0}};
            SendMessageA(output, WM_GETDLGCODE, c.key, reinterpret_cast<LPARAM>(&asked));
            PostMessageA(output, WM_KEYDOWN, c.key, 0);
            PostMessageA(output, WM_CHAR, c.key == VK_ESCAPE ? 27 : '\r', 0);
            PostMessageA(output, WM_KEYUP, c.key, 0);
        } else {
            PressKeys({c.key}, c.shift);
        }
        // A window message posted after the keys comes after anything they posted.
        bool seen = false;
        PostMessageA(Window(), WM_NULL, 0, 0);
        PumpUntil(
            [&] { return !IsWindow(Window()) || (seen = GetFocus() == Control(c.focusAfterId)); },
            5000);
        Pump();
        ASSERT_TRUE(IsWindow(Window())) << c.what << " ended the window";
        EXPECT_TRUE(seen) << c.what;
        EXPECT_EQ(GetFocus(), Control(c.focusAfterId)) << c.what;
        EXPECT_EQ(Selection(output), std::make_pair(DWORD{3}, DWORD{9})) << c.what;
    }
}

// A WM_CLOSE from any other sender (taskkill, Task Manager) still ends the window.
TEST_F(KeyboardFocus, WmCloseFromOutsideTheBoxStillEndsTheWindow) {
    SetFocus(Control(IDC_OUTPUT));
    PostMessageA(Window(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(Window()); }, 5000));
}

// What the box answers the dialog manager: the characters and the arrows are its own, the
// keys that move the focus or close a dialog are the dialog manager's, and a Tab into the box
// selects nothing (the caret and a selection the user made stay where they are).
TEST_F(KeyboardFocus, TheOutputBoxAsksForCharactersAndArrowsOnly) {
    const HWND output = Control(IDC_OUTPUT);
    for (WPARAM key : {WPARAM{VK_TAB}, WPARAM{VK_ESCAPE}, WPARAM{VK_RETURN}, WPARAM{'A'}}) {
        MSG asked = {output, WM_KEYDOWN, key, 0, 0, {0, 0}};
        const LRESULT code =
            SendMessageA(output, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(&asked));
        EXPECT_EQ(code & (DLGC_WANTCHARS | DLGC_WANTARROWS), DLGC_WANTCHARS | DLGC_WANTARROWS)
            << key;
        EXPECT_EQ(code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE | DLGC_WANTTAB | DLGC_HASSETSEL), 0)
            << key;
    }
}
