#include "window/output_pages.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Whether any of the eight bytes is below 0x20: the test may also flag a byte after one that
// is, never a word without one.
bool MayHoldControlCharacter(uint64_t word) {
    constexpr uint64_t kOnes = 0x0101010101010101u;
    constexpr uint64_t kHighBits = 0x8080808080808080u;
    return ((word - 0x20 * kOnes) & ~word & kHighBits) != 0;
}

// The first offset from `from` on at which the layout cost since `from` has reached `budget`;
// the text's end when it never does. Eight bytes at a time where none is a control character:
// this sees every byte of a large text.
size_t CostReachedAt(const std::string& text, size_t from, size_t budget) {
    const char* bytes = text.data();
    const size_t size = text.size();
    size_t cost = 0;
    size_t at = from;
    while (at < size && cost < budget) {
        if (at + 8 <= size && cost + 8 <= budget) {
            uint64_t word;
            std::memcpy(&word, bytes + at, 8);
            if (!MayHoldControlCharacter(word)) {
                cost += 8;
                at += 8;
                continue;
            }
        }
        cost += IsControlCharacter(bytes[at]) ? kControlCharacterCost : 1;
        ++at;
    }
    return at;
}

bool IsUtf8Continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace

size_t LayoutCost(const std::string& text, size_t begin, size_t end) {
    end = std::min(end, text.size());
    size_t cost = 0;
    for (size_t at = begin; at < end; ++at) {
        cost += IsControlCharacter(text[at]) ? kControlCharacterCost : 1;
    }
    return cost;
}

CharacterStarts CharacterStarts::SingleByte() {
    return CharacterStarts();
}

CharacterStarts CharacterStarts::DoubleByte(const std::array<bool, 256>& leadBytes) {
    CharacterStarts starts;
    starts.kind_ = Kind::kDoubleByte;
    starts.lead_ = leadBytes;
    return starts;
}

CharacterStarts CharacterStarts::Utf8() {
    CharacterStarts starts;
    starts.kind_ = Kind::kUtf8;
    return starts;
}

size_t CharacterStarts::NextStart(const std::string& text, size_t known, size_t at) const {
    const size_t size = text.size();
    at = std::min(at, size);
    switch (kind_) {
        case Kind::kSingleByte:
            return at;
        case Kind::kUtf8:
            while (at < size && IsUtf8Continuation(text[at])) {
                ++at;
            }
            return at;
        case Kind::kDoubleByte:
            break;
    }
    size_t start = std::min(known, at);
    while (start < at) {
        start = CharacterEnd(text, start);
    }
    return start;
}

size_t CharacterStarts::StartAtOrBefore(const std::string& text, size_t known, size_t at) const {
    at = std::min(at, text.size());
    switch (kind_) {
        case Kind::kSingleByte:
            return at;
        case Kind::kUtf8:
            while (at > known && at < text.size() && IsUtf8Continuation(text[at])) {
                --at;
            }
            return at;
        case Kind::kDoubleByte:
            break;
    }
    size_t start = std::min(known, at);
    for (size_t next = CharacterEnd(text, start); next <= at && next > start;
         next = CharacterEnd(text, start)) {
        start = next;
    }
    return start;
}

size_t CharacterStarts::CharacterEnd(const std::string& text, size_t at) const {
    const size_t size = text.size();
    if (at >= size) {
        return size;
    }
    switch (kind_) {
        case Kind::kSingleByte:
            return at + 1;
        case Kind::kUtf8: {
            size_t end = at + 1;
            while (end < size && IsUtf8Continuation(text[end])) {
                ++end;
            }
            return end;
        }
        case Kind::kDoubleByte:
            break;
    }
    const bool lead = lead_[static_cast<unsigned char>(text[at])];
    return std::min(size, at + (lead ? 2 : 1));
}

std::vector<size_t> PageStarts(const std::string& text, size_t pageCost,
                               const CharacterStarts& characters) {
    std::vector<size_t> starts = {0};
    const size_t size = text.size();
    pageCost = std::max<size_t>(pageCost, 2);
    size_t page = 0;
    for (;;) {
        const size_t due = CostReachedAt(text, page, pageCost);
        if (due >= size) {
            break;
        }
        // The LF may be the byte just before the cut: the page then ends at a line's end.
        const size_t searchFrom = due - 1;
        const size_t searchEnd = CostReachedAt(text, due, pageCost / 2);
        size_t next;
        if (const void* lf = std::memchr(text.data() + searchFrom, '\n', searchEnd - searchFrom)) {
            next = static_cast<size_t>(static_cast<const char*>(lf) - text.data()) + 1;
        } else {
            // Inside a long line: the page's own start begins a character.
            next = characters.NextStart(text, page, due);
            if (next < size && text[next - 1] == '\r' && text[next] == '\n') {
                ++next;
            }
        }
        if (next >= size) {
            break;
        }
        starts.push_back(next);
        page = next;
    }
    return starts;
}

size_t PageOf(const std::vector<size_t>& starts, size_t offset) {
    const auto after = std::upper_bound(starts.begin(), starts.end(), offset);
    return after == starts.begin() ? 0 : static_cast<size_t>(after - starts.begin()) - 1;
}

size_t LongestLine(const std::string& text) {
    size_t longest = 0;
    size_t start = 0;
    while (start <= text.size()) {
        const void* lf = std::memchr(text.data() + start, '\n', text.size() - start);
        const size_t end =
            lf ? static_cast<size_t>(static_cast<const char*>(lf) - text.data()) : text.size();
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    return longest;
}

std::string ComposeShownPart(const std::string& text, const ShownPart& part) {
    std::string shown;
    shown.reserve(part.end - part.begin + 2 * part.breaks.size());
    size_t from = part.begin;
    for (size_t at : part.breaks) {
        shown.append(text, from, at - from);
        shown += "\r\n";
        from = at;
    }
    shown.append(text, from, part.end - from);
    return shown;
}

size_t ControlOffsetOf(const ShownPart& part, size_t offset) {
    offset = std::min(std::max(offset, part.begin), part.end);
    const size_t before = static_cast<size_t>(
        std::upper_bound(part.breaks.begin(), part.breaks.end(), offset) - part.breaks.begin());
    return offset - part.begin + 2 * before;
}

size_t TextOffsetOf(const ShownPart& part, size_t controlOffset) {
    // Break i's CR stands at (breaks[i] - begin) + 2 * i in the control.
    size_t low = 0;
    size_t high = part.breaks.size();
    while (low < high) {  // the first break whose CR LF ends after controlOffset
        const size_t middle = (low + high) / 2;
        if (part.breaks[middle] - part.begin + 2 * middle + 2 <= controlOffset) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    if (low < part.breaks.size() && part.breaks[low] - part.begin + 2 * low <= controlOffset) {
        return part.breaks[low];
    }
    return std::min(part.begin + controlOffset - 2 * low, part.end);
}
