// The window's own icons.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/icon_images.h"
#include "window/main_window.h"

// The window shows the program's icon, at the sizes the system shows a window's icons (the
// large one in Alt+Tab and the taskbar, the small one in the caption), each drawn from that
// size's own image of the icon file; the icons go with the window.
TEST(MainWindowIcons, AreTheProgramsIconAtTheSystemsSizesAndGoWithTheWindow) {
    const std::string iconFile = CommittedIconFile();
    ASSERT_FALSE(iconFile.empty());
    HWND window = CreateMainWindow();
    ASSERT_NE(window, nullptr);
    const struct {
        WPARAM which;
        int sizeMetric;
        const char* name;
    } cases[] = {{ICON_BIG, SM_CXICON, "large"}, {ICON_SMALL, SM_CXSMICON, "small"}};
    std::vector<HICON> shown;
    for (const auto& c : cases) {
        const HICON icon = reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, c.which, 0));
        ASSERT_NE(icon, nullptr) << c.name;
        const int size = GetSystemMetrics(c.sizeMetric);
        EXPECT_EQ(IconSize(icon).cx, size) << c.name;
        EXPECT_EQ(IconSize(icon).cy, size) << c.name;
        const HICON fromFile = IconFromFile(iconFile, size);
        ASSERT_NE(fromFile, nullptr) << "the icon file has no image of " << size << " pixels";
        const std::vector<DWORD> drawn = DrawnOver(icon, size, 0xFFFFFF);
        ASSERT_FALSE(drawn.empty()) << c.name;
        EXPECT_TRUE(drawn == DrawnOver(fromFile, size, 0xFFFFFF)) << c.name;
        DestroyIcon(fromFile);
        shown.push_back(icon);
    }
    DestroyWindow(window);
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(IconSize(shown[i]).cx, 0) << cases[i].name << " icon outlived its window";
    }
}
