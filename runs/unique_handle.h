#pragma once
// The one owner of a kernel handle: move-only, closed when the owner goes away.
#include <windows.h>

#include <utility>

class UniqueHandle {
  public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
    ~UniqueHandle() { Close(); }

    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            Close();
            handle_ = other.Release();
        }
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    // CreateFile reports failure with INVALID_HANDLE_VALUE, most other calls with NULL.
    // No owner ever holds a pseudo-handle such as GetCurrentProcess(), so both mean "empty".
    bool IsValid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }

    // For the out-parameter of CreatePipe, DuplicateHandle and the like.
    HANDLE* Put() {
        Close();
        return &handle_;
    }

    HANDLE Release() { return std::exchange(handle_, nullptr); }

    void Close() {
        if (IsValid()) {
            CloseHandle(handle_);
        }
        handle_ = nullptr;
    }

  private:
    HANDLE handle_ = nullptr;
};
