#pragma once
// Fixed-size numbers read out of a byte string, as the container formats store them.
// A field that does not lie wholly inside the bytes reads as 0, so a caller never reads
// past the end; callers that need the field check the length first.
#include <cstdint>
#include <string>

inline uint8_t Byte(const std::string& bytes, size_t at) {
    return at < bytes.size() ? static_cast<uint8_t>(bytes[at]) : 0;
}

inline uint64_t BigEndian(const std::string& bytes, size_t at, size_t width) {
    if (at > bytes.size() || bytes.size() - at < width) {
        return 0;
    }
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i) {
        value = value << 8 | Byte(bytes, at + i);
    }
    return value;
}

inline uint64_t LittleEndian(const std::string& bytes, size_t at, size_t width) {
    if (at > bytes.size() || bytes.size() - at < width) {
        return 0;
    }
    uint64_t value = 0;
    for (size_t i = width; i > 0; --i) {
        value = value << 8 | Byte(bytes, at + i - 1);
    }
    return value;
}

inline uint32_t Be16(const std::string& b, size_t at) {
    return uint32_t(BigEndian(b, at, 2));
}
inline uint32_t Be24(const std::string& b, size_t at) {
    return uint32_t(BigEndian(b, at, 3));
}
inline uint32_t Be32(const std::string& b, size_t at) {
    return uint32_t(BigEndian(b, at, 4));
}
inline uint64_t Be64(const std::string& b, size_t at) {
    return BigEndian(b, at, 8);
}
inline uint32_t Le16(const std::string& b, size_t at) {
    return uint32_t(LittleEndian(b, at, 2));
}
inline uint32_t Le32(const std::string& b, size_t at) {
    return uint32_t(LittleEndian(b, at, 4));
}

// Whether `bytes` holds `text` at `at`.
inline bool HasAt(const std::string& bytes, size_t at, const std::string& text) {
    return at <= bytes.size() && bytes.compare(at, text.size(), text) == 0;
}

// A four-character code as text: as it is when printable, else as 8 hex digits.
std::string FourCcText(const std::string& bytes, size_t at);

// An EBML variable-length number (Matroska, WebM): the first byte's leading zeros give its
// length. Element IDs keep the length marker bit, sizes drop it.
struct EbmlNumber {
    size_t length = 0;  // 1 to 8 bytes; 0 when none starts at `at` or it does not fit
    uint64_t value = 0;
    bool allOnes = false;  // every value bit set: a size that was never written ("unknown")
};
EbmlNumber ReadEbmlNumber(const std::string& bytes, size_t at, bool keepMarker);
