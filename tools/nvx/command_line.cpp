#include "tools/nvx/command_line.h"

#include <cctype>

namespace {

std::string Lowercase(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

Request WrongUsage(const std::string& problem) {
    return Request{Action::WrongUsage, "", problem};
}

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
    std::vector<std::string> words;
    size_t at = 0;
    for (;;) {
        while (at < commandLine.size() && (commandLine[at] == ' ' || commandLine[at] == '\t')) {
            ++at;
        }
        if (at == commandLine.size()) {
            return words;
        }
        std::string word;
        bool quoted = false;
        for (; at < commandLine.size(); ++at) {
            const char c = commandLine[at];
            if (c == '"') {
                quoted = !quoted;
            } else if ((c == ' ' || c == '\t') && !quoted) {
                break;
            } else {
                word += c;
            }
        }
        words.push_back(word);
    }
}

Request ParseArguments(const std::vector<std::string>& words) {
    if (!words.empty() && words[0] == "-?") {
        return Request{Action::Help, "", ""};
    }
    if (words.empty()) {
        return WrongUsage("no file given");
    }
    if (words.size() > 2) {
        return WrongUsage("too many arguments: give one option and one file");
    }
    // A lone word is the file, unless it looks like an option.
    const std::string option = words.size() == 2 ? Lowercase(words[0]) : "";
    const std::string& path = words.back();
    if (words.size() == 1 && !path.empty() && path[0] == '-') {
        const std::string lone = Lowercase(path);
        return WrongUsage(lone == "-d" || lone == "-cv" ? "no file given after " + path
                                                        : "unknown option \"" + path + "\"");
    }
    if (path.empty()) {
        return WrongUsage("the file name is empty");
    }
    if (option.empty() || option == "-d") {
        return Request{Action::Details, path, ""};
    }
    if (option == "-cv") {
        return Request{Action::Check, path, ""};
    }
    return WrongUsage("unknown option \"" + words[0] + "\"");
}
