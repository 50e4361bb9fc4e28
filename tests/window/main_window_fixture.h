#pragma once
// The real main window, prepared as the program prepares it and driven by real messages
// through the program's own message handling.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "runs/batch_state.h"

class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    HWND Window() const { return window_; }
    HWND Control(int id) const { return GetDlgItem(window_, id); }
    std::string Text(int id) const;
    // The window's batch state: its Log text, File list and Option list.
    const BatchState& Batch() const;

    // Handles every queued message as the program's loop does.
    void Pump();
    // Pumps until `done` holds or `timeoutMs` has passed; returns whether it holds.
    bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 30000);

    // A shell drop of these paths, as WM_DROPFILES delivers it.
    void Drop(const std::vector<std::wstring>& paths);
    void Click(int buttonId);
    // Runs a batch on the dropped files and waits until the poll has shown its Log text.
    void RunBatchToEnd();

    HWND window_ = nullptr;

  private:
    // Exit saves the options beside the test program, which other tests share: what was there
    // before (or nothing) is put back when the test ends.
    std::string settingsPath_;
    std::string settingsBefore_;
    bool settingsExisted_ = false;
};

std::wstring Widen(const std::string& ansi);
