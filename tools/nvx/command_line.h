#pragma once
// What the analyzer was asked to do, from its command line: NVX.EXE [option] "<file>".
#include <string>
#include <vector>

// The command line's words, the program's own name first. Blanks and tabs separate words;
// double quotes group blanks into a word and are dropped. A backslash is always an ordinary
// character: paths hold no quotes, and a quoted root such as "C:\" must stay C:\ .
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

enum class Action { Help, Details, Check, WrongUsage };

struct Request {
    Action action = Action::WrongUsage;
    std::string path;
    std::string problem;  // for WrongUsage: what was wrong, e.g. "unknown option \"-x\""
};

// `words` without the program's name. No option, or an empty one, means -d; options are
// compared without regard to case.
Request ParseArguments(const std::vector<std::string>& words);
