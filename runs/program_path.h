#pragma once
#include <windows.h>

#include <functional>
#include <string>

// The start of `path` up to and including the last `c`, or "" when `c` does not occur.
// Bytes are compared as bytes.
std::string PathPrefixThrough(const std::string& path, char c);

// Reads a path through a call of GetModuleFileNameA's shape (buffer, size in bytes; returns
// the length copied, the size itself when the buffer was too small, 0 on failure), growing
// the buffer from MAX_PATH while the call reports it full. "" when the call fails or the
// path does not fit even the largest buffer: a cut path would name another file.
std::string ReadWholePath(const std::function<DWORD(char* buffer, DWORD size)>& read);

// The program's own full path (GetModuleFileNameA), however long, fetched anew on every
// call; "" when it cannot be read.
std::string ProgramPath();

// ProgramPath() cut after its last `c`: "\\" gives the program's folder with its backslash.
std::string ProgramPathPrefix(char c);
