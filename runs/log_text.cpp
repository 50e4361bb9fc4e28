#include "runs/log_text.h"

#include <cstdint>
#include <cstring>

namespace {

size_t FindNonAsciiByte(const std::string& text, size_t from) {
    // Eight bytes at a time: analyzer output is almost all ASCII, and this scan sees all of it.
    constexpr uint64_t kHighBits = 0x8080808080808080u;
    size_t at = from;
    for (; at + 8 <= text.size(); at += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + at, 8);
        if (word & kHighBits) {
            break;
        }
    }
    for (; at < text.size(); ++at) {
        if (static_cast<unsigned char>(text[at]) > 0x7F) {
            return at;
        }
    }
    return text.size();
}

// CRs are rare in a Log text and memchr finds them many bytes at a time: on 100 MB this is a
// few milliseconds, where a byte-by-byte look took 25.
size_t CountLoneCrs(const std::string& text) {
    const char* const data = text.data();
    const size_t size = text.size();
    size_t count = 0;
    for (size_t at = 0; at < size;) {
        const void* cr = std::memchr(data + at, '\r', size - at);
        if (!cr) {
            break;
        }
        at = static_cast<size_t>(static_cast<const char*>(cr) - data) + 1;
        if (at == size || data[at] != '\n') {
            ++count;
        }
    }
    return count;
}

}  // namespace

void AppendSliceUpToZero(std::string& log, const char* slice, size_t size) {
    const void* zero = std::memchr(slice, 0, size);
    size_t kept = zero ? static_cast<size_t>(static_cast<const char*>(zero) - slice) : size;
    log.append(slice, kept);
}

void AppendReadUpToZeros(std::string& log, const char* data, size_t size) {
    for (size_t offset = 0; offset < size; offset += kZeroRuleSliceBytes) {
        size_t sliceSize =
            size - offset < kZeroRuleSliceBytes ? size - offset : kZeroRuleSliceBytes;
        AppendSliceUpToZero(log, data + offset, sliceSize);
    }
}

TextStretch NextNonAsciiStretch(const std::string& text, size_t from) {
    const size_t found = FindNonAsciiByte(text, from);
    if (found == text.size()) {
        return {text.size(), text.size()};
    }
    const size_t lineFeed = text.find('\n', found);
    return {found, lineFeed == std::string::npos ? text.size() : lineFeed + 1};
}

size_t ConversionPieceEnd(const std::string& text, size_t begin, size_t end, size_t maxBytes,
                          const bool* leadBytes) {
    if (end - begin <= maxBytes) {
        return end;
    }
    const size_t limit = begin + maxBytes;
    if (!leadBytes) {
        return limit;
    }
    size_t at = begin;
    for (;;) {
        const size_t next = leadBytes[static_cast<unsigned char>(text[at])] ? at + 2 : at + 1;
        if (next > limit) {
            return at;
        }
        at = next;
    }
}

void NormaliseLineEnds(std::string& text) {
    const size_t oldSize = text.size();
    const size_t loneCrs = CountLoneCrs(text);
    if (loneCrs == 0) {
        return;
    }
    // Grow once, then move the bytes back to front so each lands at its final place.
    text.resize(oldSize + loneCrs);
    size_t write = text.size();
    bool nextIsLf = false;  // whether the original byte after `read` is LF
    for (size_t read = oldSize; read-- > 0 && write != read + 1;) {
        const char byte = text[read];
        if (byte == '\r' && !nextIsLf) {
            text[--write] = '\n';
        }
        text[--write] = byte;
        nextIsLf = byte == '\n';
    }
}
