// Ctrl+A selects the whole output from wherever the focus is, and the accelerator table that
// makes it so lives as long as its window.
#include <windows.h>

#include <gtest/gtest.h>

#include <utility>

#include "runs/control_ids.h"
#include "tests/support/test_files.h"
#include "tests/window/main_window_fixture.h"
#include "window/main_window.h"
#include "window/main_window_state.h"

namespace {

class SelectAllAccelerator : public MainWindowTest {
  protected:
    TempFolder folder_{"nvx window"};
};

}  // namespace

TEST_F(SelectAllAccelerator, CtrlAInTheOptionsBoxSelectsTheOutput) {
    Drop({Widen(folder_.File("a.avi"))});
    HWND options = Control(IDC_OPTIONS);
    SetWindowTextA(options, "-d;-cv");
    SetFocus(options);
    SendMessageA(options, EM_SETSEL, 2, 2);
    // What the keyboard makes of Ctrl+A: the character code 1, through the program's loop.
    PostMessageA(options, WM_CHAR, 1, 0);
    Pump();

    DWORD start = 1, end = 0;
    SendMessageA(Control(IDC_OUTPUT), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, static_cast<DWORD>(Text(IDC_OUTPUT).size()));
    EXPECT_EQ(Text(IDC_OPTIONS), "-d;-cv");
    DWORD optionsStart = 0, optionsEnd = 0;
    SendMessageA(options, EM_GETSEL, reinterpret_cast<WPARAM>(&optionsStart),
                 reinterpret_cast<LPARAM>(&optionsEnd));
    EXPECT_EQ(optionsStart, 2u);
    EXPECT_EQ(optionsEnd, 2u);
    EXPECT_EQ(GetFocus(), options);
}

TEST_F(SelectAllAccelerator, CtrlAKeysInTheOptionsBoxSelectTheOutputOnly) {
    Drop({Widen(folder_.File("a.avi"))});
    HWND options = Control(IDC_OPTIONS);
    SetWindowTextA(options, "-d;-cv");
    SetForegroundWindow(Window());
    SetFocus(options);
    SendMessageA(options, EM_SETSEL, 2, 2);
    Pump();

    // Real key presses, as the keyboard makes them.
    INPUT keys[4] = {};
    const WORD codes[4] = {VK_CONTROL, 'A', 'A', VK_CONTROL};
    for (int i = 0; i < 4; ++i) {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = codes[i];
        keys[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
    }
    ASSERT_EQ(SendInput(4, keys, sizeof(INPUT)), 4u);
    const DWORD outputLength = static_cast<DWORD>(Text(IDC_OUTPUT).size());
    const auto selection = [](HWND edit) {
        DWORD start = 0, end = 0;
        SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        return std::make_pair(start, end);
    };
    EXPECT_TRUE(
        PumpUntil([&] { return selection(Control(IDC_OUTPUT)).second == outputLength; }, 5000));
    EXPECT_EQ(selection(Control(IDC_OUTPUT)), std::make_pair(DWORD{0}, outputLength));
    EXPECT_EQ(selection(options), std::make_pair(DWORD{2}, DWORD{2}));
    EXPECT_EQ(Text(IDC_OPTIONS), "-d;-cv");
}

// An options box with a selection of its own (a Tab into it selects its text, a double click
// a word) gives it up at Ctrl+A, its caret staying where it was, so that Ctrl+C then copies the
// Log; its text and the focus stay.
TEST_F(SelectAllAccelerator, CtrlAInTheOptionsBoxCollapsesItsSelectionToTheCaret) {
    Drop({Widen(folder_.File("a.avi"))});
    const HWND options = Control(IDC_OPTIONS);
    SetWindowTextA(options, "-d;-cv");
    SetFocus(options);
    const struct {
        int anchor;
        int caret;
    } cases[] = {{0, 6}, {1, 4}, {5, 2}};
    for (const auto& c : cases) {
        SendMessageA(options, EM_SETSEL, c.anchor, c.caret);
        PostMessageA(options, WM_CHAR, 1, 0);  // what Ctrl+A types
        Pump();
        DWORD start = 0, end = 0;
        SendMessageA(options, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, static_cast<DWORD>(c.caret)) << c.anchor << " " << c.caret;
        EXPECT_EQ(end, static_cast<DWORD>(c.caret)) << c.anchor << " " << c.caret;
        SendMessageA(Control(IDC_OUTPUT), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, static_cast<DWORD>(Text(IDC_OUTPUT).size()));
        EXPECT_EQ(Text(IDC_OPTIONS), "-d;-cv");
        EXPECT_EQ(GetFocus(), options);
    }
}

// The accelerator table belongs to its window: a window destroyed without the program's own
// end (as a test or the system may do) takes its table with it.
TEST(MainWindowAccelerator, GoesWithTheWindowHoweverItIsDestroyed) {
    HWND window = CreateMainWindow();
    ASSERT_NE(window, nullptr);
    const HACCEL table = MainWindowStateOf(window)->selectAllAccelerator.Get();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(CopyAcceleratorTableA(table, nullptr, 0), 1);
    DestroyWindow(window);
    EXPECT_EQ(CopyAcceleratorTableA(table, nullptr, 0), 0);
}
