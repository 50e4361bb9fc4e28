#include "window/accessible_names.h"

// The annotation service's class, interface and property ids, defined here: the one file
// that uses them.
#include <initguid.h>
#include <oleacc.h>

#include <utility>

#include "runs/control_ids.h"
#include "window/com_apartment.h"

const wchar_t kOutputBoxAccessibleName[] = L"Log";
const wchar_t kHelpButtonAccessibleName[] = L"Analyzer help";

namespace {

class SystemAccessibleNameStore : public AccessibleNameStore {
  public:
    // Null service: the caller drops the store.
    SystemAccessibleNameStore() {
        if (apartment_.IsUsable()) {
            CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                             IID_IAccPropServices, reinterpret_cast<void**>(&service_));
        }
    }
    ~SystemAccessibleNameStore() override {
        if (service_) {
            service_->Release();  // before the apartment goes
        }
    }
    SystemAccessibleNameStore(const SystemAccessibleNameStore&) = delete;
    SystemAccessibleNameStore& operator=(const SystemAccessibleNameStore&) = delete;

    bool HasService() const { return service_ != nullptr; }

    HRESULT SetName(HWND control, const wchar_t* name) override {
        return service_->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                        PROPID_ACC_NAME, name);
    }
    HRESULT ClearName(HWND control) override {
        MSAAPROPID name = PROPID_ACC_NAME;
        return service_->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                        &name, 1);
    }

  private:
    ComApartment apartment_;
    IAccPropServices* service_ = nullptr;
};

}  // namespace

std::unique_ptr<AccessibleNameStore> OpenSystemAccessibleNameStore() {
    auto store = std::make_unique<SystemAccessibleNameStore>();
    if (!store->HasService()) {
        return nullptr;
    }
    return store;
}

AccessibleNames::AccessibleNames(std::unique_ptr<AccessibleNameStore> store)
    : store_(std::move(store)) {}

AccessibleNames::~AccessibleNames() {
    Clear();
}

AccessibleNames::AccessibleNames(AccessibleNames&& other) noexcept
    : store_(std::move(other.store_)), named_(std::move(other.named_)) {
    other.named_.clear();
}

AccessibleNames& AccessibleNames::operator=(AccessibleNames&& other) noexcept {
    if (this != &other) {
        Clear();
        store_ = std::move(other.store_);
        named_ = std::move(other.named_);
        other.named_.clear();
    }
    return *this;
}

void AccessibleNames::NameControls(HWND window) {
    if (!store_) {
        return;
    }
    const struct {
        int id;
        const wchar_t* name;
    } names[] = {
        {IDC_OUTPUT, kOutputBoxAccessibleName},
        {IDC_HELP, kHelpButtonAccessibleName},
    };
    for (const auto& n : names) {
        const HWND control = GetDlgItem(window, n.id);
        if (control && SUCCEEDED(store_->SetName(control, n.name))) {
            named_.push_back(control);
        }
    }
}

void AccessibleNames::Clear() {
    for (HWND control : named_) {
        store_->ClearName(control);
    }
    named_.clear();
}
