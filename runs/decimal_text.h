#pragma once
#include <cstdint>
#include <string>

// The decimal text of a signed 32-bit number as the program writes counts and exit codes:
// '-' for negatives, digits without leading zeros, nothing else, whatever the locale.
std::string DecimalText(int32_t n);
