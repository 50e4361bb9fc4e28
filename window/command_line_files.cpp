#include "window/command_line_files.h"

#include <windows.h>
#include <shellapi.h>

namespace {

// The argument made absolute against the current folder; as given, with the reason, when the
// system cannot make it so.
GivenFile FullPath(const std::wstring& argument) {
    GivenFile file;
    const DWORD size = GetFullPathNameW(argument.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        file.path = argument;
        file.error = GetLastError();
        return file;
    }
    file.path.assign(size, L'\0');
    const DWORD length = GetFullPathNameW(argument.c_str(), size, &file.path[0], nullptr);
    file.path.resize(length < size ? length : 0);
    if (file.path.empty()) {
        file.path = argument;
        file.error = GetLastError();
    }
    return file;
}

// ERROR_SUCCESS when `path` names a file or folder, else the system's reason. A drive without
// its medium answers with an error, not a box of the system's own.
DWORD WhyNothingIsThere(const std::wstring& path) {
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    const bool there = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    const DWORD error = there ? ERROR_SUCCESS : GetLastError();
    SetErrorMode(previousMode);
    return error;
}

}  // namespace

std::vector<GivenFile> CommandLineFiles(const wchar_t* commandLine) {
    std::vector<GivenFile> files;
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(commandLine, &count);
    if (arguments == nullptr) {
        return files;
    }
    for (int index = 1; index < count; ++index) {
        const std::wstring argument = arguments[index];
        if (argument.empty()) {
            continue;
        }
        GivenFile file = FullPath(argument);
        // A dropped item exists; a typed or scripted argument may name nothing. Its runs are
        // not made, and the trace gives the system's reason rather than the analyzer's.
        if (file.error == ERROR_SUCCESS) {
            file.error = WhyNothingIsThere(file.path);
        }
        files.push_back(std::move(file));
    }
    LocalFree(arguments);
    return files;
}
