// The window's events through its real message handling: the help run, Esc and Enter, and
// the ends of the window, however it goes.
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "runs/control_ids.h"
#include "runs/unique_handle.h"
#include "tests/support/test_files.h"
#include "tests/window/main_window_fixture.h"
#include "window/batch_control.h"
#include "window/main_window_state.h"
#include "window/window_events.h"

namespace {

class WindowEvents : public MainWindowTest {
  protected:
    // Runs a batch of two files whose analyzer never ends by itself; returns the process id
    // of the first one, once it runs.
    DWORD StartBatchThatHangs() {
        const std::string hang =
            WriteScenario(folder_, "hang.scenario", {"pidfile " + PidFile(), "hang"});
        Drop({Widen(hang), Widen(hang)});
        SetWindowTextA(Control(IDC_OPTIONS), "-d;-cv");
        Click(IDC_RUN);
        // A handle of the test's own, which outlives the window's.
        DuplicateHandle(GetCurrentProcess(), MainWindowStateOf(Window())->worker.Get(),
                        GetCurrentProcess(), worker_.Put(), SYNCHRONIZE, FALSE, 0);
        EXPECT_TRUE(worker_.IsValid());
        DWORD analyzer = 0;
        EXPECT_TRUE(PumpUntil([&] { return (analyzer = ReadPidFile(PidFile(), 0)) != 0; }));
        EXPECT_TRUE(ProcessIsRunning(analyzer));
        return analyzer;
    }
    std::string PidFile() const { return folder_.File("analyzer.pid"); }
    bool WorkerHasEnded() const { return WaitForSingleObject(worker_.Get(), 0) == WAIT_OBJECT_0; }

    TempFolder folder_{"nvx window"};
    UniqueHandle worker_;
};

}  // namespace

TEST_F(WindowEvents, HelpShowsTheAnalyzersUsage) {
    Click(IDC_HELP);
    ASSERT_TRUE(PumpUntil([&] { return !BatchIsRunning(Window()); }, 60000));
    EXPECT_EQ(
        Text(IDC_OUTPUT),
        "Stand-in NVX usage:\rNVX.EXE <option> \"<file>\"\r\n\r\n[NVX Exit Code = 0]\r\n\r\n");
    EXPECT_FALSE(IsWindowEnabled(Control(IDC_RUN)));
}

TEST_F(WindowEvents, EscapeAndEnterDoNothing) {
    HWND options = Control(IDC_OPTIONS);
    SetFocus(options);
    for (WPARAM key : {VK_ESCAPE, VK_RETURN}) {
        PostMessageA(options, WM_KEYDOWN, key, 1);
        PostMessageA(options, WM_KEYUP, key, 0xC0000001);
        Pump();
        EXPECT_TRUE(IsWindow(Window())) << key;
    }
    SendMessageA(Window(), WM_COMMAND, IDOK, 0);
    SendMessageA(Window(), WM_COMMAND, IDCANCEL, 0);
    Pump();
    EXPECT_TRUE(IsWindow(Window()));
    EXPECT_EQ(Text(IDC_OPTIONS), "-d;-cv");
}

