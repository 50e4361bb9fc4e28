#pragma once
// The one owner of a window-manager object that is destroyed by a call of its own (an
// accelerator table, an icon): move-only, destroyed when the owner goes away. The shape of
// runs/unique_handle.h, for the handles that CloseHandle does not take.
#include <windows.h>

#include <utility>

template <typename Handle, BOOL(WINAPI* DestroyFunction)(Handle)>
class UniqueUserObject {
  public:
    UniqueUserObject() = default;
    explicit UniqueUserObject(Handle handle) : handle_(handle) {}
    ~UniqueUserObject() { Destroy(); }

    UniqueUserObject(UniqueUserObject&& other) noexcept : handle_(other.Release()) {}
    UniqueUserObject& operator=(UniqueUserObject&& other) noexcept {
        if (this != &other) {
            Destroy();
            handle_ = other.Release();
        }
        return *this;
    }
    UniqueUserObject(const UniqueUserObject&) = delete;
    UniqueUserObject& operator=(const UniqueUserObject&) = delete;

    // These objects report failure with NULL only.
    bool IsValid() const { return handle_ != nullptr; }
    Handle Get() const { return handle_; }
    Handle Release() { return std::exchange(handle_, nullptr); }

    void Destroy() {
        if (IsValid()) {
            DestroyFunction(handle_);
        }
        handle_ = nullptr;
    }

  private:
    Handle handle_ = nullptr;
};

using UniqueAccelerator = UniqueUserObject<HACCEL, DestroyAcceleratorTable>;
using UniqueIcon = UniqueUserObject<HICON, DestroyIcon>;
