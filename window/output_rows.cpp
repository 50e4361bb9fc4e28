#include "window/output_rows.h"

#include <algorithm>
#include <cstring>

namespace {

// A row is measured over at most this many bytes at a time: wider than any screen's row.
constexpr size_t kRowProbeBytes = 2048;

bool IsBlank(char byte) {
    return byte == ' ' || byte == '\t';
}

}  // namespace

FontDc::FontDc(HWND edit) : edit_(edit), dc_(GetDC(edit)) {
    const HFONT font = reinterpret_cast<HFONT>(SendMessageA(edit, WM_GETFONT, 0, 0));
    previous_ = font ? SelectObject(dc_, font) : nullptr;
}

FontDc::~FontDc() {
    if (previous_) {
        SelectObject(dc_, previous_);
    }
    ReleaseDC(edit_, dc_);
}

RowCutter::RowCutter(HWND edit, int width, int tabWidth, const CharacterStarts& characters)
    : dc_(edit), width_(width), tabWidth_(std::max(1, tabWidth)), characters_(characters) {
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc_.Get(), &metrics);
    const int widest = std::max(1, static_cast<int>(metrics.tmMaxCharWidth));
    byteWidths_.fill(widest);
    INT widths[256] = {};
    if (characters_.IsSingleByte() && GetCharWidth32A(dc_.Get(), 0, 255, widths)) {
        for (size_t byte = 0; byte < byteWidths_.size(); ++byte) {
            byteWidths_[byte] = std::max(0, static_cast<int>(widths[byte]));
        }
        margin_ = widest;
    }
}

bool RowCutter::SurelyFits(const std::string& text, size_t from, size_t to) const {
    const int room = width_ - margin_;
    int x = 0;
    for (size_t at = from; at < to; ++at) {
        if (IsControlCharacter(text[at])) {
            return false;
        }
        x += byteWidths_[static_cast<unsigned char>(text[at])];
        if (x > room) {
            return false;
        }
    }
    return true;
}

bool RowCutter::MustCutRows(const std::string& text, size_t from, size_t to) const {
    if (to - from > kLongLineBytes) {
        return true;
    }
    bool control = false;
    for (size_t at = from; at < to && !control; ++at) {
        control = IsControlCharacter(text[at]);
    }
    return control && FittingEnd(text, from, to) < to;
}

void RowCutter::AppendRowBreaks(const std::string& text, size_t from, size_t to,
                                std::vector<size_t>& breaks) const {
    if (SurelyFits(text, from, to)) {
        return;
    }
    size_t row = from;
    while (row < to) {
        size_t cut = FittingEnd(text, row, to);
        if (cut >= to) {
            return;
        }
        size_t blank = cut;
        while (blank > row && !IsBlank(text[blank - 1])) {
            --blank;
        }
        if (blank > row) {
            cut = blank;
        } else if (cut == row) {
            cut = characters_.CharacterEnd(text, row);  // not even one character fits
        }
        breaks.push_back(cut);
        row = cut;
    }
}

size_t RowCutter::FittingEnd(const std::string& text, size_t from, size_t to) const {
    int x = 0;
    size_t at = from;
    while (at < to) {
        if (text[at] == '\t') {
            const int next = (x / tabWidth_ + 1) * tabWidth_;
            if (next > width_) {
                return at;
            }
            x = next;
            ++at;
            continue;
        }
        const void* tab = std::memchr(text.data() + at, '\t', to - at);
        const size_t pieceEnd =
            tab ? static_cast<size_t>(static_cast<const char*>(tab) - text.data()) : to;
        const size_t probe = std::min(pieceEnd - at, kRowProbeBytes);
        INT fit = 0;
        SIZE extent = {};
        GetTextExtentExPointA(dc_.Get(), text.data() + at, static_cast<int>(probe), width_ - x,
                              &fit, nullptr, &extent);
        if (static_cast<size_t>(fit) < probe) {
            return characters_.StartAtOrBefore(text, at, at + static_cast<size_t>(fit));
        }
        GetTextExtentPoint32A(dc_.Get(), text.data() + at, static_cast<int>(probe), &extent);
        x += extent.cx;
        at += probe;
    }
    return to;
}
