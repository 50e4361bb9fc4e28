#include "runs/program_path.h"

#include <vector>

#include "runs/ansi_path.h"

namespace {

// A path of the system's longest form: 32,767 UTF-16 units, with its terminating zero; in the
// ANSI code page a character may take two bytes.
constexpr DWORD kLongestPathUnits = 32768;

template <typename Char>
std::basic_string<Char> PrefixThrough(const std::basic_string<Char>& path, Char c) {
    const size_t last = path.rfind(c);
    return last == std::basic_string<Char>::npos ? std::basic_string<Char>()
                                                 : path.substr(0, last + 1);
}

template <typename Char>
std::basic_string<Char> ReadWhole(const std::function<DWORD(Char* buffer, DWORD size)>& read,
                                  DWORD longest) {
    for (DWORD size = MAX_PATH;; size = size < longest / 2 ? 2 * size : longest) {
        std::vector<Char> buffer(size, Char());
        SetLastError(ERROR_SUCCESS);
        const DWORD length = read(buffer.data(), size);
        if (length == 0) {
            return std::basic_string<Char>();
        }
        // A full buffer holds a cut path, terminated or not (Windows XP leaves it open).
        if (length < size && GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
            return std::basic_string<Char>(buffer.data(), length);
        }
        if (size == longest) {
            return std::basic_string<Char>();
        }
    }
}

}  // namespace

std::string PathPrefixThrough(const std::string& path, char c) {
    return PrefixThrough(path, c);
}

std::wstring PathPrefixThrough(const std::wstring& path, wchar_t c) {
    return PrefixThrough(path, c);
}

std::string ReadWholePath(const std::function<DWORD(char* buffer, DWORD size)>& read) {
    return ReadWhole(read, 2 * kLongestPathUnits);
}

std::wstring ReadWholePath(const std::function<DWORD(wchar_t* buffer, DWORD size)>& read) {
    return ReadWhole(read, kLongestPathUnits);
}

std::wstring ProgramWidePath() {
    const HMODULE program = GetModuleHandleW(nullptr);
    return ReadWholePath([program](wchar_t* buffer, DWORD size) {
        return GetModuleFileNameW(program, buffer, size);
    });
}

std::string ProgramPath() {
    const AnsiForm path = ToAnsiForm(ProgramWidePath());
    return path.exact ? path.text : std::string();
}

std::string ProgramPathPrefix(char c) {
    return PathPrefixThrough(ProgramPath(), c);
}
