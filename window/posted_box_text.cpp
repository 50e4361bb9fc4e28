#include "window/posted_box_text.h"

#include <utility>

void BoxTextSlot::Post(HWND window, BoxText text) {
    std::unique_ptr<BoxText> older(waiting_.exchange(new BoxText(std::move(text))));
    if (older) {
        return;  // not taken yet: the notice for it is on its way and finds the newer text
    }
    if (!PostMessageA(window, kBoxTextPostedMessage, 0, 0)) {
        // The window is gone, or its queue is full: no notice comes for this text.
        Discard();
    }
}

std::unique_ptr<BoxText> BoxTextSlot::Take() {
    return std::unique_ptr<BoxText>(waiting_.exchange(nullptr));
}

void BoxTextSlot::Discard() {
    delete waiting_.exchange(nullptr);
}
