#include "runs/program_path.h"

#include <vector>

namespace {

// A path of the system's longest form (32,767 UTF-16 units) in the ANSI code page, where a
// character may take two bytes, with its terminating zero.
constexpr DWORD kLongestPathBytes = 2 * 32768;

}  // namespace

std::string PathPrefixThrough(const std::string& path, char c) {
    size_t last = path.rfind(c);
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::string ReadWholePath(const std::function<DWORD(char* buffer, DWORD size)>& read) {
    for (DWORD size = MAX_PATH;;
         size = size < kLongestPathBytes / 2 ? 2 * size : kLongestPathBytes) {
        std::vector<char> buffer(size, '\0');
        SetLastError(ERROR_SUCCESS);
        const DWORD length = read(buffer.data(), size);
        if (length == 0) {
            return std::string();
        }
        // A full buffer holds a cut path, terminated or not (Windows XP leaves it open).
        if (length < size && GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
            return std::string(buffer.data(), length);
        }
        if (size == kLongestPathBytes) {
            return std::string();
        }
    }
}

std::string ProgramPath() {
    const HMODULE program = GetModuleHandleA(nullptr);
    return ReadWholePath(
        [program](char* buffer, DWORD size) { return GetModuleFileNameA(program, buffer, size); });
}

std::string ProgramPathPrefix(char c) {
    return PathPrefixThrough(ProgramPath(), c);
}
