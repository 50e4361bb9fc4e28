#include "runs/posted_box_text.h"

#include <atomic>
#include <memory>
#include <utility>

#include "runs/output_box.h"

namespace {

// The newest text that the window has not taken yet, or null. An exchange of one pointer is
// the whole hand-over: neither thread ever waits for the other.
struct WaitingText {
    std::atomic<std::string*> text{nullptr};
    ~WaitingText() { delete text.exchange(nullptr); }
};
WaitingText waiting;

}  // namespace

void PostBoxText(HWND window, std::string text) {
    std::unique_ptr<std::string> older(waiting.text.exchange(new std::string(std::move(text))));
    if (older) {
        return;  // not taken yet: the notice for it is on its way and finds the newer text
    }
    if (!PostMessageA(window, kBoxTextPostedMessage, 0, 0)) {
        // The window is gone, or its queue is full: no notice comes for this text.
        delete waiting.text.exchange(nullptr);
    }
}

void ShowPostedBoxText(HWND window) {
    const std::unique_ptr<std::string> text(waiting.text.exchange(nullptr));
    if (text) {
        ShowInOutputBox(window, *text);
    }
}

void DiscardPostedBoxText() {
    delete waiting.text.exchange(nullptr);
}
