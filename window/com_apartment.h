#pragma once
// The thread's COM apartment, taken for as long as this lives; a thread that already has one
// (of either kind) keeps it, and COM is usable there all the same. Whatever of the window uses
// COM holds one, and releases its interfaces before it goes.
#include <windows.h>

#include <objbase.h>

class ComApartment {
  public:
    ComApartment() {
        const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        owned_ = SUCCEEDED(result);
        usable_ = owned_ || result == RPC_E_CHANGED_MODE;
    }
    ~ComApartment() {
        if (owned_) {
            CoUninitialize();
        }
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

    bool IsUsable() const { return usable_; }

  private:
    bool owned_ = false;
    bool usable_ = false;
};
