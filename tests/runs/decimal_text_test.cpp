// The decimal text of counts, indices and exit codes.
#include <gtest/gtest.h>

#include <cstdint>

#include "runs/decimal_text.h"

TEST(DecimalText, WritesSignedDecimalWithoutPadding) {
    const struct {
        int32_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {259, "259"},
        {1000000, "1000000"},
        {-1, "-1"},
        {-1073741819, "-1073741819"},  // 0xC0000005
        {INT32_MAX, "2147483647"},
        {INT32_MIN, "-2147483648"},  // 0x80000000
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecimalText(c.value), c.text) << c.value;
    }
}