TEST_F(WindowEvents, CloseCommandEndsTheWindow) {
    SendMessageA(Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
    EXPECT_FALSE(IsWindow(Window()));
}

namespace {

// What other programs send to close this one, during a batch whose analyzer never ends.
struct CloseRequest {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool posted;  // else sent
};

void PrintTo(const CloseRequest& request, std::ostream* out) {
    *out << request.name;
}

class WindowCloseRequest : public WindowEvents,
                           public ::testing::WithParamInterface<CloseRequest> {};

}  // namespace

// WM_CLOSE ends the window as the caption's close does, and the window's end stops the batch.
// A session's end stops the batch and ends the analyzer's tree before WM_ENDSESSION returns:
// the system may end the process right after that.
TEST_P(WindowCloseRequest, DuringABatchEndsTheWindowTheAnalyzerAndTheWorker) {
    const CloseRequest& request = GetParam();
    const DWORD analyzer = StartBatchThatHangs();
    ASSERT_NE(analyzer, 0u);
    const HACCEL table = MainWindowStateOf(Window())->selectAllAccelerator.Get();
    if (request.message == WM_ENDSESSION) {
        EXPECT_EQ(SendMessageA(Window(), WM_QUERYENDSESSION, 0, request.lParam), TRUE);
        EXPECT_TRUE(ProcessIsRunning(analyzer)) << "a session's end may still be cancelled";
    }
    if (request.posted) {
        PostMessageA(Window(), request.message, request.wParam, request.lParam);
        Pump();
    } else {
        SendMessageA(Window(), request.message, request.wParam, request.lParam);
    }
    EXPECT_FALSE(IsWindow(Window()));
    EXPECT_FALSE(ProcessIsRunning(analyzer));
    EXPECT_TRUE(WorkerHasEnded());
    // The window's state, its batch's Log text and File list with it, went with the window.
    EXPECT_EQ(CopyAcceleratorTableA(table, nullptr, 0), 0) << "the state outlived its window";
    EXPECT_EQ(ReadPidFile(PidFile(), 0), analyzer);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, WindowCloseRequest,
    ::testing::Values(
        CloseRequest{"WmClosePosted", WM_CLOSE, 0, 0, true},
        CloseRequest{"WmCloseSent", WM_CLOSE, 0, 0, false},
        CloseRequest{"RestartManager", WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP, false},
        CloseRequest{"Logoff", WM_ENDSESSION, TRUE, static_cast<LPARAM>(ENDSESSION_LOGOFF), false},
        CloseRequest{"Shutdown", WM_ENDSESSION, TRUE, 0, false}),
    [](const ::testing::TestParamInfo<CloseRequest>& info) { return info.param.name; });

TEST_F(WindowEvents, CancelledSessionEndLeavesTheBatchRunning) {
    const DWORD analyzer = StartBatchThatHangs();
    ASSERT_NE(analyzer, 0u);
    EXPECT_EQ(SendMessageA(Window(), WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP), TRUE);
    SendMessageA(Window(), WM_ENDSESSION, FALSE, ENDSESSION_CLOSEAPP);
    Pump();
    EXPECT_TRUE(IsWindow(Window()));
    EXPECT_TRUE(BatchIsRunning(Window()));
    EXPECT_TRUE(ProcessIsRunning(analyzer));
}

TEST_F(WindowEvents, ExitDuringALongBatchEndsTheAnalyzerAndTheWorker) {
    const DWORD analyzer = StartBatchThatHangs();
    ASSERT_NE(analyzer, 0u);
    const HACCEL table = MainWindowStateOf(Window())->selectAllAccelerator.Get();

    Click(IDC_EXIT);
    EXPECT_FALSE(IsWindow(Window()));
    EXPECT_TRUE(WorkerHasEnded());
    EXPECT_FALSE(ProcessIsRunning(analyzer));
    EXPECT_EQ(CopyAcceleratorTableA(table, nullptr, 0), 0) << "the state outlived its window";
    // The worker stopped before its next run: no second analyzer wrote the pid file anew.
    EXPECT_EQ(ReadPidFile(PidFile(), 0), analyzer);
}

// A window destroyed by other means than its own end (DestroyWindow, as a test or the system
// may do) stops its batch before its state, which holds the worker, is freed: nothing of the
// batch outlives the window, without the program's end.
TEST_F(WindowEvents, DestroyedByOtherMeansDuringABatchLeavesNoWorkerAndFreesItsState) {
    const DWORD analyzer = StartBatchThatHangs();
    ASSERT_NE(analyzer, 0u);
    const HACCEL table = MainWindowStateOf(Window())->selectAllAccelerator.Get();
    ASSERT_NE(table, nullptr);

    DestroyWindow(Window());
    EXPECT_FALSE(IsWindow(Window()));
    EXPECT_TRUE(WorkerHasEnded());
    EXPECT_FALSE(ProcessIsRunning(analyzer));
    EXPECT_EQ(ReadPidFile(PidFile(), 0), analyzer);
    EXPECT_EQ(CopyAcceleratorTableA(table, nullptr, 0), 0) << "the state outlived its window";

    // The stop was for that window's batch: a new window's batch runs its analyzer.
    SetUp();
    const std::string quick = WriteScenario(folder_, "quick.scenario", {"out done"});
    Drop({Widen(quick)});
    SetWindowTextA(Control(IDC_OPTIONS), "-d");
    RunBatchToEnd();
    EXPECT_NE(Text(IDC_OUTPUT).find("done"), std::string::npos) << Text(IDC_OUTPUT);
    EXPECT_NE(Text(IDC_OUTPUT).find("[NVX Exit Code = 0]"), std::string::npos);
}

// A WM_NCDESTROY that is not the system's (the window's children all still there), sent on the
// window's own thread or from another thread during a batch, frees nothing: the state and its
// worker stay, the caption stays, and the batch still ends with its Log text.
TEST_F(WindowEvents, ForgedFinalDestroyDuringABatchFreesNothing) {
    const std::string slow = WriteScenario(
        folder_, "slow.scenario", {"out before\\r\\n", "sleep 1500", "out after the pause\\r\\n"});
    Drop({Widen(slow)});
    SetWindowTextA(Control(IDC_OPTIONS), "-d");
    char caption[256] = {};
    GetWindowTextA(Window(), caption, sizeof caption);
    Click(IDC_RUN);
    ASSERT_TRUE(BatchIsRunning(Window()));
    const MainWindowState* state = MainWindowStateOf(Window());
    ASSERT_NE(state, nullptr);

    SendMessageA(Window(), WM_NCDESTROY, 0, 0);
    struct Sender {
        static DWORD WINAPI Send(void* window) {
            SendMessageA(static_cast<HWND>(window), WM_NCDESTROY, 0, 0);
            return 0;
        }
    };
    UniqueHandle sender(CreateThread(nullptr, 0, Sender::Send, Window(), 0, nullptr));
    ASSERT_TRUE(sender.IsValid());
    ASSERT_TRUE(PumpUntil([&] { return WaitForSingleObject(sender.Get(), 0) == WAIT_OBJECT_0; }));

    EXPECT_EQ(MainWindowStateOf(Window()), state);
    EXPECT_TRUE(BatchIsRunning(Window()));
    char after[256] = {};
    GetWindowTextA(Window(), after, sizeof after);
    EXPECT_STREQ(after, caption);
    EXPECT_TRUE(PumpUntil([&] { return !BatchIsRunning(Window()); }));
    EXPECT_TRUE(PumpUntil(
        [&] { return Text(IDC_OUTPUT).find("[NVX Exit Code = 0]") != std::string::npos; }));
    EXPECT_NE(Text(IDC_OUTPUT).find("after the pause"), std::string::npos) << Text(IDC_OUTPUT);
}
