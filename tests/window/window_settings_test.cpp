// The option string between runs of the program: loaded when the window starts, saved by
// Exit and not by the caption's close command, WM_CLOSE or a session's end. Uses the
// settings file beside this test program, as the program uses its own.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "runs/ansi_path.h"
#include "runs/control_ids.h"
#include "runs/per_user_settings.h"
#include "runs/program_path.h"
#include "runs/settings_file.h"
#include "tests/support/test_files.h"
#include "tests/support/test_window.h"
#include "window/batch_control.h"
#include "window/main_window.h"
#include "window/window_events.h"

namespace {

class WindowSettings : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = ReadBytes(path_, &existed_);
        DeleteFileA(path_.c_str());
        DeleteFileW(usersCopy_.c_str());
    }
    void TearDown() override {
        if (window_ && IsWindow(window_)) {
            DestroyWindow(window_);
        }
        DeleteFileA(path_.c_str());
        DeleteFileW(usersCopy_.c_str());
        RemoveDirectoryW(PerUserSettingsFolder().c_str());  // only where it holds nothing else
        if (existed_) {
            WriteBytes(path_, saved_);
        }
    }

    void OpenWindow() {
        window_ = CreateMainWindow();
        ASSERT_NE(window_, nullptr);
        PrepareMainWindow(window_);
    }
    void Pump() {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            HandleMainWindowMessage(window_, message);
        }
    }
    std::string Options() const { return WindowText(GetDlgItem(window_, IDC_OPTIONS)); }

    const std::string path_ = SettingsPathFor(ProgramPath());
    // This user's copy of this program's settings file, as a save that failed beside the
    // program leaves it.
    const std::wstring usersCopy_ =
        PerUserSettingsPathFor(PerUserSettingsFolder(), FromAnsi(path_));
    std::string saved_;
    bool existed_ = false;
    HWND window_ = nullptr;
};

}  // namespace

TEST_F(WindowSettings, StartShowsTheStoredOptionsAndCreatesNoFile) {
    OpenWindow();
    EXPECT_EQ(Options(), "-d;-cv");
    EXPECT_FALSE(FileExists(path_));
    DestroyWindow(window_);

    WriteBytes(path_, "-x; -y\r\nsecond line\r\n");
    OpenWindow();
    EXPECT_EQ(Options(), "-x; -y");
}

// Every way of ending the window but Exit: the caption's close, WM_CLOSE (taskkill, Task
// Manager), and a session's end (logoff, shutdown, the Restart Manager).
TEST_F(WindowSettings, CloseCommandAndCloseRequestsLeaveTheFileAsItWas) {
    const struct {
        const char* what;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } cases[] = {
        {"SC_CLOSE", WM_SYSCOMMAND, SC_CLOSE, 0},
        {"WM_CLOSE", WM_CLOSE, 0, 0},
        {"WM_ENDSESSION, Restart Manager", WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP},
        {"WM_ENDSESSION, logoff", WM_ENDSESSION, TRUE, static_cast<LPARAM>(ENDSESSION_LOGOFF)},
        {"WM_ENDSESSION, shutdown", WM_ENDSESSION, TRUE, 0},
    };
    for (const auto& c : cases) {
        WriteBytes(path_, "kept\r\n");
        OpenWindow();
        SetWindowTextA(GetDlgItem(window_, IDC_OPTIONS), "edited");
        SendMessageA(window_, c.message, c.wParam, c.lParam);
        Pump();
        EXPECT_FALSE(IsWindow(window_)) << c.what;
        EXPECT_EQ(ReadBytes(path_), "kept\r\n") << c.what;
    }
}

TEST_F(WindowSettings, ExitSavesTheOptionString) {
    OpenWindow();
    SetWindowTextA(GetDlgItem(window_, IDC_OPTIONS), "-cv;;-d");
    SendMessageA(GetDlgItem(window_, IDC_EXIT), BM_CLICK, 0, 0);
    Pump();
    EXPECT_FALSE(IsWindow(window_));
    EXPECT_EQ(ReadBytes(path_), "-cv;;-d\r\n");
    EXPECT_FALSE(FileExists(ToAnsiForm(usersCopy_).text)) << "a writable folder: nothing else";
}

// A user's copy is there only because a save beside the program failed: it wins at start,
// and the next Exit that saves beside the program removes it.
TEST_F(WindowSettings, TheUsersCopyWinsAtStartAndGoesWithTheNextExit) {
    ASSERT_FALSE(usersCopy_.empty());
    ASSERT_TRUE(ToAnsiForm(usersCopy_).exact);
    const std::string copy = ToAnsiForm(usersCopy_).text;
    CreateDirectoryW(PerUserSettingsFolder().c_str(), nullptr);
    WriteBytes(path_, "-beside\r\n");
    WriteBytes(copy, "-mine\r\n");
    OpenWindow();
    EXPECT_EQ(Options(), "-mine");
    SendMessageA(GetDlgItem(window_, IDC_EXIT), BM_CLICK, 0, 0);
    Pump();
    EXPECT_FALSE(IsWindow(window_));
    EXPECT_EQ(ReadBytes(path_), "-mine\r\n");
    EXPECT_FALSE(FileExists(copy));
}
