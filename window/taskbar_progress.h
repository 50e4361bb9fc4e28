#pragma once
// The batch's progress on the window's taskbar button, where a user looks for it while the
// window is behind another or minimised: the share of the files done, red once a run has
// failed, cleared when the batch ends, and one flash of the button when it ends while the
// window is not in front. All of it on the window's thread, at the pace at which the output
// box shows its texts (window/batch_progress.h), never from the worker.
//
// The window talks to a TaskbarButton: the shell's (ITaskbarList3 and FlashWindowEx) in the
// program, a recording one in the tests. The shell's taskbar list may be used only once the
// shell has sent the window the registered message "TaskbarButtonCreated"; until then, and
// where it never comes (no taskbar, or a shell without one), the progress shows nowhere.
#include <windows.h>

#include <cstdint>
#include <memory>

#include "window/com_apartment.h"

struct ITaskbarList3;

// What the window asks of its taskbar button.
class TaskbarButton {
  public:
    virtual ~TaskbarButton() = default;
    // The shell has (re)created the button: from now on it can show progress.
    virtual void Created() = 0;
    // `done` of `total` as the button's progress bar; a red bar stays red.
    virtual void ShowProgress(int32_t done, int32_t total) = 0;
    // The bar turns red.
    virtual void ShowError() = 0;
    // No bar any more.
    virtual void Clear() = 0;
    // The button flashes once.
    virtual void Flash() = 0;
};

// The shell's taskbar button of `window`. It takes a COM apartment on the window's thread
// (single-threaded, window/com_apartment.h) and creates the taskbar list when the button is
// created, and releases both when it goes, which must be on the same thread.
class ShellTaskbarButton : public TaskbarButton {
  public:
    explicit ShellTaskbarButton(HWND window) : window_(window) {}
    ~ShellTaskbarButton() override;
    ShellTaskbarButton(const ShellTaskbarButton&) = delete;
    ShellTaskbarButton& operator=(const ShellTaskbarButton&) = delete;

    void Created() override;
    void ShowProgress(int32_t done, int32_t total) override;
    void ShowError() override;
    void Clear() override;
    void Flash() override;

    // Whether the taskbar list was created (for the tests).
    bool HasTaskbarList() const { return list_ != nullptr; }

  private:
    HWND window_;
    // Taken when the button is first created; the list is released before it.
    std::unique_ptr<ComApartment> apartment_;
    ITaskbarList3* list_ = nullptr;
};

// The registered message by which the shell says that the window's button exists; 0 when
// it could not be registered.
UINT TaskbarButtonCreatedMessage();
// Lets the shell's message through to `window` also when this program runs elevated, above
// the shell's integrity level.
void AllowTaskbarButtonCreated(HWND window);

// What the batch has shown on the button, so that a button that the shell creates anew (after
// Explorer restarted, say) shows it again.
class TaskbarProgress {
  public:
    // Replaces the button the window talks to (the shell's, or the tests' own).
    void UseButton(std::unique_ptr<TaskbarButton> button);
    const TaskbarButton* Button() const { return button_.get(); }

    void ButtonCreated();
    // Run: a batch of `files` begins, none done.
    void BatchStarted(int32_t files);
    // The output box shows the progress text for `file` of `files`: the ones before it are done.
    void FileStarted(int32_t file, int32_t files);
    // The output box shows a run's failure message.
    void RunFailed();
    // The batch is over; `inFront` when the window is the one the user works in.
    void BatchEnded(bool inFront);

  private:
    std::unique_ptr<TaskbarButton> button_;
    bool running_ = false;
    bool failed_ = false;
    int32_t done_ = 0;
    int32_t total_ = 0;
};
