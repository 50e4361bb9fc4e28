// peers_bench.exe: the contenders of the peers benchmark (scripts/bench_peers.sh), each timed
// from inside Wine with the performance counter, so that no start of a Wine program counts:
//
//   peers_bench.exe window CAPTION LIMIT_MS
//       presses Run in the program's window (files dropped and options set beforehand) and
//       times it until the output box shows the finished Log text
//   peers_bench.exe cmd SCRIPT
//       runs cmd.exe /c SCRIPT in this program's console, as a user runs a loop of
//       "NVX.EXE option file >> log.txt 2>&1" in a command prompt
//   peers_bench.exe runner ANALYZER LIST OPTIONS LOG
//       a typical script runner: for each path in the file LIST (one a line) and each option
//       of OPTIONS (';'-separated), ANALYZER OPTION "PATH" in this program's console, its
//       standard output and error through one pipe of the system's default size, read by a
//       thread of its own in 4 KiB reads; every output and its exit code go to LOG at the end
//   peers_bench.exe bare ANALYZER LIST OPTIONS [console]
//       the same runs with their output to NUL, in this program's console, or with "console"
//       each in a hidden console of its own with the program's creation flags: what a run
//       costs, and what of it is the console
//   peers_bench.exe pipe ANALYZER LIST OPTIONS
//       the floor of any capture through a pipe: the same runs, each in a console of its own
//       as the program makes them, read from the bare pipe of the capture bench (a 64 KiB
//       hint, 64 KiB reads, nothing kept); prints the seconds and the bytes read
//   peers_bench.exe capture FOLDER LIST OPTIONS
//       the program's own batch without its window: BuildBatchLog with RunCaptured over the
//       same files and options, the analyzer in FOLDER, in this console program; what the
//       capture adds over the bare runs, apart from what the window adds; prints the seconds
//       and the Log text's bytes
//
// Prints the seconds on a line. Exit code 0; 1 when the contender failed (said on stderr);
// 2 wrong usage.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bare_runs.h"
#include "bench/bench_support.h"
#include "bench/responsiveness/top_window.h"
#include "runs/analyzer_jobs.h"
#include "runs/captured_run.h"
#include "runs/control_ids.h"
#include "runs/unique_handle.h"

namespace {

constexpr DWORD kReaderBytes = 4096;
constexpr DWORD kLookMs = 10;
const char kFinishedLogText[] = "[Number Of Files Processed By NVX";

int Fail(const std::string& what) {
    std::fprintf(stderr, "peers_bench: %s\n", what.c_str());
    return 1;
}

std::string ErrorText(DWORD error) {
    return "error " + std::to_string(error);
}

// The start of a control's text, read without waiting long for a busy window.
std::string TextStart(HWND control) {
    char text[64] = {};
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutA(control, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                             SMTO_NORMAL, 60000, &copied)) {
        return std::string();
    }
    return std::string(text, static_cast<size_t>(copied));
}

int TimeWindowBatch(const std::string& caption, DWORD limitMs) {
    const HWND window = FindTopWindow(caption, 0);
    if (!window) {
        return Fail("no window \"" + caption + "\"");
    }
    const HWND run = GetDlgItem(window, IDC_RUN);
    const HWND box = GetDlgItem(window, IDC_OUTPUT);
    if (!run || !IsWindowEnabled(run)) {
        return Fail("Run is not there or not enabled");
    }
    const double start = SecondsNow();
    PostMessageA(run, BM_CLICK, 0, 0);
    while (TextStart(box).rfind(kFinishedLogText, 0) != 0) {
        if ((SecondsNow() - start) * 1000 > limitMs) {
            return Fail("no finished Log text within " + std::to_string(limitMs) + " ms");
        }
        Sleep(kLookMs);
    }
    std::printf("%.3f\n", SecondsNow() - start);
    return 0;
}

