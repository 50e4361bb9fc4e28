#include "runs/decimal_text.h"

std::string DecimalText(int32_t n) {
    // Work on the magnitude as unsigned so that INT32_MIN has one too.
    uint32_t magnitude = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    char digits[11];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);

    std::string text;
    text.reserve(12);
    if (n < 0) {
        text += '-';
    }
    while (count > 0) {
        text += digits[--count];
    }
    return text;
}
