#pragma once
#include <windows.h>

#include <functional>
#include <string>

// The start of `path` up to and including the last `c`, or "" when `c` does not occur.
// Bytes (or UTF-16 units) are compared as they are.
std::string PathPrefixThrough(const std::string& path, char c);
std::wstring PathPrefixThrough(const std::wstring& path, wchar_t c);

// Reads a path through a call of GetModuleFileName's shape (buffer, size in characters;
// returns the length copied, the size itself when the buffer was too small, 0 on failure),
// growing the buffer from MAX_PATH while the call reports it full. Empty when the call fails
// or the path does not fit even the largest buffer: a cut path would name another file.
std::string ReadWholePath(const std::function<DWORD(char* buffer, DWORD size)>& read);
std::wstring ReadWholePath(const std::function<DWORD(wchar_t* buffer, DWORD size)>& read);

// The program's own full path as the system keeps it (GetModuleFileNameW), however long,
// fetched anew on every call; L"" when it cannot be read.
std::wstring ProgramWidePath();

// ProgramWidePath() in the ANSI code page, when the code page holds it exactly; "" when it
// does not (a folder named in another script) or the path cannot be read.
std::string ProgramPath();

// ProgramPath() cut after its last `c`: "\\" gives the program's folder with its backslash.
std::string ProgramPathPrefix(char c);
