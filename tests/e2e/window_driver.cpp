// window_driver.exe: reads and presses the controls of another program's window from outside,
// for the end-to-end tests, which run it with wine in the same prefix as the program.
//
//   window_driver.exe CAPTION COMMAND [ARG...] [COMMAND [ARG...]]...
//
// CAPTION is the window's exact caption (a top-level window; compared byte for byte). The
// commands run in order; the first that fails ends the run with its exit code. ID is a
// control id (decimal), MS a time-out in milliseconds, TEXT may hold the escapes \\ \r \n \t
// and \xHH, so bytes outside the ANSI code page can be named.
//   wait-window MS                  wait until the window exists and is visible
//   wait-gone MS                    wait until the window no longer exists
//   text ID                         write the control's text (WM_GETTEXT) to stdout, raw
//   text-to-file ID PATH            write the control's text to PATH, raw
//   wait-text ID contains|equals TEXT MS
//                                   wait until the control's text contains / equals TEXT
//   click ID                        post BM_CLICK to a button; fails when a user could not
//                                   press it (the button or the window disabled or hidden)
//   enabled ID                      print 1 or 0 and a line end: IsWindowEnabled of the control
//   wait-enabled ID 1|0 MS          wait until the control is enabled (1) / disabled (0);
//                                   MS 0 only checks
//   rect                            print "left top right bottom" of the window, screen pixels
//   control-rect ID                 the same for a control
//   selection ID                    print "start end" of an edit box's selection (EM_GETSEL)
//   set-text ID TEXT                set a control's text (WM_SETTEXT)
//   caret-row ID                    read an edit box's caret row as accessibility and
//                                   automation tools do: EM_LINEFROMCHAR (-1), EM_GETLINE of
//                                   that row into a 200-byte buffer, EM_GETFIRSTVISIBLELINE,
//                                   then EM_LINELENGTH of the row (at its EM_LINEINDEX); print
//                                   "ROW COPIED FIRST LENGTH" and a line end, then the copied
//                                   bytes and a line end; fails when more was copied than the
//                                   buffer holds
//   close                           post WM_CLOSE to the window, as taskkill without /F does
//   send-command ID MS              send (not post) WM_COMMAND with ID and BN_CLICKED, as
//                                   automation tools press a button; fails when the window
//                                   has not answered within MS
//   send-close MS                   send WM_SYSCOMMAND SC_CLOSE, the caption's close command
//   send-ncdestroy MS               send WM_NCDESTROY, which only the system should send, as
//                                   the last message of a window that DestroyWindow ends
//   pid                             print the id of the window's process and a line end
//   focus                           print where the window's thread has the keyboard focus
//                                   (GetGUIThreadInfo): "ID enabled|disabled" for a control
//                                   of the window, else "window", "none" or "elsewhere"
//   wait-focus ID MS                wait until the enabled control ID has the focus
//   wait-menu 1|0 MS                wait until a popup menu of the window's thread shows (1)
//                                   / none does (0): a shown window of the menu class
//   clipboard-to-file PATH          write the clipboard's CF_TEXT to PATH, up to its first
//                                   zero byte; fails when it has no CF_TEXT
//   clipboard-formats               print the clipboard's formats (EnumClipboardFormats),
//                                   and CF_LOCALE's value after "=", in one line
//   set-clipboard TEXT              make TEXT the clipboard's only content, as CF_TEXT
//   error-text CODE                 print the system's text for the error CODE (FormatMessageA,
//                                   inserts left as they stand) without its line end; needs no
//                                   window
//   set-clipboard-files COUNT PATH...
//                                   make COUNT paths the clipboard's only content, as CF_HDROP
//                                   (wide names), as a file manager's Copy leaves them; the
//                                   paths are taken as they are, without escapes
//   ping MS                         send WM_NULL and print how long the answer took ("N ms");
//                                   fails when the window has not answered within MS
//   post-poll COUNT MS              post COUNT WM_TIMER messages with the program's poll id
//                                   (1), then wait up to MS until the window has handled them:
//                                   a posted EM_SETSEL behind them reaches the options box
//                                   (whose selection is then put back as it was)
//   end-session close-app|logoff|shutdown MS
//                                   send WM_QUERYENDSESSION with that lParam and print its
//                                   answer; when it is TRUE, send WM_ENDSESSION (TRUE) too, as
//                                   the system and the Restart Manager do
// Every command but wait-window, wait-gone and error-text expects the window to be there already.
//
// Exit codes: 0 all commands done; 1 a check failed or a wait timed out; 2 wrong usage;
// 3 no window with that caption; 4 no control with that id; 5 the window did not answer a
// message within 5 s, or the output file could not be written. Each failure is explained on
// stderr.
#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runs/control_ids.h"
#include "runs/unique_handle.h"
#include "tests/support/byte_escapes.h"
#include "window/batch_control.h"

