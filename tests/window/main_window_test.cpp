// The main window as built: its template, its six controls in order, and its client size.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "runs/control_ids.h"
#include "tests/support/test_window.h"
#include "tests/window/main_window_fixture.h"
#include "window/geometry.h"

TEST_F(MainWindowTest, IsTheResizableDialogWithItsSixControlsInOrder) {
    char caption[64] = {};
    GetWindowTextA(Window(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Nolvex Analyzer (GUI Shell) v1.0.9");
    const LONG_PTR style = GetWindowLongPtrA(Window(), GWL_STYLE);
    EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
    EXPECT_EQ(style & WS_CLIPCHILDREN, 0);
    EXPECT_TRUE(GetWindowLongPtrA(Window(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);

    const struct {
        int id;
        const char* className;
        const char* text;
        DWORD style;
        bool clientEdge;
    } expected[] = {
        {IDC_OUTPUT, "Edit", "Drag-and-drop Nolvex files to here from Windows Explorer ...",
         WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL | ES_READONLY |
             ES_WANTRETURN,
         true},
        {IDC_OPTIONS_LABEL, "Static",
         "NVX Command Line Options (multiple options must be separated with ';' characters)", 0,
         false},
        {IDC_OPTIONS, "Edit", "-d;-cv", WS_TABSTOP | ES_AUTOHSCROLL, true},
        {IDC_HELP, "Button", "?", WS_TABSTOP, false},
        {IDC_RUN, "Button", "Run", WS_TABSTOP, false},
        {IDC_EXIT, "Button", "Exit", WS_TABSTOP, false},
    };
    const HFONT font = reinterpret_cast<HFONT>(SendMessageA(Window(), WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    HWND child = GetWindow(Window(), GW_CHILD);
    for (const auto& e : expected) {
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(GetDlgCtrlID(child), e.id);
        char className[32] = {};
        GetClassNameA(child, className, sizeof className);
        EXPECT_STREQ(CharUpperA(className), CharUpperA(std::string(e.className).data()));
        EXPECT_EQ(WindowText(child), e.text) << e.id;
        const LONG_PTR childStyle = GetWindowLongPtrA(child, GWL_STYLE);
        EXPECT_EQ(childStyle & e.style, static_cast<LONG_PTR>(e.style)) << e.id;
        EXPECT_EQ(childStyle & (WS_BORDER | WS_GROUP), 0) << e.id;
        EXPECT_EQ((GetWindowLongPtrA(child, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0, e.clientEdge);
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(child, WM_GETFONT, 0, 0)), font) << e.id;
        child = GetWindow(child, GW_HWNDNEXT);
    }
    EXPECT_EQ(child, nullptr);
    EXPECT_FALSE(IsWindowEnabled(Control(IDC_RUN)));
    EXPECT_TRUE(IsWindowVisible(Window()));
}

TEST_F(MainWindowTest, ClientAreaIs400By200DialogUnits) {
    RECT client = {};
    GetClientRect(Window(), &client);
    const UnitPair units = PixelsToDialogUnits(Window(), {client.right, client.bottom});
    EXPECT_EQ(units.x, 400);
    EXPECT_EQ(units.y, 200);
}
