#include "window/control_units.h"

#include <algorithm>

bool CodePageIsSingleByte(UINT codePage) {
    CPINFO info = {};
    return GetCPInfo(codePage, &info) && info.MaxCharSize == 1;
}

CharacterStarts CharacterStartsOf(UINT codePage) {
    if (codePage == CP_UTF8 || (codePage == CP_ACP && GetACP() == CP_UTF8)) {
        return CharacterStarts::Utf8();
    }
    CPINFO info = {};
    if (!GetCPInfo(codePage, &info) || info.MaxCharSize != 2) {
        return CharacterStarts::SingleByte();
    }
    std::array<bool, 256> lead = {};
    for (int range = 0; range + 1 < MAX_LEADBYTES && info.LeadByte[range] != 0; range += 2) {
        for (int byte = info.LeadByte[range]; byte <= info.LeadByte[range + 1]; ++byte) {
            lead[static_cast<size_t>(byte)] = true;
        }
    }
    return CharacterStarts::DoubleByte(lead);
}

size_t UnitsOfBytes(const std::string& text, size_t bytes, UINT codePage) {
    bytes = std::min(bytes, text.size());
    if (bytes == 0 || CodePageIsSingleByte(codePage)) {
        return bytes;
    }
    return static_cast<size_t>(
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(bytes), nullptr, 0));
}

size_t BytesOfUnits(const std::string& text, size_t units, UINT codePage) {
    if (CodePageIsSingleByte(codePage)) {
        return std::min(units, text.size());
    }
    // The first prefix that makes more: a prefix that ends inside a character already counts
    // that character, so only the one before it ends where the last character does.
    size_t low = 0;
    size_t high = text.size() + 1;
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (middle <= text.size() && UnitsOfBytes(text, middle, codePage) <= units) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low - 1;
}
