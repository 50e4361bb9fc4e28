#include "window/output_pages.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsAscii(char byte) {
    return static_cast<unsigned char>(byte) < 0x80;
}

// Whether a cut before `at` keeps every character whole: after an ASCII byte that follows
// another one (so it is no trail byte of a double-byte character), and not between CR LF.
bool CutKeepsCharacters(const std::string& text, size_t at) {
    if (at < 2 || at >= text.size()) {
        return true;
    }
    return IsAscii(text[at - 1]) && IsAscii(text[at - 2]) &&
           !(text[at - 1] == '\r' && text[at] == '\n');
}

}  // namespace

size_t PageStart(const std::string& text, size_t page, size_t pageBytes) {
    if (page == 0) {
        return 0;
    }
    const size_t nominal = page * pageBytes;
    if (nominal >= text.size()) {
        return text.size();
    }
    const size_t searchEnd = std::min(text.size(), nominal + pageBytes / 2);
    const char* from = text.data() + nominal - 1;
    if (const void* lf = std::memchr(from, '\n', searchEnd - (nominal - 1))) {
        return static_cast<size_t>(static_cast<const char*>(lf) - text.data()) + 1;
    }
    for (size_t at = nominal; at < searchEnd; ++at) {
        if (CutKeepsCharacters(text, at)) {
            return at;
        }
    }
    return searchEnd;  // half a page without a safe cut: not a text of any code page
}

size_t PageCount(const std::string& text, size_t pageBytes) {
    if (text.empty()) {
        return 1;
    }
    size_t count = (text.size() - 1) / pageBytes + 1;
    while (count > 1 && PageStart(text, count - 1, pageBytes) >= text.size()) {
        --count;
    }
    return count;
}

size_t PageOf(const std::string& text, size_t offset, size_t pageBytes) {
    const size_t count = PageCount(text, pageBytes);
    size_t page = std::min(offset / pageBytes, count - 1);
    while (page > 0 && offset < PageStart(text, page, pageBytes)) {
        --page;
    }
    return page;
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
