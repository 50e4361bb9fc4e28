#include "program_path.h"

#include <windows.h>

std::string PathPrefixThrough(const std::string& path, char c) {
    size_t last = path.rfind(c);
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::string ProgramPath() {
    // The path is read into 256 zero-filled bytes with room for 255 of them, so it is at
    // most 255 characters long and always terminated; a failed call leaves it empty.
    char path[256] = {};
    GetModuleFileNameA(GetModuleHandleA(nullptr), path, 255);
    return path;
}

std::string ProgramPathPrefix(char c) {
    return PathPrefixThrough(ProgramPath(), c);
}