int TimeCmdLoop(const std::string& script) {
    std::string commandLine = "cmd.exe /c \"" + script + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    const double start = SecondsNow();
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
        return Fail("cmd.exe could not be started: " + ErrorText(GetLastError()));
    }
    UniqueHandle process(info.hProcess);
    UniqueHandle thread(info.hThread);
    WaitForSingleObject(process.Get(), INFINITE);
    const double seconds = SecondsNow() - start;
    DWORD code = 1;
    GetExitCodeProcess(process.Get(), &code);
    if (code != 0) {
        return Fail("cmd.exe ended with " + std::to_string(code));
    }
    std::printf("%.3f\n", seconds);
    return 0;
}

struct Reader {
    HANDLE pipe;
    std::string output;
};

DWORD WINAPI ReadToEnd(void* param) {
    Reader& reader = *static_cast<Reader*>(param);
    char buffer[kReaderBytes];
    DWORD count = 0;
    while (ReadFile(reader.pipe, buffer, kReaderBytes, &count, nullptr) && count != 0) {
        reader.output.append(buffer, count);
    }
    return 0;
}

// One run as a script runner makes it; false when it could not be made.
bool RunWithReaderThread(const std::string& analyzer, const std::string& option,
                         const std::string& path, std::string& log) {
    SECURITY_ATTRIBUTES inheritable = {};
    inheritable.nLength = sizeof inheritable;
    inheritable.bInheritHandle = TRUE;
    UniqueHandle readEnd;
    UniqueHandle writeEnd;
    if (!CreatePipe(readEnd.Put(), writeEnd.Put(), &inheritable, 0) ||
        !SetHandleInformation(readEnd.Get(), HANDLE_FLAG_INHERIT, 0)) {
        return false;
    }
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd.Get();
    startup.hStdError = writeEnd.Get();
    std::string commandLine = "\"" + analyzer + "\" " + option + " \"" + path + "\"";
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA(analyzer.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr,
                        nullptr, &startup, &info)) {
        return false;
    }
    UniqueHandle process(info.hProcess);
    UniqueHandle thread(info.hThread);
    writeEnd.Close();
    Reader reader{readEnd.Get(), std::string()};
    UniqueHandle readerThread(CreateThread(nullptr, 0, ReadToEnd, &reader, 0, nullptr));
    if (!readerThread.IsValid()) {
        TerminateProcess(process.Get(), 1);
        return false;
    }
    WaitForSingleObject(process.Get(), INFINITE);
    WaitForSingleObject(readerThread.Get(), INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.Get(), &code);
    log += reader.output + "exit code " + std::to_string(code) + "\r\n";
    return true;
}

std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream file(path, std::ios::binary);
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

std::vector<std::string> SplitAtSemicolons(const std::string& text) {
    std::vector<std::string> parts;
    size_t begin = 0;
    for (size_t end; (end = text.find(';', begin)) != std::string::npos; begin = end + 1) {
        parts.push_back(text.substr(begin, end - begin));
    }
    parts.push_back(text.substr(begin));
    return parts;
}

int TimeRunner(const std::string& analyzer, const std::string& list, const std::string& options,
               const std::string& logPath) {
    const std::vector<std::string> paths = Lines(list);
    const std::vector<std::string> optionList = SplitAtSemicolons(options);
    if (paths.empty()) {
        return Fail("no paths in " + list);
    }
    std::string log;
    const double start = SecondsNow();
    for (const std::string& path : paths) {
        for (const std::string& option : optionList) {
            if (!RunWithReaderThread(analyzer, option, path, log)) {
                return Fail("a run could not be made: " + ErrorText(GetLastError()));
            }
        }
    }
    std::ofstream(logPath, std::ios::binary | std::ios::trunc) << log;
    std::printf("%.3f\n", SecondsNow() - start);
    return 0;
}

