#include "window/posted_box_text.h"

#include <atomic>
#include <utility>

#include "window/output_box.h"

namespace {

// The newest text that the window has not taken yet, or null. An exchange of one pointer is
// the whole hand-over: neither thread ever waits for the other.
struct WaitingText {
    std::atomic<BoxText*> text{nullptr};
    ~WaitingText() { delete text.exchange(nullptr); }
};
WaitingText waiting;

}  // namespace

void PostBoxText(HWND window, BoxText text) {
    std::unique_ptr<BoxText> older(waiting.text.exchange(new BoxText(std::move(text))));
    if (older) {
        return;  // not taken yet: the notice for it is on its way and finds the newer text
    }
    if (!PostMessageA(window, kBoxTextPostedMessage, 0, 0)) {
        // The window is gone, or its queue is full: no notice comes for this text.
        delete waiting.text.exchange(nullptr);
    }
}

std::unique_ptr<BoxText> TakePostedBoxText() {
    return std::unique_ptr<BoxText>(waiting.text.exchange(nullptr));
}

void DiscardPostedBoxText() {
    delete waiting.text.exchange(nullptr);
}
