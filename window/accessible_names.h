#pragma once
// The names a screen reader reads for the two controls whose own text names nothing: the
// output box, whose text is the Log itself, and "?", which would be read as "question mark".
// They are dynamic annotations (IAccPropServices::SetHwndPropStr, PROPID_ACC_NAME), which the
// system's accessible objects of standard controls answer with, so the window needs no
// accessible object of its own. The annotation service asks for them to be cleared before the
// controls are destroyed.
#include <windows.h>

#include <memory>
#include <vector>

extern const wchar_t kOutputBoxAccessibleName[];
extern const wchar_t kHelpButtonAccessibleName[];

// Where the names go: the system's annotation service, or a test's stand-in.
class AccessibleNameStore {
  public:
    virtual ~AccessibleNameStore() = default;
    virtual HRESULT SetName(HWND control, const wchar_t* name) = 0;
    virtual HRESULT ClearName(HWND control) = 0;
};

// The system's annotation service for this thread; null where COM or the service cannot be
// had (the window then simply has no names beyond its texts). It holds the thread's COM
// apartment (window/com_apartment.h) for as long as it lives.
std::unique_ptr<AccessibleNameStore> OpenSystemAccessibleNameStore();

// The names one window has given, held from NameControls until Clear: the main window keeps
// it in its state (window/main_window_state.h) and clears it as the window is destroyed,
// while its controls are still there.
class AccessibleNames {
  public:
    AccessibleNames() = default;
    explicit AccessibleNames(std::unique_ptr<AccessibleNameStore> store);
    ~AccessibleNames();
    AccessibleNames(AccessibleNames&& other) noexcept;
    AccessibleNames& operator=(AccessibleNames&& other) noexcept;
    AccessibleNames(const AccessibleNames&) = delete;
    AccessibleNames& operator=(const AccessibleNames&) = delete;

    // Names the output box and "?" of `window`.
    void NameControls(HWND window);
    // Takes the names away again; the store stays for another NameControls.
    void Clear();

  private:
    std::unique_ptr<AccessibleNameStore> store_;
    std::vector<HWND> named_;
};
