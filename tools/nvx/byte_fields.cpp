#include "tools/nvx/byte_fields.h"

std::string FourCcText(const std::string& bytes, size_t at) {
    const std::string code = bytes.substr(at < bytes.size() ? at : bytes.size(), 4);
    bool printable = code.size() == 4;
    for (char c : code) {
        printable = printable && c >= 0x20 && c < 0x7F;
    }
    if (printable) {
        return code;
    }
    static const char kHex[] = "0123456789ABCDEF";
    std::string hex = "0x";
    for (char c : code) {
        hex += kHex[static_cast<uint8_t>(c) >> 4];
        hex += kHex[static_cast<uint8_t>(c) & 15];
    }
    return hex;
}

EbmlNumber ReadEbmlNumber(const std::string& bytes, size_t at, bool keepMarker) {
    EbmlNumber number;
    const uint8_t first = Byte(bytes, at);
    size_t length = 1;
    while (length <= 8 && !(first & (0x80 >> (length - 1)))) {
        ++length;
    }
    if (length > 8 || at >= bytes.size() || bytes.size() - at < length) {
        return number;
    }
    const uint64_t raw = BigEndian(bytes, at, length);
    const uint64_t valueMask = (uint64_t(1) << (7 * length)) - 1;
    number.length = length;
    number.value = keepMarker ? raw : raw & valueMask;
    number.allOnes = (raw & valueMask) == valueMask;
    return number;
}