int TimeBareRuns(const std::string& analyzer, const std::string& list, const std::string& options,
                 bool ownConsole) {
    UniqueHandle nul = OpenInheritableNul();
    if (!nul.IsValid()) {
        return Fail("NUL could not be opened: " + ErrorText(GetLastError()));
    }
    const DWORD flags = ownConsole ? kBareCreationFlags : kBareCreationFlags & ~CREATE_NEW_CONSOLE;
    const std::vector<std::string> paths = Lines(list);
    const std::vector<std::string> optionList = SplitAtSemicolons(options);
    const double start = SecondsNow();
    for (const std::string& path : paths) {
        for (const std::string& option : optionList) {
            const std::string commandLine = "\"" + analyzer + "\" " + option + " \"" + path + "\"";
            if (!RunWithOutputTo(analyzer.c_str(), commandLine, nullptr, nul.Get(), flags)) {
                return Fail("a run could not be made: " + ErrorText(GetLastError()));
            }
        }
    }
    std::printf("%.3f\n", SecondsNow() - start);
    return 0;
}

int TimeBarePipe(const std::string& analyzer, const std::string& list, const std::string& options) {
    const std::vector<std::string> paths = Lines(list);
    const std::vector<std::string> optionList = SplitAtSemicolons(options);
    int64_t total = 0;
    const double start = SecondsNow();
    for (const std::string& path : paths) {
        for (const std::string& option : optionList) {
            const std::string commandLine = "\"" + analyzer + "\" " + option + " \"" + path + "\"";
            const int64_t bytes = ReadThroughBarePipe(analyzer.c_str(), commandLine, nullptr);
            if (bytes < 0) {
                return Fail("a run could not be made: " + ErrorText(GetLastError()));
            }
            total += bytes;
        }
    }
    std::printf("%.3f %lld\n", SecondsNow() - start, static_cast<long long>(total));
    return 0;
}

int TimeCapture(const std::string& folder, const std::string& list, const std::string& options) {
    const std::vector<std::string> paths = Lines(list);
    if (paths.empty()) {
        return Fail("no paths in " + list);
    }
    ProgramFolder program;
    program.longForm = folder.back() == '\\' ? folder : folder + "\\";
    char shortForm[MAX_PATH] = {};
    GetShortPathNameA(program.longForm.c_str(), shortForm, MAX_PATH);
    program.shortForm = shortForm;
    const double start = SecondsNow();
    const std::string log = BuildBatchLog(paths, {}, SplitAtSemicolons(options), program,
                                          RunCaptured, kAnalyzerTimeoutMs, BatchDisplay());
    const double seconds = SecondsNow() - start;
    // A run that could not be made leaves its trace where its output would stand.
    for (const char* failure :
         {"Can't start the program", "CreatePipe() failed", "DuplicateHandle() failed"}) {
        if (log.find(failure) != std::string::npos) {
            return Fail(std::string("a run could not be made: ") + failure);
        }
    }
    std::printf("%.3f %llu\n", seconds, static_cast<unsigned long long>(log.size()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "window" && argc == 4) {
        return TimeWindowBatch(argv[2], static_cast<DWORD>(std::strtoul(argv[3], nullptr, 10)));
    }
    if (mode == "cmd" && argc == 3) {
        return TimeCmdLoop(argv[2]);
    }
    if (mode == "runner" && argc == 6) {
        return TimeRunner(argv[2], argv[3], argv[4], argv[5]);
    }
    const bool ownConsole = argc == 6 && std::string(argv[5]) == "console";
    if (mode == "bare" && (argc == 5 || ownConsole)) {
        return TimeBareRuns(argv[2], argv[3], argv[4], ownConsole);
    }
    if (mode == "pipe" && argc == 5) {
        return TimeBarePipe(argv[2], argv[3], argv[4]);
    }
    if (mode == "capture" && argc == 5) {
        return TimeCapture(argv[2], argv[3], argv[4]);
    }
    std::fprintf(stderr,
                 "usage: peers_bench.exe window CAPTION LIMIT_MS | cmd SCRIPT | runner ANALYZER "
                 "LIST OPTIONS LOG | bare ANALYZER LIST OPTIONS [console] | pipe ANALYZER LIST "
                 "OPTIONS | capture FOLDER LIST OPTIONS\n");
    return 2;
}
