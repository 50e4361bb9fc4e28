#include "runs/settings_file.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "runs/ansi_path.h"
#include "runs/per_user_settings.h"
#include "runs/program_path.h"
#include "runs/quiet_file_call.h"
#include "runs/unique_handle.h"

namespace {

// The longest name handed to CreateFileA.
constexpr size_t kSettingsPathChars = 255;
constexpr DWORD kReadChunkBytes = 64 * 1024;
constexpr size_t kWriteChunkBytes = 1u << 30;  // WriteFile takes a 32-bit length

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

constexpr DWORD kNoFile = INVALID_FILE_ATTRIBUTES;

DWORD AttributesOf(const std::wstring& path) {
    return Quietly([&] { return GetFileAttributesW(path.c_str()); });
}

bool Exists(const std::wstring& path) {
    return AttributesOf(path) != kNoFile;
}

// The file that a save at `path` changes: where `path` is a symbolic link (or lies in a linked
// folder), the file it leads to, so that the link stays a link; `path` itself where nothing is
// there yet or it cannot be opened to be resolved.
std::wstring FileBehind(const std::wstring& path) {
    UniqueHandle file(Quietly([&] {
        return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }));
    if (!file.IsValid()) {
        return path;
    }
    const std::wstring finalPath = ReadWholePath([&](wchar_t* buffer, DWORD size) {
        return Quietly([&] {
            return GetFinalPathNameByHandleW(file.Get(), buffer, size,
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        });
    });
    CloseQuietly(file);
    return finalPath.empty() ? path : WithoutLongPathPrefix(finalPath);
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
    // Wine's call hands back a name even where it could not make the file (a folder that
    // cannot be written): only a file that is there counts.
    return Exists(name) ? name : std::wstring();
}

// A name beside `path` that no file has yet ("" when none can be had there): GetTempFileNameW
// makes the file, which goes again at once, for ReplaceFileW to put the old file under.
std::wstring UnusedNameBeside(const std::wstring& path) {
    const std::wstring name = CreateTemporaryBeside(path);
    if (!name.empty() && !Quietly([&] { return DeleteFileW(name.c_str()); })) {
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

// The file attributes a user sets and a save keeps: ReplaceFileW carries them over on
// Windows; a replace that does not (Wine's) gets them back here. The archive bit is left as
// the write made it, for backup programs.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

void KeepAttributes(const std::wstring& path, DWORD oldAttributes) {
    const DWORD now = AttributesOf(path);
    if (now == kNoFile || (now & kKeptAttributes) == (oldAttributes & kKeptAttributes)) {
        return;
    }
    constexpr DWORD kSettable = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED |
                                FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_TEMPORARY | kKeptAttributes;
    const DWORD wanted = ((now & ~kKeptAttributes) | (oldAttributes & kKeptAttributes)) & kSettable;
    Quietly([&] {
        return SetFileAttributesW(path.c_str(), wanted != 0 ? wanted : FILE_ATTRIBUTE_NORMAL);
    });
}

// The existing file at `path` takes the complete `replacement`'s bytes and keeps what makes
// it that file: attributes, security descriptor, streams, creation time, short name
// (ReplaceFileW). The old file is put under an unused name meanwhile, so that whatever step
// fails it is never lost: it goes back under its own name if the replace leaves none there.
bool ReplaceKeepingIdentity(const std::wstring& path, const std::wstring& replacement,
                            DWORD oldAttributes) {
    const std::wstring backup = UnusedNameBeside(path);
    if (backup.empty()) {
        return false;
    }
    const bool replaced =
        Quietly([&] {
            return ReplaceFileW(path.c_str(), replacement.c_str(), backup.c_str(),
                                REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS,
                                nullptr, nullptr);
        }) != FALSE;
    bool backupIsTheOnlyCopy = false;
    if (replaced) {
        KeepAttributes(path, oldAttributes);
    } else if (!Exists(path) && Exists(backup)) {
        backupIsTheOnlyCopy = !Quietly(
            [&] { return MoveFileExW(backup.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH); });
    }
    if (!backupIsTheOnlyCopy) {
        Quietly([&] { return DeleteFileW(backup.c_str()); });
    }
    return replaced;
}

// A new settings file: the complete `replacement` takes the free name.
bool MoveIntoPlace(const std::wstring& path, const std::wstring& replacement) {
    return Quietly([&] {
               return MoveFileExW(replacement.c_str(), path.c_str(),
                                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
           }) != FALSE;
}

}  // namespace

std::string SettingsPathFor(const std::string& modulePath) {
    const std::string path = PathPrefixThrough(modulePath, '.') + "ini";
    // Cut, the name would be a different file, in one of the program's parent folders.
    return path.size() <= kSettingsPathChars ? path : std::string();
}

std::wstring WithoutLongPathPrefix(const std::wstring& path) {
    static const std::wstring kUncPrefix = L"\\\\?\\UNC\\";
    static const std::wstring kPrefix = L"\\\\?\\";
    if (path.compare(0, kUncPrefix.size(), kUncPrefix) == 0) {
        return L"\\\\" + path.substr(kUncPrefix.size());
    }
    if (path.compare(0, kPrefix.size(), kPrefix) == 0) {
        return path.substr(kPrefix.size());
    }
    return path;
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

std::optional<std::string> ReadSettingsLine(const std::wstring& path) {
    if (path.empty()) {
        return std::nullopt;
    }
    UniqueHandle file(Quietly([&] {
        return CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    }));
    if (!file.IsValid()) {
        return std::nullopt;
    }
    std::string options = ReadFirstLine(file.Get());
    CloseQuietly(file);
    return options;
}

std::string ReadSettingsFile(const std::wstring& settingsPath) {
    return ReadSettingsLine(settingsPath).value_or(kDefaultOptions);
}

bool WriteSettingsFile(const std::wstring& settingsPath, const std::string& options) {
    if (settingsPath.empty()) {
        return false;
    }
    const std::wstring file = FileBehind(settingsPath);
    const DWORD attributes = AttributesOf(file);
    // Windows refuses to replace a read-only file or a folder, but Wine does not always
    // (ReplaceFileW puts a file in a folder's place, and MoveFileExW running as root in a
    // read-only file's), so the save looks for itself.
    if (attributes != kNoFile &&
        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        return false;
    }
    const std::wstring temporary = CreateTemporaryBeside(file);
    if (temporary.empty()) {
        return RewriteInPlace(file, options);
    }
    // The old file goes only once its successor is complete: a save that fails half-way
    // (disk full, a removed drive, the process ended) never costs the old option string.
    const bool saved =
        WriteWholeFile(temporary, options + "\r\n") &&
        (attributes == kNoFile ? MoveIntoPlace(file, temporary)
                               : ReplaceKeepingIdentity(file, temporary, attributes));
    if (!saved) {
        Quietly([&] { return DeleteFileW(temporary.c_str()); });
    }
    return saved;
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
