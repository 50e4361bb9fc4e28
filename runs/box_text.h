#pragma once
// A text of the batch for the output box, and where the batch gives it: the window decides
// where such a text goes and when it shows (window/output_box.h).
#include <cstdint>
#include <functional>
#include <string>

// A text for the output box, and what it tells the window besides.
struct BoxText {
    enum class Kind {
        kPlain,     // any other text
        kProgress,  // the file the batch goes on to
        kFailure,   // a run's failure message
    };
    std::string text;
    Kind kind = Kind::kPlain;
    // For a progress or failure text: the file it is about, 1 to `files`, of the batch's files.
    int32_t file = 0;
    int32_t files = 0;
};

// Where the batch shows its progress and its failures. Called on the batch's thread; must
// not wait for the window.
using BatchDisplay = std::function<void(const BoxText& text)>;
