#pragma once
#include <string>

// The start of `path` up to and including the last `c`, or "" when `c` does not occur.
// Bytes are compared as bytes.
std::string PathPrefixThrough(const std::string& path, char c);

// The program's own full path (GetModuleFileNameA), at most 255 characters, fetched anew on
// every call; "" when the call fails.
std::string ProgramPath();

// ProgramPath() cut after its last `c`: "\\" gives the program's folder with its backslash.
std::string ProgramPathPrefix(char c);
