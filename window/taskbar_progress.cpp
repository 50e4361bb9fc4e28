#include "window/taskbar_progress.h"

#include <shobjidl.h>

#include <utility>

ShellTaskbarButton::~ShellTaskbarButton() {
    if (list_) {
        list_->Release();  // before the apartment goes
    }
}

void ShellTaskbarButton::Created() {
    if (list_) {
        return;  // the list stays good for a button made anew
    }
    if (!apartment_) {
        apartment_ = std::make_unique<ComApartment>();
    }
    if (!apartment_->IsUsable()) {
        return;
    }
    ITaskbarList3* list = nullptr;
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                reinterpret_cast<void**>(&list)))) {
        return;
    }
    if (FAILED(list->HrInit())) {
        list->Release();
        return;
    }
    list_ = list;
}

void ShellTaskbarButton::ShowProgress(int32_t done, int32_t total) {
    if (list_ && done >= 0 && total > 0) {
        list_->SetProgressValue(window_, static_cast<ULONGLONG>(done),
                                static_cast<ULONGLONG>(total));
    }
}

void ShellTaskbarButton::ShowError() {
    if (list_) {
        list_->SetProgressState(window_, TBPF_ERROR);
    }
}

void ShellTaskbarButton::Clear() {
    if (list_) {
        list_->SetProgressState(window_, TBPF_NOPROGRESS);
    }
}

void ShellTaskbarButton::Flash() {
    // One flash of the button alone: the taskbar keeps a flashed button lit until the user
    // comes to the window, so that a batch that ended while they looked elsewhere still
    // says so. (FLASHW_TIMERNOFG would flash it on and on until then.)
    FLASHWINFO flash = {};
    flash.cbSize = sizeof(flash);
    flash.hwnd = window_;
    flash.dwFlags = FLASHW_TRAY;
    flash.uCount = 1;
    flash.dwTimeout = 0;  // the caret's blink rate
    FlashWindowEx(&flash);
}

UINT TaskbarButtonCreatedMessage() {
    static const UINT message = RegisterWindowMessageA("TaskbarButtonCreated");
    return message;
}

void AllowTaskbarButtonCreated(HWND window) {
    if (const UINT message = TaskbarButtonCreatedMessage()) {
        ChangeWindowMessageFilterEx(window, message, MSGFLT_ALLOW, nullptr);
    }
}

void TaskbarProgress::UseButton(std::unique_ptr<TaskbarButton> button) {
    button_ = std::move(button);
}

void TaskbarProgress::ButtonCreated() {
    if (!button_) {
        return;
    }
    button_->Created();
    if (running_) {
        button_->ShowProgress(done_, total_);
        if (failed_) {
            button_->ShowError();
        }
    }
}

void TaskbarProgress::BatchStarted(int32_t files) {
    running_ = true;
    failed_ = false;
    done_ = 0;
    total_ = files;
    if (button_) {
        button_->ShowProgress(done_, total_);
    }
}

void TaskbarProgress::FileStarted(int32_t file, int32_t files) {
    if (!running_ || file < 1 || file > files || (file - 1 == done_ && files == total_)) {
        return;  // nothing new to show
    }
    done_ = file - 1;
    total_ = files;
    if (button_) {
        button_->ShowProgress(done_, total_);
    }
}

void TaskbarProgress::RunFailed() {
    if (!running_ || failed_) {
        return;
    }
    failed_ = true;
    if (button_) {
        button_->ShowError();
    }
}

void TaskbarProgress::BatchEnded(bool inFront) {
    if (!running_) {
        return;
    }
    running_ = false;
    failed_ = false;
    if (button_) {
        button_->Clear();
        if (!inFront) {
            button_->Flash();
        }
    }
}