namespace {

enum ExitCode {
    kDone = 0,
    kCheckFailed = 1,
    kUsage = 2,
    kNoWindow = 3,
    kNoControl = 4,
    kNoAnswer = 5
};

const DWORD kAnswerTimeoutMs = 5000;
const DWORD kPollMs = 50;

int Fail(int code, const std::string& command, const std::string& reason) {
    std::fprintf(stderr, "window_driver: %s: %s\n", command.c_str(), reason.c_str());
    return code;
}

bool ParseNumber(const std::string& text, long* number) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    *number = std::strtol(text.c_str(), &end, 10);
    return *end == '\0';
}

std::string Caption(HWND window) {
    char caption[1024] = {};
    const int length = GetWindowTextA(window, caption, sizeof caption);
    return std::string(caption, static_cast<size_t>(length > 0 ? length : 0));
}

// FindWindowA compares captions without regard to case; the tests want the exact caption.
HWND FindExactWindow(const std::string& caption) {
    HWND candidate = nullptr;
    while ((candidate = FindWindowExA(nullptr, candidate, nullptr, caption.c_str())) != nullptr) {
        if (Caption(candidate) == caption) {
            return candidate;
        }
    }
    return nullptr;
}

bool WriteAll(HANDLE file, const std::string& bytes) {
    DWORD written = 0;
    return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
    UniqueHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.IsValid() && WriteAll(file.Get(), bytes);
}

bool Print(const std::string& bytes) {
    return WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), bytes);
}

// A message that the window's thread must answer; a hung window must not hang the tests.
bool Ask(HWND control, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR* answer) {
    return SendMessageTimeoutA(control, message, wParam, lParam, SMTO_ABORTIFHUNG, kAnswerTimeoutMs,
                               answer) != 0;
}

bool ReadText(HWND control, std::string* text) {
    DWORD_PTR length = 0;
    if (!Ask(control, WM_GETTEXTLENGTH, 0, 0, &length)) {
        return false;
    }
    // The length an "A" caller is told may exceed the text; the copy's count is the truth.
    std::string buffer(length + 1, '\0');
    DWORD_PTR copied = 0;
    if (!Ask(control, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(&buffer[0]), &copied)) {
        return false;
    }
    buffer.resize(copied < buffer.size() ? copied : buffer.size() - 1);
    *text = buffer;
    return true;
}

std::string Shortened(const std::string& text) {
    const size_t limit = 2000;
    return text.size() <= limit ? text : text.substr(0, limit) + "...";
}

std::string RectText(const RECT& rect) {
    return std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
           std::to_string(rect.right) + " " + std::to_string(rect.bottom) + "\n";
}

class Driver {
  public:
    Driver(std::string caption, std::vector<std::string> args)
        : caption_(std::move(caption)), args_(std::move(args)) {}

    int Run() {
        while (next_ < args_.size()) {
            const std::string command = args_[next_++];
            const int code = RunCommand(command);
            if (code != kDone) {
                return code;
            }
        }
        return kDone;
    }

