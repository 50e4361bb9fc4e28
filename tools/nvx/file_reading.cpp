#include "tools/nvx/file_reading.h"

#include <memory>
#include <vector>

#include "tools/nvx/crc32.h"

namespace {

constexpr DWORD kChunkBytes = 1024 * 1024;
constexpr size_t kWindowBytes = 64 * 1024;

// The system's own text for an error, without its line end.
std::string SystemMessage(DWORD error) {
    char text[512] = {};
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, text, sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' ||
                          text[length - 1] == ' ' || text[length - 1] == '.')) {
        --length;
    }
    return length ? std::string(text, length) : "error " + std::to_string(error);
}

std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

// One read at an offset, so no read depends on a file pointer left by another.
bool ReadChunk(HANDLE file, uint64_t offset, char* buffer, DWORD size, DWORD& got, DWORD& error) {
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    got = 0;
    if (ReadFile(file, buffer, size, &got, &at)) {
        return true;
    }
    error = GetLastError();
    return error == ERROR_HANDLE_EOF;
}

}  // namespace

UniqueHandle OpenForReading(const std::string& path, uint64_t& size, std::string& problem) {
    size = 0;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        problem = Quoted(path) + " is a folder, not a file";
        return UniqueHandle();
    }
    // Others may go on writing the file: a recording can be checked while it grows.
    UniqueHandle file(CreateFileA(path.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.IsValid()) {
        problem = "cannot open " + Quoted(path) + ": " + SystemMessage(GetLastError());
        return UniqueHandle();
    }
    // A device such as CON or a pipe would have no size, and reading it might never end.
    LARGE_INTEGER fileSize = {};
    if (GetFileType(file.Get()) != FILE_TYPE_DISK || !GetFileSizeEx(file.Get(), &fileSize)) {
        problem = Quoted(path) + " is not a file on disk";
        return UniqueHandle();
    }
    size = static_cast<uint64_t>(fileSize.QuadPart);
    return file;
}

bool ReadAt(HANDLE file, uint64_t offset, size_t count, std::string& bytes, std::string& problem) {
    bytes.assign(count, '\0');
    size_t filled = 0;
    while (filled < count) {
        const size_t left = count - filled;
        const DWORD want = left < kChunkBytes ? static_cast<DWORD>(left) : kChunkBytes;
        DWORD got = 0;
        DWORD error = 0;
        if (!ReadChunk(file, offset + filled, &bytes[filled], want, got, error)) {
            bytes.resize(filled);
            problem = "reading failed at offset " + std::to_string(offset + filled) + ": " +
                      SystemMessage(error);
            return false;
        }
        if (got == 0) {
            break;
        }
        filled += got;
    }
    bytes.resize(filled);
    return true;
}

bool Crc32OfFile(HANDLE file, uint32_t& crc, std::string& problem,
                 const std::function<void(uint64_t done)>& progress) {
    std::vector<char> chunk(kChunkBytes);
    crc = 0;
    // Reads until the file ends, which may be later than its size said when it was opened.
    for (uint64_t done = 0;;) {
        DWORD got = 0;
        DWORD error = 0;
        if (!ReadChunk(file, done, chunk.data(), kChunkBytes, got, error)) {
            problem =
                "reading failed at offset " + std::to_string(done) + ": " + SystemMessage(error);
            return false;
        }
        if (got == 0) {
            return true;
        }
        crc = Crc32Update(crc, chunk.data(), got);
        done += got;
        progress(done);
    }
}

FileBytes WindowedFileBytes(HANDLE file, uint64_t size) {
    struct Window {
        uint64_t offset = 0;
        std::string bytes;
    };
    auto window = std::make_shared<Window>();
    FileBytes bytes;
    bytes.size = size;
    bytes.read = [file, size, window](uint64_t offset, size_t count) -> std::string {
        if (offset >= size) {
            return std::string();
        }
        const bool inWindow =
            offset >= window->offset && offset - window->offset + count <= window->bytes.size();
        if (!inWindow) {
            // A failed read leaves what it got: the checks see the file end there.
            std::string problem;
            window->offset = offset;
            ReadAt(file, offset, count > kWindowBytes ? count : kWindowBytes, window->bytes,
                   problem);
        }
        const size_t from = static_cast<size_t>(offset - window->offset);
        return window->bytes.substr(from < window->bytes.size() ? from : window->bytes.size(),
                                    count);
    };
    return bytes;
}
