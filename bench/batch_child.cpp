#include "bench/batch_child.h"

#include <windows.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "bench/bench_support.h"
#include "bench/memory_meter.h"
#include "runs/analyzer_jobs.h"
#include "runs/captured_run.h"
#include "runs/control_ids.h"
#include "runs/job_threads.h"
#include "runs/unique_handle.h"
#include "window/posted_box_text.h"

namespace {

const char kChildSwitch[] = "--batch-child";

// A hidden top-level window with the output box the batch hands its progress to, and the batch
// state the worker finds through it. The batch posts its texts, as the program's window has
// them posted, and nothing here shows them: only the batch's own work is measured.
struct BatchWindow {
    BatchWindow() {
        window = CreateWindowExA(0, "STATIC", "capture bench", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        CreateWindowExA(0, "EDIT", "", WS_CHILD | ES_MULTILINE, 0, 0, 300, 200, window,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_OUTPUT)), nullptr,
                        nullptr);
    }
    ~BatchWindow() { DestroyWindow(window); }
    BatchWindow(const BatchWindow&) = delete;
    BatchWindow& operator=(const BatchWindow&) = delete;

    HWND window = nullptr;
};

size_t Growth(size_t after, size_t before) {
    return after > before ? after - before : 0;
}

// One line from the Log text of a batch that did not make every run: the first trace of a
// run that could not be made (its message, command line and the system's reason), else the
// first trailer of a run that did not end with 0.
std::string FirstFailure(const std::string& log) {
    size_t at = std::string::npos;
    for (int32_t result = kRunHandleNotDuplicated; result <= kRunCouldNotStart; ++result) {
        const char* message = RunResultMessage(result);
        at = std::min(at, message ? log.find(std::string(message) + "\r\n") : at);
    }
    const char kTrailer[] = "[NVX Exit Code = ";
    for (size_t trailer = log.find(kTrailer); at == std::string::npos && trailer != log.npos;
         trailer = log.find(kTrailer, trailer + 1)) {
        if (log.compare(trailer + sizeof kTrailer - 1, 2, "0]") != 0) {
            at = trailer;
        }
    }
    if (at == std::string::npos) {
        return "no run failed, yet the Log text is short: " + std::to_string(log.size()) + " bytes";
    }
    std::string trace = log.substr(at, log.find("\r\n\r\n", at) - at);
    for (size_t lineEnd = trace.find("\r\n"); lineEnd != std::string::npos;
         lineEnd = trace.find("\r\n", lineEnd)) {
        trace.replace(lineEnd, 2, " / ");
    }
    return trace;
}

bool WriteResult(const std::string& resultPath, const std::string& text) {
    UniqueHandle file(CreateFileA(resultPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD count = 0;
    return file.IsValid() &&
           ::WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &count, nullptr);
}

std::string SystemErrorText(DWORD error) {
    char text[512] = {};
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, text, sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n')) {
        --length;
    }
    return "error " + std::to_string(error) + (length ? ", " + std::string(text, length) : "");
}

}  // namespace

int RunBatchChild(int files, const std::string& resultPath) {
    ScratchFolder folder;
    BatchWindow box;
    if (!folder.IsMade() || box.window == nullptr || files < 1) {
        return 2;
    }
    const std::string scenario = folder.Write(
        "one megabyte.scenario", "#scenario\r\nfill " + std::to_string(kBatchRunBytes) + " " +
                                     std::to_string(kBatchWriteBytes) + "\r\n");

    // One run first, so that the first process start of this process does not count.
    {
        const ProgramFolder program = FindProgramFolder();
        std::string warmUp;
        RunCaptured((program.longForm + "NVX.EXE").c_str(),
                    BatchCommandLine(program.shortForm, "-d", scenario), program.longForm.c_str(),
                    warmUp, kAnalyzerTimeoutMs);
    }
    BatchState batch;
    batch.files.assign(static_cast<size_t>(files), scenario);
    batch.options = {"-d", "-cv"};
    const HWND window = box.window;
    BoxTextSlot posted;
    batch.show = [window, &posted](const BoxText& text) { posted.Post(window, text); };
    GiveBatchState(window, &batch);

    const ProcessMemory before = CurrentProcessMemory();
    const size_t heapBefore = HeapBytesNow();
    ResetHeapPeak();
    PrivateBytesWatch watch;
    const double start = SecondsNow();
    BatchWorker(window);
    const double seconds = SecondsNow() - start;
    GiveBatchState(window, nullptr);
    watch.Stop();
    const ProcessMemory after = CurrentProcessMemory();

    BatchFigures figures;
    figures.seconds = seconds;
    figures.logBytes = batch.logText.size();
    const size_t largestPrivate =
        watch.Largest() > after.peakPrivateBytes ? watch.Largest() : after.peakPrivateBytes;
    figures.privateGrowth = Growth(largestPrivate, before.privateBytes);
    figures.workingSetGrowth = Growth(after.peakWorkingSet, before.workingSet);
    figures.heapGrowth = Growth(HeapBytesPeak(), heapBefore);

    // Every run must have delivered its whole output, or the figures are about something else.
    const size_t runs = static_cast<size_t>(files) * kBatchOptions;
    if (figures.logBytes < runs * kBatchRunBytes) {
        return WriteResult(resultPath, FirstFailure(batch.logText)) ? 3 : 2;
    }
    std::ostringstream result;
    result.precision(9);
    result << figures.seconds << ' ' << figures.logBytes << ' ' << figures.privateGrowth << ' '
           << figures.workingSetGrowth << ' ' << figures.heapGrowth << '\n';
    return WriteResult(resultPath, result.str()) ? 0 : 2;
}

std::string MeasureBatchInChild(int files, const std::string& resultPath, BatchFigures& figures) {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string commandLine = std::string("\"") + self + "\" " + kChildSwitch + " " +
                              std::to_string(files) + " \"" + resultPath + "\"";
    std::vector<char> mutableCommandLine(commandLine.begin(), commandLine.end());
    mutableCommandLine.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    DeleteFileA(resultPath.c_str());
    if (!CreateProcessA(self, mutableCommandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &info)) {
        return "the batch child could not be started: " + SystemErrorText(GetLastError());
    }
    UniqueHandle process(info.hProcess);
    UniqueHandle thread(info.hThread);
    WaitForSingleObject(process.Get(), INFINITE);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.Get(), &exitCode);
    if (exitCode == 3) {
        return "a run of the batch failed: " + ReadWholeFile(resultPath);
    }
    if (exitCode != 0) {
        return "the batch child ended with " + std::to_string(static_cast<int32_t>(exitCode));
    }
    std::istringstream result(ReadWholeFile(resultPath));
    result >> figures.seconds >> figures.logBytes >> figures.privateGrowth >>
        figures.workingSetGrowth >> figures.heapGrowth;
    return result ? "" : "the batch child's figures could not be read";
}

bool IsBatchChildSwitch(const std::string& argument) {
    return argument == kChildSwitch;
}
