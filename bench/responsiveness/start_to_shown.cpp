// start_to_shown.exe: how long programs take from their start to their window being shown.
// Each start runs the program with CreateProcessA in its own folder and times it until a
// top-level window of that process with the given caption is visible; the window is then
// closed through its system menu's Close (WM_SYSCOMMAND SC_CLOSE) and the program awaited.
// The programs take turns, so that a slow spell of the machine falls on all of them.
//
//   start_to_shown.exe STARTS CAPTION PROGRAM [CAPTION PROGRAM]...
//
// Prints one line a program: "MEDIAN MIN MAX" in milliseconds over its STARTS starts.
// Exit code 0; 1 when a program did not start, show its window within 30 s or end within
// 10 s of the close; 2 wrong usage.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/responsiveness/now_ms.h"
#include "bench/responsiveness/top_window.h"
#include "runs/unique_handle.h"

namespace {

constexpr DWORD kShowLimitMs = 30000;
constexpr DWORD kEndLimitMs = 10000;
// Lets the previous program's end settle before the next start is timed.
constexpr DWORD kPauseMs = 200;

struct Program {
    std::string caption;
    std::string path;
    std::vector<double> startsMs;
};

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool Fail(const Program& program, const char* what) {
    std::fprintf(stderr, "start_to_shown: %s: %s\n", program.path.c_str(), what);
    return false;
}

bool TimeOneStart(Program& program) {
    std::string commandLine = "\"" + program.path + "\"";
    const std::string folder = FolderOf(program.path);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    const double started = NowMs();
    if (!CreateProcessA(program.path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &info)) {
        return Fail(program, "CreateProcessA failed");
    }
    UniqueHandle process(info.hProcess);
    UniqueHandle thread(info.hThread);

    HWND window = nullptr;
    while (!window) {
        const HWND found = FindTopWindow(program.caption, info.dwProcessId);
        if (found && IsWindowVisible(found)) {
            window = found;
            break;
        }
        if (NowMs() - started > kShowLimitMs) {
            TerminateProcess(process.Get(), 1);
            return Fail(program, "no window shown within 30 s");
        }
        if (WaitForSingleObject(process.Get(), 1) == WAIT_OBJECT_0) {
            return Fail(program, "ended without showing its window");
        }
    }
    program.startsMs.push_back(NowMs() - started);

    PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    if (WaitForSingleObject(process.Get(), kEndLimitMs) != WAIT_OBJECT_0) {
        TerminateProcess(process.Get(), 1);
        return Fail(program, "did not end within 10 s of the close");
    }
    Sleep(kPauseMs);
    return true;
}

void Report(Program& program) {
    std::vector<double>& times = program.startsMs;
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    const double median = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    std::printf("%.0f %.0f %.0f\n", median, times.front(), times.back());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc % 2 != 0 || std::atoi(argv[1]) < 1) {
        std::fprintf(stderr,
                     "usage: start_to_shown.exe STARTS CAPTION PROGRAM [CAPTION PROGRAM]...\n");
        return 2;
    }
    const int starts = std::atoi(argv[1]);
    std::vector<Program> programs;
    for (int i = 2; i + 1 < argc; i += 2) {
        programs.push_back({argv[i], argv[i + 1], {}});
    }
    for (int round = 0; round < starts; ++round) {
        for (Program& program : programs) {
            if (!TimeOneStart(program)) {
                return 1;
            }
        }
    }
    for (Program& program : programs) {
        Report(program);
    }
    return 0;
}