  private:
    int RunCommand(const std::string& command) {
        if (command == "wait-window")
            return WaitWindow(command);
        if (command == "wait-gone")
            return WaitGone(command);
        if (command == "error-text")
            return ErrorText(command);
        // Every other command needs the window now.
        if (window_ == nullptr && (window_ = FindExactWindow(caption_)) == nullptr) {
            return Fail(kNoWindow, command, "no window with the caption \"" + caption_ + "\"");
        }
        if (command == "text")
            return Text(command);
        if (command == "text-to-file")
            return TextToFile(command);
        if (command == "wait-text")
            return WaitText(command);
        if (command == "click")
            return Click(command);
        if (command == "enabled")
            return Enabled(command);
        if (command == "wait-enabled")
            return WaitEnabled(command);
        if (command == "rect")
            return Rect(command);
        if (command == "control-rect")
            return ControlRect(command);
        if (command == "selection")
            return Selection(command);
        if (command == "set-text")
            return SetText(command);
        if (command == "caret-row")
            return CaretRow(command);
        if (command == "close")
            return Close(command);
        if (command == "send-command")
            return SendCommand(command);
        if (command == "send-close")
            return SendClose(command);
        if (command == "send-ncdestroy")
            return Send(command, WM_NCDESTROY, 0, 0);
        if (command == "pid")
            return Pid(command);
        if (command == "focus")
            return Focus(command);
        if (command == "wait-focus")
            return WaitFocus(command);
        if (command == "wait-menu")
            return WaitMenu(command);
        if (command == "clipboard-to-file")
            return ClipboardToFile(command);
        if (command == "clipboard-formats")
            return ClipboardFormats(command);
        if (command == "set-clipboard")
            return SetClipboard(command);
        if (command == "set-clipboard-files")
            return SetClipboardFiles(command);
        if (command == "ping")
            return Ping(command);
        if (command == "post-poll")
            return PostPoll(command);
        if (command == "end-session")
            return EndSession(command);
        return Fail(kUsage, command, "unknown command");
    }

    // The next argument of the current command; false when there is none.
    bool TakeArg(std::string* arg) {
        if (next_ >= args_.size()) {
            return false;
        }
        *arg = args_[next_++];
        return true;
    }

    bool TakeNumber(long* number) {
        std::string arg;
        return TakeArg(&arg) && ParseNumber(arg, number);
    }

    // The control named by the next argument; `code` tells why there is none.
    HWND TakeControl(const std::string& command, int* code) {
        long id = 0;
        if (!TakeNumber(&id)) {
            *code = Fail(kUsage, command, "expects a control id");
            return nullptr;
        }
        const HWND control = GetDlgItem(window_, static_cast<int>(id));
        if (control == nullptr) {
            *code = Fail(kNoControl, command, "no control with id " + std::to_string(id));
        }
        return control;
    }

    int WaitWindow(const std::string& command) {
        long timeoutMs = 0;
        if (!TakeNumber(&timeoutMs)) {
            return Fail(kUsage, command, "expects MS");
        }
        const DWORD start = GetTickCount();
        for (;;) {
            const HWND found = FindExactWindow(caption_);
            if (found != nullptr && IsWindowVisible(found)) {
                window_ = found;
                return kDone;
            }
            if (GetTickCount() - start >= static_cast<DWORD>(timeoutMs)) {
                return Fail(kNoWindow, command,
                            "no visible window \"" + caption_ + "\" within " +
                                std::to_string(timeoutMs) + " ms");
            }
            Sleep(kPollMs);
        }
    }

    int WaitGone(const std::string& command) {
        long timeoutMs = 0;
        if (!TakeNumber(&timeoutMs)) {
            return Fail(kUsage, command, "expects MS");
        }
        const DWORD start = GetTickCount();
        for (;;) {
            const bool gone =
                window_ != nullptr ? !IsWindow(window_) : FindExactWindow(caption_) == nullptr;
            if (gone) {
                window_ = nullptr;
                return kDone;
            }
            if (GetTickCount() - start >= static_cast<DWORD>(timeoutMs)) {
                return Fail(kCheckFailed, command,
                            "the window is still there after " + std::to_string(timeoutMs) + " ms");
            }
            Sleep(kPollMs);
        }
    }

