#include "bench/batch_child.h"

#include <windows.h>

#include <sstream>
#include <vector>

#include "bench/bench_support.h"
#include "bench/memory_meter.h"
#include "runs/analyzer_jobs.h"
#include "runs/captured_run.h"
#include "runs/output_box.h"
#include "runs/shared_state.h"
#include "runs/unique_handle.h"

namespace {

const char kChildSwitch[] = "--batch-child";

// A hidden top-level window with the output box the batch writes its progress to. Created
// on the batch's thread, so the batch's SetWindowTextA is a direct call.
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
                    warmUp, AnalyzerTimeoutMs);
    }
    LogText.clear();
    LogText.shrink_to_fit();
    FileList.assign(static_cast<size_t>(files), scenario);
    OptionList = {"-d", "-cv"};

    const ProcessMemory before = CurrentProcessMemory();
    const size_t heapBefore = HeapBytesNow();
    ResetHeapPeak();
    PrivateBytesWatch watch;
    const double start = SecondsNow();
    BatchWorker(box.window);
    const double seconds = SecondsNow() - start;
    watch.Stop();
    const ProcessMemory after = CurrentProcessMemory();

    BatchFigures figures;
    figures.seconds = seconds;
    figures.logBytes = LogText.size();
    const size_t largestPrivate =
        watch.Largest() > after.peakPrivateBytes ? watch.Largest() : after.peakPrivateBytes;
    figures.privateGrowth = Growth(largestPrivate, before.privateBytes);
    figures.workingSetGrowth = Growth(after.peakWorkingSet, before.workingSet);
    figures.heapGrowth = Growth(HeapBytesPeak(), heapBefore);

    std::ostringstream result;
    result.precision(9);
    result << figures.seconds << ' ' << figures.logBytes << ' ' << figures.privateGrowth << ' '
           << figures.workingSetGrowth << ' ' << figures.heapGrowth << '\n';
    const std::string written = result.str();
    UniqueHandle file(CreateFileA(resultPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD count = 0;
    if (!file.IsValid() || !::WriteFile(file.Get(), written.data(),
                                        static_cast<DWORD>(written.size()), &count, nullptr)) {
        return 2;
    }
    // Every run must have delivered its whole output, or the figures are about something else.
    const size_t runs = static_cast<size_t>(files) * kBatchOptions;
    return figures.logBytes >= runs * kBatchRunBytes ? 0 : 3;
}

bool MeasureBatchInChild(int files, const std::string& resultPath, BatchFigures& figures) {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string commandLine = std::string("\"") + self + "\" " + kChildSwitch + " " +
                              std::to_string(files) + " \"" + resultPath + "\"";
    std::vector<char> mutableCommandLine(commandLine.begin(), commandLine.end());
    mutableCommandLine.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA(self, mutableCommandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &info)) {
        return false;
    }
    UniqueHandle process(info.hProcess);
    UniqueHandle thread(info.hThread);
    WaitForSingleObject(process.Get(), INFINITE);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.Get(), &exitCode);
    if (exitCode != 0) {
        return false;
    }
    std::istringstream result(ReadWholeFile(resultPath));
    result >> figures.seconds >> figures.logBytes >> figures.privateGrowth >>
        figures.workingSetGrowth >> figures.heapGrowth;
    return static_cast<bool>(result);
}

bool IsBatchChildSwitch(const std::string& argument) {
    return argument == kChildSwitch;
}
