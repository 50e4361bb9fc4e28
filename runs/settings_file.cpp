#include "runs/settings_file.h"

#include <algorithm>
#include <vector>

#include "runs/ansi_path.h"
#include "runs/control_ids.h"
#include "runs/program_path.h"
#include "runs/unique_handle.h"
#include "runs/window_text.h"

namespace {

// The longest name handed to CreateFileA.
constexpr size_t kSettingsPathChars = 255;
constexpr DWORD kReadChunkBytes = 64 * 1024;
constexpr size_t kWriteChunkBytes = 1u << 30;  // WriteFile takes a 32-bit length

// Runs one file call with the system's own error boxes off (such as the one for a drive that
// is not ready) and puts the caller's error mode back as soon as the call returns.
template <typename FileCall>
auto Quietly(FileCall call) {
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    const auto result = call();
    SetErrorMode(previousMode);
    return result;
}

// Closing is a file call too, so the handle is not left to its owner's destructor.
bool CloseQuietly(UniqueHandle& file) {
    return Quietly([&] { return CloseHandle(file.Release()); }) != FALSE;
}

// The first line, read in chunks until it ends; empty when a read fails.
std::string ReadFirstLine(HANDLE file) {
    std::string line;
    std::vector<char> chunk(kReadChunkBytes);
    for (;;) {
        DWORD got = 0;
        if (!Quietly(
                [&] { return ReadFile(file, chunk.data(), kReadChunkBytes, &got, nullptr); })) {
            return std::string();
        }
        const size_t length = FirstLineLength(chunk.data(), got);
        line.append(chunk.data(), length);
        if (got == 0 || length < got) {
            return line;
        }
    }
}

// Windows refuses to replace a read-only file, but Wine running as root replaces it, so the
// save looks for itself.
bool IsReadOnlyFile(const std::wstring& path) {
    const DWORD attributes = Quietly([&] { return GetFileAttributesW(path.c_str()); });
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// A new empty file in the settings file's own folder, so that taking the settings file's
// place is a rename within one volume; "" when none could be made there.
std::wstring CreateTemporaryBeside(const std::wstring& settingsPath) {
    std::wstring folder = PathPrefixThrough(settingsPath, L'\\');
    if (folder.empty()) {
        folder = L".";  // the bare name "ini" lives in the current folder
    }
    // The documented limit, kept here: a longer folder makes the call fail, and a system that
    // tried anyway would have to hand back a name longer than the buffer's MAX_PATH.
    if (folder.size() > MAX_PATH - 14) {
        return std::wstring();
    }
    wchar_t name[MAX_PATH] = {};
    if (Quietly([&] { return GetTempFileNameW(folder.c_str(), L"nvx", 0, name); }) == 0) {
        return std::wstring();
    }
    return name;
}

// Writes all `size` bytes at the file's position, in pieces that WriteFile's 32-bit length
// takes; false as soon as a write fails or writes nothing (a full disk).
bool WriteAll(HANDLE file, const char* bytes, size_t size) {
    for (size_t done = 0; done < size;) {
        const DWORD piece = static_cast<DWORD>(std::min(size - done, kWriteChunkBytes));
        DWORD written = 0;
        if (!Quietly([&] { return WriteFile(file, bytes + done, piece, &written, nullptr); }) ||
            written == 0) {
            return false;
        }
        done += written;
    }
    return true;
}

// Whether all of `content` reached the disk.
bool WriteWholeFile(const std::wstring& path, const std::string& content) {
    UniqueHandle file(Quietly([&] {
        return CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    }));
    if (!file.IsValid()) {
        return false;
    }
    // Flushed before the rename: otherwise a power cut soon after could leave the renamed
    // file without its bytes, and the old option string would be lost after all.
    const bool complete = WriteAll(file.Get(), content.data(), content.size()) &&
                          Quietly([&] { return FlushFileBuffers(file.Get()); });
    return CloseQuietly(file) && complete;
}

// The settings file rewritten where it is: emptied, then the string and CR LF, then cut at
// the end of what was written; whether it now holds them. For a folder where nothing new can
// be made (too long a path for a temporary name, or write access to this one file only). A
// file that cannot be opened for writing (read-only, held open elsewhere, no access) is left
// as it is. A step that fails does not keep the next ones from running.
bool RewriteInPlace(const std::wstring& path, const std::string& options) {
    UniqueHandle file(Quietly([&] {
        return CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    }));
    if (!file.IsValid()) {
        return false;
    }
    Quietly([&] { return SetFilePointer(file.Get(), 0, nullptr, FILE_BEGIN); });
    Quietly([&] { return SetEndOfFile(file.Get()); });
    const bool optionsWritten = WriteAll(file.Get(), options.data(), options.size());
    const bool lineEndWritten = WriteAll(file.Get(), "\r\n", 2);
    const bool cut = Quietly([&] { return SetEndOfFile(file.Get()); }) != FALSE;
    return CloseQuietly(file) && optionsWritten && lineEndWritten && cut;
}

}  // namespace

std::string SettingsPathFor(const std::string& modulePath) {
    const std::string path = PathPrefixThrough(modulePath, '.') + "ini";
    // Cut, the name would be a different file, in one of the program's parent folders.
    return path.size() <= kSettingsPathChars ? path : std::string();
}

std::wstring SettingsPathFor(const std::wstring& modulePath) {
    const std::wstring path = PathPrefixThrough(modulePath, L'.') + L"ini";
    return path.size() <= kSettingsPathChars ? path : std::wstring();
}

size_t FirstLineLength(const char* bytes, size_t size) {
    const char* end =
        std::find_if(bytes, bytes + size, [](char c) { return c == '\r' || c == '\x1A'; });
    return static_cast<size_t>(end - bytes);
}

std::string ReadSettingsFile(const std::wstring& settingsPath) {
    if (settingsPath.empty()) {
        return kDefaultOptions;
    }
    UniqueHandle file(Quietly([&] {
        return CreateFileW(settingsPath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    }));
    if (!file.IsValid()) {
        return kDefaultOptions;
    }
    std::string options = ReadFirstLine(file.Get());
    CloseQuietly(file);
    return options;
}

bool WriteSettingsFile(const std::wstring& settingsPath, const std::string& options) {
    if (settingsPath.empty() || IsReadOnlyFile(settingsPath)) {
        return false;
    }
    const std::wstring temporary = CreateTemporaryBeside(settingsPath);
    if (temporary.empty()) {
        return RewriteInPlace(settingsPath, options);
    }
    const std::string content = options + "\r\n";
    // The old file goes only once its successor is complete: a save that fails half-way
    // (disk full, a removed drive, the process ended) never costs the old option string.
    const bool replaced =
        WriteWholeFile(temporary, content) && Quietly([&] {
            return MoveFileExW(temporary.c_str(), settingsPath.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        });
    if (!replaced) {
        Quietly([&] { return DeleteFileW(temporary.c_str()); });
    }
    return replaced;
}

std::string ReadSettingsFile(const std::string& settingsPath) {
    return ReadSettingsFile(FromAnsi(settingsPath));
}

bool WriteSettingsFile(const std::string& settingsPath, const std::string& options) {
    return WriteSettingsFile(FromAnsi(settingsPath), options);
}

std::wstring ProgramSettingsPath() {
    // A path that the ANSI code page holds gives the name it always gave; another one is
    // taken as the system keeps it.
    const std::string ansiPath = ProgramPath();
    return ansiPath.empty() ? SettingsPathFor(ProgramWidePath())
                            : FromAnsi(SettingsPathFor(ansiPath));
}

void LoadOptions(HWND window) {
    // The box's text ends at a zero byte that the file's first line may hold.
    SetWindowTextA(GetDlgItem(window, IDC_OPTIONS),
                   ReadSettingsFile(ProgramSettingsPath()).c_str());
}

void SaveOptions(HWND window) {
    WriteSettingsFile(ProgramSettingsPath(), WindowText(GetDlgItem(window, IDC_OPTIONS)));
}
