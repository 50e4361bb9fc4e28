// The batch through the window's real message handling: Run starts the worker and the poll,
// the poll shows the finished Log text, and nothing else touches what the worker owns while
// it runs.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "runs/control_ids.h"
#include "runs/analyzer_jobs.h"
#include "tests/support/test_files.h"
#include "tests/window/main_window_fixture.h"
#include "window/batch_control.h"

namespace {

const std::string kSeparator(80, '=');

class BatchControl : public MainWindowTest {
  protected:
    TempFolder folder_{"nvx window"};
};

}  // namespace

TEST_F(BatchControl, RunCarriesABatchThroughToTheLogText) {
    const std::string first = folder_.File("first.avi");
    const std::string second = folder_.File("second file.mp4");
    Drop({Widen(first), Widen(second)});
    SetWindowTextA(Control(IDC_OPTIONS), "-d;-cv");

    Click(IDC_RUN);
    EXPECT_EQ(Text(IDC_OUTPUT), "Processing 2 files using Nolvex Analyzer ...");
    EXPECT_FALSE(IsWindowEnabled(Control(IDC_RUN)));
    ASSERT_TRUE(PumpUntil([&] { return !BatchIsRunning(Window()); }, 60000));

    const std::string trailer = "\r\n[NVX Exit Code = 0]\r\n\r\n";
    const std::string expected =
        "[Number Of Files Processed By NVX = 2]\r\n\r\n" + kSeparator + "\r\n\r\n" +
        "option=-d path=" + first + "\r\n" + trailer + "option=-cv path=" + first + "\r\n" +
        trailer + kSeparator + "\r\n\r\n" + "option=-d path=" + second + "\r\n" + trailer +
        "option=-cv path=" + second + "\r\n" + trailer + kSeparator + "\r\n\r\n";
    EXPECT_EQ(Text(IDC_OUTPUT), expected);
    EXPECT_FALSE(IsWindowEnabled(Control(IDC_RUN)));

    // Another batch needs another drop.
    Drop({Widen(first)});
    EXPECT_TRUE(IsWindowEnabled(Control(IDC_RUN)));
}

TEST_F(BatchControl, NoTextOfTheWorkerReplacesTheFinishedLogText) {
    // The worker's last text is a failure message, posted right before its end; the poll
    // that sees the end comes before the window has handled that text.
    const std::string failing = WriteScenario(folder_, "failing.scenario", {"exit 0xFFFFFFFD"});
    Drop({Widen(failing)});
    SetWindowTextA(Control(IDC_OPTIONS), "-d");
    Click(IDC_RUN);
    const DWORD start = GetTickCount();
    while (BatchIsRunning(Window()) && GetTickCount() - start < 30000) {
        Sleep(20);
        // The poll's timer message, handled without looking at the queue.
        SendMessageA(Window(), WM_TIMER, ID_TIMER_POLL, 0);
    }
    ASSERT_FALSE(BatchIsRunning(Window()))
        << "the batch did not end while the window looked at nothing";
    const std::string logText = "[Number Of Files Processed By NVX = 1]\r\n\r\n" + kSeparator +
                                "\r\n\r\n\r\n[NVX Exit Code = -3]\r\n\r\n" + kSeparator +
                                "\r\n\r\n";
    EXPECT_EQ(Text(IDC_OUTPUT), logText);
    Pump();
    EXPECT_EQ(Text(IDC_OUTPUT), logText);
}

