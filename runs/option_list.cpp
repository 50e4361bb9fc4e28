#include "runs/option_list.h"

std::vector<std::string> SplitOptions(const std::string& optionString) {
    std::vector<std::string> entries;
    size_t start = 0;
    for (;;) {
        size_t separator = optionString.find(';', start);
        if (separator == std::string::npos) {
            entries.push_back(optionString.substr(start));
            return entries;
        }
        entries.push_back(optionString.substr(start, separator - start));
        start = separator + 1;
    }
}
