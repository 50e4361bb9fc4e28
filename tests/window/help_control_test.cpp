// The "?" help run through the window's real message handling: on the worker thread, so the
// window's thread is free while the analyzer's "-?" runs; refused clicks, drops and runs
// meanwhile; the text and Run's state afterwards; the window's end ending its analyzer.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "runs/control_ids.h"
#include "runs/unique_handle.h"
#include "tests/support/test_files.h"
#include "tests/window/main_window_fixture.h"
#include "window/batch_control.h"
#include "window/main_window_state.h"

namespace {

const std::string kUsage =
    "Stand-in NVX usage:\rNVX.EXE <option> \"<file>\"\r\n\r\n[NVX Exit Code = 0]\r\n\r\n";

class HelpControl : public MainWindowTest {
  protected:
    void TearDown() override {
        MainWindowTest::TearDown();
        SetEnvironmentVariableA("NVX_STAND_IN_HELP_SCENARIO", nullptr);
    }
    // The stand-in's "-?" does what these lines say before it prints its usage.
    void SlowHelp(const std::vector<std::string>& lines) {
        const std::string scenario = WriteScenario(folder_, "help.scenario", lines);
        SetEnvironmentVariableA("NVX_STAND_IN_HELP_SCENARIO", scenario.c_str());
    }
    // "?" with a help whose analyzer never ends: returns its process id once it runs.
    DWORD StartHelpThatHangs() {
        SlowHelp({"pidfile " + PidFile(), "hang"});
        Click(IDC_HELP);
        // The click has returned, and the analyzer still runs: the window's thread did not wait
        // for it (a wait would have ended only with the run's time-out).
        EXPECT_TRUE(BatchIsRunning(Window()));
        DuplicateHandle(GetCurrentProcess(), MainWindowStateOf(Window())->worker.Get(),
                        GetCurrentProcess(), worker_.Put(), SYNCHRONIZE, FALSE, 0);
        DWORD analyzer = 0;
        EXPECT_TRUE(PumpUntil([&] { return (analyzer = ReadPidFile(PidFile(), 0)) != 0; }));
        EXPECT_TRUE(ProcessIsRunning(analyzer));
        return analyzer;
    }
    std::string PidFile() const { return folder_.File("help.pid"); }

    TempFolder folder_{"nvx window"};
    UniqueHandle worker_;
};

}  // namespace

TEST_F(HelpControl, ShowsTheUsageAndLeavesRunAsItWas) {
    const struct {
        const char* what;
        bool dropFirst;
    } cases[] = {{"no files", false}, {"files ready", true}};
    for (const auto& c : cases) {
        const std::string file = folder_.File("clip.avi");
        if (c.dropFirst) {
            Drop({Widen(file)});
        }
        Click(IDC_HELP);
        EXPECT_FALSE(IsWindowEnabled(Control(IDC_RUN))) << c.what << ": Run during the help run";
        ASSERT_TRUE(PumpUntil([&] { return !BatchIsRunning(Window()); }, 60000)) << c.what;
        EXPECT_EQ(Text(IDC_OUTPUT), kUsage) << c.what;
        EXPECT_EQ(Batch().logText, kUsage) << c.what;
        EXPECT_TRUE(Batch().helpLogText.empty()) << c.what;
        EXPECT_EQ(IsWindowEnabled(Control(IDC_RUN)) != FALSE, c.dropFirst) << c.what;
        if (c.dropFirst) {
            EXPECT_EQ(Batch().files, std::vector<std::string>{file}) << c.what;
        }
    }
}

TEST_F(HelpControl, RunHelpDropAndPollWaitWhileTheHelpRuns) {
    const std::string file = folder_.File("clip.avi");
    Drop({Widen(file)});
    const std::string listing = Text(IDC_OUTPUT);
    SlowHelp({"sleep 1500"});
    Click(IDC_HELP);
    ASSERT_TRUE(BatchIsRunning(Window()));

    Click(IDC_HELP);
    SendMessageA(Window(), WM_COMMAND, IDC_RUN, 0);  // a click that was already queued
    Drop({Widen(folder_.File("late.avi"))});
    SendMessageA(Window(), WM_TIMER, ID_TIMER_POLL, 0);
    Pump();
    EXPECT_TRUE(BatchIsRunning(Window()));
    EXPECT_FALSE(IsWindowEnabled(Control(IDC_RUN)));
    EXPECT_EQ(Batch().files, std::vector<std::string>{file});
    EXPECT_EQ(Text(IDC_OUTPUT), listing) << "the box keeps what it shows until the help comes";

    ASSERT_TRUE(PumpUntil([&] { return !BatchIsRunning(Window()); }, 60000));
    EXPECT_EQ(Text(IDC_OUTPUT), kUsage);
    EXPECT_TRUE(IsWindowEnabled(Control(IDC_RUN)));
    EXPECT_EQ(Batch().files, std::vector<std::string>{file});
}

TEST_F(HelpControl, ExitDuringAHangingHelpEndsItsAnalyzer) {
    const DWORD analyzer = StartHelpThatHangs();
    ASSERT_NE(analyzer, 0u);
    Click(IDC_EXIT);
    EXPECT_FALSE(IsWindow(Window()));
    EXPECT_EQ(WaitForSingleObject(worker_.Get(), 0), WAIT_OBJECT_0);
    EXPECT_FALSE(ProcessIsRunning(analyzer));
}

TEST_F(HelpControl, CloseDuringAHangingHelpEndsItsAnalyzer) {
    const DWORD analyzer = StartHelpThatHangs();
    ASSERT_NE(analyzer, 0u);
    PostMessageA(Window(), WM_CLOSE, 0, 0);
    Pump();
    EXPECT_FALSE(IsWindow(Window()));
    EXPECT_EQ(WaitForSingleObject(worker_.Get(), 0), WAIT_OBJECT_0);
    EXPECT_FALSE(ProcessIsRunning(analyzer));
}
