// The option string between runs of the program: loaded when the window starts, saved by
// Exit and not by the caption's close command. Uses the settings file beside this test
// program, as the program uses its own.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "runs/control_ids.h"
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
    }
    void TearDown() override {
        if (window_ && IsWindow(window_)) {
            DestroyWindow(window_);
        }
        StopWorkerAndReleaseState();
        DeleteFileA(path_.c_str());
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

TEST_F(WindowSettings, CloseCommandLeavesTheFileAsItWas) {
    WriteBytes(path_, "kept\r\n");
    OpenWindow();
    SetWindowTextA(GetDlgItem(window_, IDC_OPTIONS), "edited");
    SendMessageA(window_, WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
    EXPECT_FALSE(IsWindow(window_));
    EXPECT_EQ(ReadBytes(path_), "kept\r\n");
}

TEST_F(WindowSettings, ExitSavesTheOptionString) {
    OpenWindow();
    SetWindowTextA(GetDlgItem(window_, IDC_OPTIONS), "-cv;;-d");
    SendMessageA(GetDlgItem(window_, IDC_EXIT), BM_CLICK, 0, 0);
    Pump();
    EXPECT_FALSE(IsWindow(window_));
    EXPECT_EQ(ReadBytes(path_), "-cv;;-d\r\n");
}