    int ErrorText(const std::string& command) {
        long code = 0;
        if (!TakeNumber(&code)) {
            return Fail(kUsage, command, "expects CODE");
        }
        char text[2048] = {};
        DWORD length =
            FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           static_cast<DWORD>(code), 0, text, sizeof text, nullptr);
        while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n')) {
            --length;
        }
        if (!Print(std::string(text, length))) {
            return Fail(kNoAnswer, command, "cannot write to stdout");
        }
        return kDone;
    }

    int Text(const std::string& command) {
        int code = kDone;
        const HWND control = TakeControl(command, &code);
        std::string text;
        if (control == nullptr)
            return code;
        if (!ReadText(control, &text))
            return Fail(kNoAnswer, command, "WM_GETTEXT unanswered");
        if (!Print(text))
            return Fail(kNoAnswer, command, "cannot write to stdout");
        return kDone;
    }

    int TextToFile(const std::string& command) {
        int code = kDone;
        const HWND control = TakeControl(command, &code);
        std::string path;
        std::string text;
        if (control == nullptr)
            return code;
        if (!TakeArg(&path))
            return Fail(kUsage, command, "expects ID PATH");
        if (!ReadText(control, &text))
            return Fail(kNoAnswer, command, "WM_GETTEXT unanswered");
        if (!WriteWholeFile(path, text)) {
            return Fail(kNoAnswer, command, "cannot write " + path);
        }
        return kDone;
    }

    int WaitText(const std::string& command) {
        int code = kDone;
        const HWND control = TakeControl(command, &code);
        std::string mode;
        std::string wanted;
        long timeoutMs = 0;
        if (control == nullptr)
            return code;
        if (!TakeArg(&mode) || (mode != "contains" && mode != "equals") || !TakeArg(&wanted) ||
            !TakeNumber(&timeoutMs)) {
            return Fail(kUsage, command, "expects ID contains|equals TEXT MS");
        }
        wanted = UnescapeBytes(wanted);
        const DWORD start = GetTickCount();
        std::string text;
        for (;;) {
            if (!ReadText(control, &text)) {
                return Fail(kNoAnswer, command, "WM_GETTEXT unanswered");
            }
            const bool found =
                mode == "equals" ? text == wanted : text.find(wanted) != std::string::npos;
            if (found) {
                return kDone;
            }
            if (GetTickCount() - start >= static_cast<DWORD>(timeoutMs)) {
                return Fail(kCheckFailed, command,
                            "the text does not " + mode.substr(0, mode.size() - 1) + " \"" +
                                wanted + "\" after " + std::to_string(timeoutMs) + " ms; it is:\n" +
                                Shortened(text));
            }
            Sleep(kPollMs);
        }
    }

    int Click(const std::string& command) {
        int code = kDone;
        const HWND button = TakeControl(command, &code);
        if (button == nullptr)
            return code;
        if (!IsWindowEnabled(window_) || !IsWindowEnabled(button)) {
            return Fail(kCheckFailed, command, "the button or its window is disabled");
        }
        if (!IsWindowVisible(button)) {
            return Fail(kCheckFailed, command, "the button is hidden");
        }
        // Posted, as a user's click is: the button's handler may run for long or open a box.
        if (!PostMessageA(button, BM_CLICK, 0, 0)) {
            return Fail(kNoAnswer, command, "PostMessage failed");
        }
        return kDone;
    }

    int Enabled(const std::string& command) {
        int code = kDone;
        const HWND control = TakeControl(command, &code);
        if (control == nullptr)
            return code;
        if (!Print(IsWindowEnabled(control) ? "1\n" : "0\n")) {
            return Fail(kNoAnswer, command, "cannot write to stdout");
        }
        return kDone;
    }

    int WaitEnabled(const std::string& command) {
        int code = kDone;
        const HWND control = TakeControl(command, &code);
        long wanted = 0;
        long timeoutMs = 0;
        if (control == nullptr)
            return code;
        if (!TakeNumber(&wanted) || (wanted != 0 && wanted != 1) || !TakeNumber(&timeoutMs)) {
            return Fail(kUsage, command, "expects ID 1|0 MS");
        }
        const DWORD start = GetTickCount();
        while ((IsWindowEnabled(control) ? 1 : 0) != wanted) {
            if (GetTickCount() - start >= static_cast<DWORD>(timeoutMs)) {
                return Fail(kCheckFailed, command,
                            std::string("the control is ") + (wanted ? "disabled" : "enabled") +
                                " after " + std::to_string(timeoutMs) + " ms");
            }
            Sleep(kPollMs);
        }
        return kDone;
    }

    int Rect(const std::string& command) {
        RECT rect = {};
        if (!GetWindowRect(window_, &rect) || !Print(RectText(rect))) {
            return Fail(kNoAnswer, command, "GetWindowRect failed");
        }
        return kDone;
    }

    int ControlRect(const std::string& command) {
        int code = kDone;
        const HWND control = TakeControl(command, &code);
        RECT rect = {};
        if (control == nullptr)
            return code;
        if (!GetWindowRect(control, &rect) || !Print(RectText(rect))) {
            return Fail(kNoAnswer, command, "GetWindowRect failed");
        }
        return kDone;
    }

    int Selection(const std::string& command) {
        int code = kDone;
        const HWND edit = TakeControl(command, &code);
        if (edit == nullptr)
            return code;
        // The pointer form: the packed result holds only 16 bits a position.
        DWORD start = 0;
        DWORD end = 0;
        DWORD_PTR ignored = 0;
        if (!Ask(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end),
                 &ignored)) {
            return Fail(kNoAnswer, command, "EM_GETSEL unanswered");
        }
        if (!Print(std::to_string(start) + " " + std::to_string(end) + "\n")) {
            return Fail(kNoAnswer, command, "cannot write to stdout");
        }
        return kDone;
    }

    int SetText(const std::string& command) {
        int code = kDone;
        const HWND control = TakeControl(command, &code);
        std::string text;
        DWORD_PTR ignored = 0;
        if (control == nullptr)
            return code;
        if (!TakeArg(&text))
            return Fail(kUsage, command, "expects ID TEXT");
        text = UnescapeBytes(text);
        if (!Ask(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), &ignored)) {
            return Fail(kNoAnswer, command, "WM_SETTEXT unanswered");
        }
        return kDone;
    }

    int CaretRow(const std::string& command) {
        int code = kDone;
        const HWND edit = TakeControl(command, &code);
        if (edit == nullptr)
            return code;
        DWORD_PTR row = 0;
        if (!Ask(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0, &row)) {
            return Fail(kNoAnswer, command, "EM_LINEFROMCHAR unanswered");
        }
        // The buffer's size in its first WORD, as EM_GETLINE wants it; a guard beyond it.
        constexpr size_t kBufferBytes = 200;
        std::vector<char> buffer(kBufferBytes + 16, '#');
        *reinterpret_cast<WORD*>(buffer.data()) = static_cast<WORD>(kBufferBytes);
        DWORD_PTR length = 0;
        if (!Ask(edit, EM_GETLINE, row, reinterpret_cast<LPARAM>(buffer.data()), &length)) {
            return Fail(kNoAnswer, command, "EM_GETLINE unanswered");
        }
        DWORD_PTR first = 0;
        if (!Ask(edit, EM_GETFIRSTVISIBLELINE, 0, 0, &first)) {
            return Fail(kNoAnswer, command, "EM_GETFIRSTVISIBLELINE unanswered");
        }
        DWORD_PTR start = 0;
        DWORD_PTR rowLength = 0;
        if (!Ask(edit, EM_LINEINDEX, row, 0, &start) ||
            !Ask(edit, EM_LINELENGTH, start, 0, &rowLength)) {
            return Fail(kNoAnswer, command, "EM_LINEINDEX or EM_LINELENGTH unanswered");
        }
        if (length > kBufferBytes) {
            return Fail(kCheckFailed, command,
                        "EM_GETLINE of row " + std::to_string(row) + " says it copied " +
                            std::to_string(length) + " bytes into a buffer of " +
                            std::to_string(kBufferBytes));
        }
        if (!Print(std::to_string(row) + " " + std::to_string(length) + " " +
                   std::to_string(first) + " " + std::to_string(rowLength) + "\n" +
                   std::string(buffer.data(), length) + "\n")) {
            return Fail(kNoAnswer, command, "cannot write to stdout");
        }
        return kDone;
    }

    int Close(const std::string& command) {
        if (!PostMessageA(window_, WM_CLOSE, 0, 0)) {
            return Fail(kNoAnswer, command, "PostMessage failed");
        }
        return kDone;
    }

    // The window handles a sent message inside its own message calls, before the sender goes
    // on; a message that destroys the window still gets its answer.
    int Send(const std::string& command, UINT message, WPARAM wParam, LPARAM lParam) {
        long timeoutMs = 0;
        if (!TakeNumber(&timeoutMs)) {
            return Fail(kUsage, command, "expects MS");
        }
        DWORD_PTR ignored = 0;
        if (!SendMessageTimeoutA(window_, message, wParam, lParam, SMTO_NORMAL,
                                 static_cast<UINT>(timeoutMs), &ignored)) {
            return Fail(kNoAnswer, command,
                        "no answer within " + std::to_string(timeoutMs) + " ms (error " +
                            std::to_string(GetLastError()) + ")");
        }
        return kDone;
    }

    int SendCommand(const std::string& command) {
        int code = kDone;
        const HWND control = TakeControl(command, &code);
        if (control == nullptr)
            return code;
        const WPARAM wParam = MAKEWPARAM(GetDlgCtrlID(control), BN_CLICKED);
        return Send(command, WM_COMMAND, wParam, reinterpret_cast<LPARAM>(control));
    }

    int SendClose(const std::string& command) { return Send(command, WM_SYSCOMMAND, SC_CLOSE, 0); }

    int Pid(const std::string& command) {
        DWORD process = 0;
        GetWindowThreadProcessId(window_, &process);
        if (process == 0 || !Print(std::to_string(process) + "\n")) {
            return Fail(kNoAnswer, command, "no process id for the window");
        }
        return kDone;
    }

    // Where the window's thread has the focus, whichever window is in front; the same words
    // as the focus command prints, without the line end.
    std::string FocusText() const {
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        if (!GetGUIThreadInfo(GetWindowThreadProcessId(window_, nullptr), &info)) {
            return "unknown (GetGUIThreadInfo error " + std::to_string(GetLastError()) + ")";
        }
        const HWND focus = info.hwndFocus;
        if (focus == nullptr)
            return "none";
        if (focus == window_)
            return "window";
        if (!IsChild(window_, focus))
            return "elsewhere";
        return std::to_string(GetDlgCtrlID(focus)) +
               (IsWindowEnabled(focus) ? " enabled" : " disabled");
    }

    int Focus(const std::string& command) {
        if (!Print(FocusText() + "\n")) {
            return Fail(kNoAnswer, command, "cannot write to stdout");
        }
        return kDone;
    }

    int WaitFocus(const std::string& command) {
        long id = 0;
        long timeoutMs = 0;
        if (!TakeNumber(&id) || !TakeNumber(&timeoutMs)) {
            return Fail(kUsage, command, "expects ID MS");
        }
        const std::string wanted = std::to_string(id) + " enabled";
        const DWORD start = GetTickCount();
        std::string seen;
        while ((seen = FocusText()) != wanted) {
            if (GetTickCount() - start >= static_cast<DWORD>(timeoutMs)) {
                return Fail(kCheckFailed, command,
                            "the focus is \"" + seen + "\", not \"" + wanted + "\", after " +
                                std::to_string(timeoutMs) + " ms");
            }
            Sleep(kPollMs);
        }
        return kDone;
    }

    // Whether a popup menu (a window of the system's menu class) of the window's thread shows.
    bool MenuShows() const {
        const DWORD thread = GetWindowThreadProcessId(window_, nullptr);
        HWND menu = nullptr;
        while ((menu = FindWindowExA(nullptr, menu, "#32768", nullptr)) != nullptr) {
            if (IsWindowVisible(menu) && GetWindowThreadProcessId(menu, nullptr) == thread) {
                return true;
            }
        }
        return false;
    }

    int WaitMenu(const std::string& command) {
        long wanted = 0;
        long timeoutMs = 0;
        if (!TakeNumber(&wanted) || (wanted != 0 && wanted != 1) || !TakeNumber(&timeoutMs)) {
            return Fail(kUsage, command, "expects 1|0 MS");
        }
        const DWORD start = GetTickCount();
        while (MenuShows() != (wanted == 1)) {
            if (GetTickCount() - start >= static_cast<DWORD>(timeoutMs)) {
                return Fail(
                    kCheckFailed, command,
                    std::string(wanted ? "no popup menu shows" : "a popup menu still shows") +
                        " after " + std::to_string(timeoutMs) + " ms");
            }
            Sleep(kPollMs);
        }
        return kDone;
    }

    // The clipboard, open for as long as this lives; another program may hold it a moment.
    class OpenedClipboard {
      public:
        explicit OpenedClipboard(HWND owner) {
            for (int attempt = 0; attempt < 50 && !open_; ++attempt) {
                open_ = OpenClipboard(owner) != 0;
                if (!open_) {
                    Sleep(20);
                }
            }
        }
        ~OpenedClipboard() {
            if (open_) {
                CloseClipboard();
            }
        }
        OpenedClipboard(const OpenedClipboard&) = delete;
        OpenedClipboard& operator=(const OpenedClipboard&) = delete;
        bool IsOpen() const { return open_; }

      private:
        bool open_ = false;
    };

    int ClipboardToFile(const std::string& command) {
        std::string path;
        if (!TakeArg(&path)) {
            return Fail(kUsage, command, "expects PATH");
        }
        std::string text;
        {
            OpenedClipboard clipboard(nullptr);
            if (!clipboard.IsOpen()) {
                return Fail(kNoAnswer, command, "the clipboard cannot be opened");
            }
            const HANDLE data = GetClipboardData(CF_TEXT);
            const char* bytes = data ? static_cast<const char*>(GlobalLock(data)) : nullptr;
            if (bytes == nullptr) {
                return Fail(kCheckFailed, command, "the clipboard holds no CF_TEXT");
            }
            text.assign(bytes, strnlen(bytes, GlobalSize(data)));
            GlobalUnlock(data);
        }
        if (!WriteWholeFile(path, text)) {
            return Fail(kNoAnswer, command, "cannot write " + path);
        }
        return kDone;
    }

    int ClipboardFormats(const std::string& command) {
        std::string formats;
        {
            OpenedClipboard clipboard(nullptr);
            if (!clipboard.IsOpen()) {
                return Fail(kNoAnswer, command, "the clipboard cannot be opened");
            }
            for (UINT format = EnumClipboardFormats(0); format != 0;
                 format = EnumClipboardFormats(format)) {
                formats += (formats.empty() ? "" : " ") + std::to_string(format);
                if (format != CF_LOCALE) {
                    continue;
                }
                const HANDLE data = GetClipboardData(CF_LOCALE);
                const LCID* locale = data ? static_cast<const LCID*>(GlobalLock(data)) : nullptr;
                if (locale != nullptr) {
                    formats += "=" + std::to_string(*locale);
                    GlobalUnlock(data);
                }
            }
        }
        if (!Print(formats + "\n")) {
            return Fail(kNoAnswer, command, "cannot write to stdout");
        }
        return kDone;
    }

    int SetClipboard(const std::string& command) {
        std::string text;
        if (!TakeArg(&text)) {
            return Fail(kUsage, command, "expects TEXT");
        }
        text = UnescapeBytes(text);
        const std::string bytes(text.c_str(), text.size() + 1);
        return PutOnClipboard(CF_TEXT, bytes)
                   ? kDone
                   : Fail(kNoAnswer, command, "the clipboard could not be set");
    }

    // A DROPFILES block with wide names, each ended by a zero, the list by another.
    int SetClipboardFiles(const std::string& command) {
        long count = 0;
        if (!TakeNumber(&count) || count < 0) {
            return Fail(kUsage, command, "expects COUNT PATH...");
        }
        std::wstring names;
        for (long i = 0; i < count; ++i) {
            std::string path;
            if (!TakeArg(&path)) {
                return Fail(kUsage, command, "expects COUNT PATH...");
            }
            std::wstring wide(path.size() + 1, L'\0');
            wide.resize(static_cast<size_t>(MultiByteToWideChar(
                CP_ACP, 0, path.c_str(), -1, &wide[0], static_cast<int>(wide.size()))));
            names += wide;  // with its terminating zero
        }
        names += L'\0';
        if (count == 0) {
            names += L'\0';
        }
        DROPFILES header = {};
        header.pFiles = sizeof header;
        header.fWide = TRUE;
        std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
        bytes.append(reinterpret_cast<const char*>(names.data()), names.size() * sizeof(wchar_t));
        return PutOnClipboard(CF_HDROP, bytes)
                   ? kDone
                   : Fail(kNoAnswer, command, "the clipboard could not be set");
    }

    // Makes `bytes` in `format` the clipboard's only content.
    static bool PutOnClipboard(UINT format, const std::string& bytes) {
        // EmptyClipboard makes the opener the owner, and only a window can own data.
        const HWND owner = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                           GetModuleHandleA(nullptr), nullptr);
        bool done = false;
        {
            OpenedClipboard clipboard(owner);
            HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
            char* data = memory ? static_cast<char*>(GlobalLock(memory)) : nullptr;
            if (clipboard.IsOpen() && data != nullptr && EmptyClipboard()) {
                std::memcpy(data, bytes.data(), bytes.size());
                GlobalUnlock(memory);
                done = SetClipboardData(format, memory) != nullptr;
            }
            if (!done && memory != nullptr) {
                GlobalFree(memory);
            }
        }
        if (owner != nullptr) {
            DestroyWindow(owner);
        }
        return done;
    }

    int Ping(const std::string& command) {
        long timeoutMs = 0;
        if (!TakeNumber(&timeoutMs)) {
            return Fail(kUsage, command, "expects MS");
        }
        const DWORD start = GetTickCount();
        DWORD_PTR ignored = 0;
        if (!SendMessageTimeoutA(window_, WM_NULL, 0, 0, SMTO_NORMAL, static_cast<UINT>(timeoutMs),
                                 &ignored)) {
            return Fail(kCheckFailed, command,
                        "no answer to WM_NULL within " + std::to_string(timeoutMs) + " ms");
        }
        if (!Print(std::to_string(GetTickCount() - start) + " ms\n")) {
            return Fail(kNoAnswer, command, "cannot write to stdout");
        }
        return kDone;
    }

    int PostPoll(const std::string& command) {
        long count = 0;
        long timeoutMs = 0;
        if (!TakeNumber(&count) || count < 0 || !TakeNumber(&timeoutMs)) {
            return Fail(kUsage, command, "expects COUNT MS");
        }
        const HWND options = GetDlgItem(window_, IDC_OPTIONS);
        DWORD start = 0;
        DWORD end = 0;
        DWORD_PTR ignored = 0;
        if (options == nullptr || !Ask(options, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                                       reinterpret_cast<LPARAM>(&end), &ignored)) {
            return Fail(kNoAnswer, command, "the options box does not tell its selection");
        }
        for (long i = 0; i < count; ++i) {
            if (!PostMessageA(window_, WM_TIMER, ID_TIMER_POLL, 0)) {
                return Fail(kNoAnswer, command, "PostMessage failed");
            }
        }
        // Posted messages of a thread are handled in order: once the marker has come, so
        // have the polls.
        const DWORD marker = start == 1 && end == 2 ? 2 : 1;
        PostMessageA(options, EM_SETSEL, marker, marker + 1);
        const DWORD began = GetTickCount();
        for (;;) {
            DWORD nowStart = 0;
            DWORD nowEnd = 0;
            if (!Ask(options, EM_GETSEL, reinterpret_cast<WPARAM>(&nowStart),
                     reinterpret_cast<LPARAM>(&nowEnd), &ignored)) {
                return Fail(kNoAnswer, command, "EM_GETSEL unanswered");
            }
            if (nowStart == marker && nowEnd == marker + 1) {
                break;
            }
            if (GetTickCount() - began >= static_cast<DWORD>(timeoutMs)) {
                return Fail(
                    kCheckFailed, command,
                    "the polls were not handled within " + std::to_string(timeoutMs) + " ms");
            }
            Sleep(kPollMs);
        }
        Ask(options, EM_SETSEL, start, end, &ignored);
        return kDone;
    }

    int EndSession(const std::string& command) {
        std::string kind;
        long timeoutMs = 0;
        if (!TakeArg(&kind) || !TakeNumber(&timeoutMs)) {
            return Fail(kUsage, command, "expects close-app|logoff|shutdown MS");
        }
        LPARAM reason = 0;
        if (kind == "close-app") {
            reason = ENDSESSION_CLOSEAPP;
        } else if (kind == "logoff") {
            reason = static_cast<LPARAM>(ENDSESSION_LOGOFF);
        } else if (kind != "shutdown") {
            return Fail(kUsage, command, "expects close-app|logoff|shutdown MS");
        }
        const UINT timeout = static_cast<UINT>(timeoutMs);
        DWORD_PTR answer = 0;
        if (!SendMessageTimeoutA(window_, WM_QUERYENDSESSION, 0, reason, SMTO_NORMAL, timeout,
                                 &answer)) {
            return Fail(kNoAnswer, command, "WM_QUERYENDSESSION unanswered");
        }
        if (!Print((answer ? "TRUE" : "FALSE") + std::string("\n"))) {
            return Fail(kNoAnswer, command, "cannot write to stdout");
        }
        DWORD_PTR ignored = 0;
        if (answer && !SendMessageTimeoutA(window_, WM_ENDSESSION, TRUE, reason, SMTO_NORMAL,
                                           timeout, &ignored)) {
            return Fail(kNoAnswer, command,
                        "WM_ENDSESSION unanswered within " + std::to_string(timeoutMs) + " ms");
        }
        return kDone;
    }

    std::string caption_;
    std::vector<std::string> args_;
    size_t next_ = 0;
    HWND window_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: window_driver.exe CAPTION COMMAND [ARG...]... "
                     "(the commands are listed at the top of window_driver.cpp)\n");
        return kUsage;
    }
    return Driver(argv[1], std::vector<std::string>(argv + 2, argv + argc)).Run();
}
