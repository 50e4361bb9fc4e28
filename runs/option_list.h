#pragma once
#include <string>
#include <vector>

// Splits the option string at every ';', byte for byte: no trimming, empty entries kept,
// quotes and commas are ordinary characters. k separators give k + 1 entries, so an
// empty string gives one empty entry.
std::vector<std::string> SplitOptions(const std::string& optionString);
