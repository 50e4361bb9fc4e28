// The option string's split into the Option list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runs/option_list.h"

TEST(SplitOptions, SplitsAtEverySemicolonByteForByte) {
    const struct {
        std::string text;
        std::vector<std::string> entries;
    } cases[] = {
        {"-d;-cv", {"-d", "-cv"}},
        {"-d;;-cv;", {"-d", "", "-cv", ""}},
        {"", {""}},
        {";", {"", ""}},
        {" -d ; -cv ", {" -d ", " -cv "}},
        {"\"a;b\",c", {"\"a", "b\",c"}},
        {"-single", {"-single"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitOptions(c.text), c.entries) << c.text;
    }
}
