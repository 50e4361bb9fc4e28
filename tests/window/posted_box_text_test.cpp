// The box texts that a worker hands to the window without waiting: a real window on this
// thread, real posted messages, and a record of every text the box was given.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runs/control_ids.h"
#include "window/output_box.h"
#include "window/posted_box_text.h"
#include "runs/unique_handle.h"
#include "tests/support/test_window.h"

namespace {

// Every text set into the output box, in order.
std::vector<std::string> boxTexts;
WNDPROC editProc = nullptr;

LRESULT CALLBACK RecordingEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTEXT) {
        boxTexts.push_back(reinterpret_cast<const char*>(lParam));
    }
    return CallWindowProcA(editProc, edit, message, wParam, lParam);
}

// What the window does on the notice, here without waiting for it.
void ShowWaitingText(HWND window) {
    if (const std::unique_ptr<BoxText> text = TestWindowTexts().Take()) {
        ShowBoxText(window, text->text);
    }
}

class PostedBoxText : public ::testing::Test {
  protected:
    void SetUp() override {
        TestWindowTexts().Discard();
        boxTexts.clear();
        editProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(Box(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingEditProc)));
    }
    void TearDown() override { TestWindowTexts().Discard(); }

    HWND Box() const { return GetDlgItem(window_.Handle(), IDC_OUTPUT); }

    TestWindow window_;
};

}  // namespace

TEST_F(PostedBoxText, TheWindowShowsTheNewestTextInOrderAndNothingAfterADiscard) {
    const HWND window = window_.Handle();
    const std::function<void()> pump = [] { PumpWaitingMessages(); };
    const struct {
        const char* name;
        std::vector<std::function<void()>> steps;
        std::vector<std::string> shown;
    } cases[] = {
        {"one text", {[=] { TestWindowTexts().Post(window, {"one"}); }, pump}, {"one"}},
        {"texts that came while the window was busy: the newest only",
         {[=] { TestWindowTexts().Post(window, {"first"}); },
          [=] { TestWindowTexts().Post(window, {"second"}); },
          [=] { TestWindowTexts().Post(window, {"third"}); }, pump},
         {"third"}},
        {"each text taken before the next: every one, in order",
         {[=] { TestWindowTexts().Post(window, {"first"}); }, pump,
          [=] { TestWindowTexts().Post(window, {"second"}); }, pump},
         {"first", "second"}},
        {"discarded before the window looked (the batch is over): nothing",
         {[=] { TestWindowTexts().Post(window, {"late"}); }, [] { TestWindowTexts().Discard(); },
          pump},
         {}},
        {"a text after a discard is shown again",
         {[=] { TestWindowTexts().Post(window, {"late"}); }, [] { TestWindowTexts().Discard(); },
          pump, [=] { TestWindowTexts().Post(window, {"next batch"}); }, pump},
         {"next batch"}},
        {"the notice taken twice shows the text once",
         {[=] { TestWindowTexts().Post(window, {"once"}); }, [=] { ShowWaitingText(window); },
          pump},
         {"once"}},
    };
    for (const auto& c : cases) {
        boxTexts.clear();
        for (const auto& step : c.steps) {
            step();
        }
        EXPECT_EQ(boxTexts, c.shown) << c.name;
    }
}

TEST_F(PostedBoxText, NothingWaitsOnceTheWindowIsGone) {
    // A window that is destroyed before it takes its text, and one that is gone already.
    TestWindow* doomed = new TestWindow;
    const HWND doomedWindow = doomed->Handle();
    TestWindowTexts().Post(doomedWindow, {"for a window about to go"});
    delete doomed;
    PumpWaitingMessages();
    TestWindowTexts().Discard();  // what the program's end does once the worker has ended
    TestWindowTexts().Post(doomedWindow, {"for a window that is gone"});

    // No notice reached this window; told to look anyway, it finds nothing waiting.
    PumpWaitingMessages();
    ShowWaitingText(window_.Handle());
    EXPECT_EQ(boxTexts, std::vector<std::string>{});

    // And the next text for a window goes through as usual.
    TestWindowTexts().Post(window_.Handle(), {"after"});
    PumpWaitingMessages();
    EXPECT_EQ(boxTexts, std::vector<std::string>{"after"});
}

namespace {

struct Poster {
    HWND window;
    int count;
};

DWORD WINAPI PostNumbers(void* param) {
    const Poster& poster = *static_cast<const Poster*>(param);
    for (int i = 1; i <= poster.count; ++i) {
        TestWindowTexts().Post(poster.window, {std::to_string(i)});
        if (i % 50 == 0) {
            Sleep(1);  // lets the window take some of them along the way
        }
    }
    return 0;
}

}  // namespace

TEST_F(PostedBoxText, TextsFromAnotherThreadComeInTheOrderPostedAndEndWithTheLast) {
    Poster poster{window_.Handle(), 2000};
    UniqueHandle worker(CreateThread(nullptr, 0, PostNumbers, &poster, 0, nullptr));
    ASSERT_TRUE(worker.IsValid());
    ASSERT_TRUE(PumpMessagesUntilSignalled(worker.Get(), 60000));
    PumpWaitingMessages();

    ASSERT_FALSE(boxTexts.empty());
    EXPECT_EQ(boxTexts.back(), "2000");
    for (size_t i = 1; i < boxTexts.size(); ++i) {
        EXPECT_LT(std::stoi(boxTexts[i - 1]), std::stoi(boxTexts[i])) << "at " << i;
    }
}
