// The names a screen reader reads for the output box and "?": which controls get which name,
// that the window takes them away while its controls are still there, and the system's
// annotation service as it answers here.
#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runs/control_ids.h"
#include "tests/window/main_window_fixture.h"
#include "window/accessible_names.h"
#include "window/main_window_state.h"

namespace {

// What a store was asked, in order; `controlExisted` tells whether the control was still a
// window at that moment.
struct StoreCall {
    std::string what;  // "set" or "clear"
    HWND control;
    std::wstring name;
    bool controlExisted;
};

class RecordingStore : public AccessibleNameStore {
  public:
    RecordingStore(std::vector<StoreCall>* calls, HRESULT setResult)
        : calls_(calls), setResult_(setResult) {}
    HRESULT SetName(HWND control, const wchar_t* name) override {
        calls_->push_back({"set", control, name, IsWindow(control) != 0});
        return setResult_;
    }
    HRESULT ClearName(HWND control) override {
        calls_->push_back({"clear", control, L"", IsWindow(control) != 0});
        return S_OK;
    }

  private:
    std::vector<StoreCall>* calls_;
    HRESULT setResult_;
};

class AccessibleNamesTest : public MainWindowTest {
  protected:
    // The window's names given anew through a recording store.
    void NameThroughRecordingStore(HRESULT setResult) {
        MainWindowState* state = MainWindowStateOf(Window());
        ASSERT_NE(state, nullptr);
        state->accessibleNames =
            AccessibleNames(std::make_unique<RecordingStore>(&calls_, setResult));
        state->accessibleNames.NameControls(Window());
    }
    std::vector<StoreCall> calls_;
};

// The name a client reads through the system's accessible object of the control.
std::wstring AccessibleNameOf(HWND control) {
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT),
                                          IID_IAccessible,
                                          reinterpret_cast<void**>(&accessible)))) {
        return L"(no accessible object)";
    }
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    std::wstring text = L"(no name)";
    if (SUCCEEDED(accessible->get_accName(self, &name)) && name) {
        text = name;
        SysFreeString(name);
    }
    accessible->Release();
    return text;
}

}  // namespace

TEST_F(AccessibleNamesTest, NamesTheLogAndHelpAndClearsThemAsTheWindowGoes) {
    NameThroughRecordingStore(S_OK);
    const HWND output = Control(IDC_OUTPUT);
    const HWND help = Control(IDC_HELP);
    ASSERT_EQ(calls_.size(), 2u);
    EXPECT_EQ(calls_[0].what, "set");
    EXPECT_EQ(calls_[0].control, output);
    EXPECT_EQ(calls_[0].name, L"Log");
    EXPECT_EQ(calls_[1].what, "set");
    EXPECT_EQ(calls_[1].control, help);
    EXPECT_EQ(calls_[1].name, L"Analyzer help");

    // WM_CLOSE, as taskkill sends it: the names go while the controls are still there.
    PostMessageA(Window(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(Window()); }, 5000));
    ASSERT_EQ(calls_.size(), 4u);
    for (size_t i = 2; i < 4; ++i) {
        EXPECT_EQ(calls_[i].what, "clear") << i;
        EXPECT_EQ(calls_[i].control, calls_[i - 2].control) << i;
        EXPECT_TRUE(calls_[i].controlExisted) << i;
    }
}

// A name the service did not take is not cleared; a second Clear clears nothing.
TEST_F(AccessibleNamesTest, ClearsOnlyTheNamesTaken) {
    NameThroughRecordingStore(E_NOTIMPL);
    ASSERT_EQ(calls_.size(), 2u);
    MainWindowStateOf(Window())->accessibleNames.Clear();
    EXPECT_EQ(calls_.size(), 2u);

    NameThroughRecordingStore(S_OK);
    ASSERT_EQ(calls_.size(), 4u);
    MainWindowStateOf(Window())->accessibleNames.Clear();
    MainWindowStateOf(Window())->accessibleNames.Clear();
    EXPECT_EQ(calls_.size(), 6u);
}

// The system's service: where it takes a name, a client reads that name and, once cleared,
// the control's own again. Wine 8's service exists but takes no name (E_NOTIMPL), and its
// clients read the controls' texts.
TEST_F(AccessibleNamesTest, TheSystemServiceGivesTheNameToClients) {
    std::unique_ptr<AccessibleNameStore> store = OpenSystemAccessibleNameStore();
    ASSERT_NE(store, nullptr);
    const HWND help = Control(IDC_HELP);
    MainWindowStateOf(Window())->accessibleNames = AccessibleNames();  // the window's own go
    const std::wstring own = AccessibleNameOf(help);
    EXPECT_EQ(own, L"?");
    const HRESULT set = store->SetName(help, L"Analyzer help");
    if (set == E_NOTIMPL) {
        EXPECT_EQ(store->ClearName(help), E_NOTIMPL);
        GTEST_SKIP() << "this system's annotation service takes no names (Wine 8)";
    }
    ASSERT_EQ(set, S_OK);
    EXPECT_EQ(AccessibleNameOf(help), L"Analyzer help");
    EXPECT_EQ(store->ClearName(help), S_OK);
    EXPECT_EQ(AccessibleNameOf(help), own);
}
