#include "log_text.h"

#include <cstring>

void AppendSliceUpToZero(std::string& log, const char* slice, size_t size) {
    const void* zero = std::memchr(slice, 0, size);
    size_t kept = zero ? static_cast<size_t>(static_cast<const char*>(zero) - slice) : size;
    log.append(slice, kept);
}

void AppendReadUpToZeros(std::string& log, const char* data, size_t size) {
    for (size_t offset = 0; offset < size; offset += kZeroRuleSliceBytes) {
        size_t sliceSize = size - offset < kZeroRuleSliceBytes ? size - offset : kZeroRuleSliceBytes;
        AppendSliceUpToZero(log, data + offset, sliceSize);
    }
}

void NormaliseLineEnds(std::string& text) {
    const size_t oldSize = text.size();
    size_t loneCrs = 0;
    for (size_t i = 0; i < oldSize; ++i) {
        if (text[i] == '\r' && (i + 1 == oldSize || text[i + 1] != '\n')) {
            ++loneCrs;
        }
    }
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