TEST_F(BatchControl, TheMessageLoopsWaitSeesTheWorkerEndWithoutAPoll) {
    const std::string file = folder_.File("only.avi");
    Drop({Widen(file)});
    SetWindowTextA(Control(IDC_OPTIONS), "-d");
    Click(IDC_RUN);
    // No poll comes: only the wait's watch of the worker can end the batch.
    KillTimer(Window(), ID_TIMER_POLL);
    const DWORD start = GetTickCount();
    while (BatchIsRunning(Window()) && GetTickCount() - start < 60000) {
        Pump();
        WaitForMessagesOrBatchEnd(Window(), 1000);
    }
    ASSERT_FALSE(BatchIsRunning(Window())) << "the wait did not see the worker end";
    const std::string logText = "[Number Of Files Processed By NVX = 1]\r\n\r\n" + kSeparator +
                                "\r\n\r\noption=-d path=" + file +
                                "\r\n\r\n[NVX Exit Code = 0]\r\n\r\n" + kSeparator + "\r\n\r\n";
    EXPECT_EQ(Text(IDC_OUTPUT), logText);

    // A poll that was already queued finds the batch over and leaves the box as it is: where
    // the user has gone in the text, and what is selected.
    SendMessageA(Control(IDC_OUTPUT), EM_SETSEL, 3, 9);
    SendMessageA(Window(), WM_TIMER, ID_TIMER_POLL, 0);
    DWORD selStart = 0;
    DWORD selEnd = 0;
    SendMessageA(Control(IDC_OUTPUT), EM_GETSEL, reinterpret_cast<WPARAM>(&selStart),
                 reinterpret_cast<LPARAM>(&selEnd));
    EXPECT_EQ(selStart, 3u);
    EXPECT_EQ(selEnd, 9u);
    EXPECT_EQ(Text(IDC_OUTPUT), logText);
}

TEST_F(BatchControl, RunWithOneFileSaysFiles) {
    Drop({Widen(folder_.File("only.avi"))});
    Click(IDC_RUN);
    EXPECT_EQ(Text(IDC_OUTPUT), "Processing 1 files using Nolvex Analyzer ...");
    ASSERT_TRUE(PumpUntil([&] { return !BatchIsRunning(Window()); }, 60000));
}

TEST_F(BatchControl, DropsAndHelpWaitWhileABatchRuns) {
    const std::string slow = WriteScenario(folder_, "slow.scenario", {"sleep 1500", "out slow"});
    Drop({Widen(slow)});
    SetWindowTextA(Control(IDC_OPTIONS), "-d");
    Click(IDC_RUN);
    ASSERT_TRUE(BatchIsRunning(Window()));

    Drop({Widen(folder_.File("late.avi"))});
    Click(IDC_HELP);
    SendMessageA(Window(), WM_COMMAND, IDC_RUN, 0);  // a click that was already queued
    EXPECT_FALSE(IsWindowEnabled(Control(IDC_RUN)));
    EXPECT_EQ(Text(IDC_OUTPUT).find("Number Of Files To Process"), std::string::npos);

    ASSERT_TRUE(PumpUntil([&] { return !BatchIsRunning(Window()); }, 60000));
    EXPECT_EQ(Text(IDC_OUTPUT), "[Number Of Files Processed By NVX = 1]\r\n\r\n" + kSeparator +
                                    "\r\n\r\nslow\r\n[NVX Exit Code = 0]\r\n\r\n" + kSeparator +
                                    "\r\n\r\n");
    EXPECT_TRUE(Batch().files.empty());
    EXPECT_FALSE(IsWindowEnabled(Control(IDC_RUN)));
}

// The poll's timer message, sent or posted by another program while no worker runs, changes
// nothing: neither the first hint nor a finished Log text, its selection included, is shown
// anew.
TEST_F(BatchControl, APollWithoutAWorkerChangesNothing) {
    const auto forgePolls = [&] {
        SendMessageA(Window(), WM_TIMER, ID_TIMER_POLL, 0);
        PostMessageA(Window(), WM_TIMER, ID_TIMER_POLL, 0);
        Pump();
    };
    forgePolls();
    EXPECT_EQ(Text(IDC_OUTPUT), kDropHint);

    Drop({Widen(folder_.File("clip.avi"))});
    RunBatchToEnd();
    const std::string logText = Text(IDC_OUTPUT);
    SendMessageA(Control(IDC_OUTPUT), EM_SETSEL, 5, 12);
    forgePolls();
    EXPECT_EQ(Text(IDC_OUTPUT), logText);
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(Control(IDC_OUTPUT), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 5u);
    EXPECT_EQ(end, 12u);
}
