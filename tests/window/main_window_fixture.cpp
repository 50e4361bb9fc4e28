/*
 * Drives the real main window on the test's own thread. Setup saves the settings file's bytes
 * before the window exists, and teardown closes the window before putting them back. Clicks and
 * drops are sent straight to the window, while posted messages, timers and input are handled only
 * when a test pumps, so work that ends on another thread shows only after pumping.
 */
#include "tests/window/main_window_fixture.h"

#include <shellapi.h>
#include <shlobj.h>

#include "runs/ansi_path.h"
#include "runs/control_ids.h"
#include "runs/settings_file.h"
#include "tests/support/test_files.h"
#include "tests/support/test_window.h"
#include "window/batch_control.h"
#include "window/main_window.h"
#include "window/main_window_state.h"
#include "window/window_events.h"

void MainWindowTest::SetUp() {
    settingsPath_ = ToAnsiForm(ProgramSettingsPath()).text;
    settingsBefore_ = ReadBytes(settingsPath_, &settingsExisted_);
    window_ = CreateMainWindow();
    ASSERT_NE(window_, nullptr);
    PrepareMainWindow(window_);
    Pump();
}

void MainWindowTest::TearDown() {
    if (IsWindow(window_)) {
        SendMessageA(window_, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    // What closing left in the queue is handled before the settings are restored, so that no late
    // message runs against the next test's window.
    Pump();
    if (settingsExisted_) {
        WriteBytes(settingsPath_, settingsBefore_);
    } else {
        DeleteFileA(settingsPath_.c_str());
    }
}

std::string MainWindowTest::Text(int id) const {
    return WindowText(Control(id));
}

const BatchState& MainWindowTest::Batch() const {
    const MainWindowState* state = MainWindowStateOf(window_);
    // Stands in when the window is gone, so that the caller gets a valid reference and a failed
    // expectation, not a null dereference.
    static const BatchState none;
    EXPECT_NE(state, nullptr) << "the window has no state";
    return state ? state->batch : none;
}

void MainWindowTest::Pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        HandleMainWindowMessage(window_, message);
    }
}

bool MainWindowTest::PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        Pump();
        if (done()) {
            return true;
        }
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // it gives 32.
        if (GetTickCount() - start > timeoutMs) {
            return false;
        }
        // Waits at most 10 ms, because a condition such as a process's end or a file's arrival may
        // come without a message.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void MainWindowTest::Drop(const std::vector<std::wstring>& paths) {
    // The list ends with an empty name; an empty list is still two nulls, since a reader
    // steps over the first name's null before it looks for the end (Wine's 32-bit shell32
    // read past a single null into the heap).
    size_t chars = paths.empty() ? 2 : 1;
    for (const std::wstring& path : paths) {
        chars += path.size() + 1;
    }
    // GHND zeroes the block, so the closing null needs no write. One path of 8 characters takes 1
    // + 9 = 10 wide characters.
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    auto* files = static_cast<DROPFILES*>(GlobalLock(memory));
    files->pFiles = sizeof(DROPFILES);
    files->fWide = TRUE;
    auto* names = reinterpret_cast<wchar_t*>(files + 1);
    for (const std::wstring& path : paths) {
        names = std::copy(path.begin(), path.end(), names);
        *names++ = L'\0';
    }
    GlobalUnlock(memory);
    // The handler owns the drop from here and frees it with DragFinish.
    SendMessageA(window_, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
}

void MainWindowTest::Click(int buttonId) {
    SendMessageA(Control(buttonId), BM_CLICK, 0, 0);
}

void MainWindowTest::RunBatchToEnd() {
    Click(IDC_RUN);
    ASSERT_TRUE(BatchIsRunning(window_));
    ASSERT_TRUE(PumpUntil([&] { return !BatchIsRunning(window_); }, 60000));
}

std::wstring Widen(const std::string& ansi) {
    std::wstring wide(ansi.size(), L'\0');
    // A code page character never needs more UTF-16 units than it has bytes, so the first size
    // suffices; the count returned then trims it, two Shift-JIS bytes to one unit.
    wide.resize(MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), &wide[0],
                                    static_cast<int>(wide.size())));
    return wide;
}
