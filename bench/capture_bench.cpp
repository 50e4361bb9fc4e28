// Measures the captured run against bare Win32 baselines taken in the same run and prints
// each figure and ratio on a line of its own, with its goal beside it:
//   per-run cost of a run whose analyzer writes nothing, against CreateProcessA to NUL;
//   capture throughput on 50 MiB of output, against the best bare form (a pipe with a 64 KiB
//   buffer hint read in 64 KiB ReadFile calls);
//   the bare loop with other buffer hints, as fast with 64 KiB as with any larger one;
//   a batch whose Log text grows to 10 MiB and to 100 MiB: time and peak memory;
//   200 000 short lines, each its own write (what real analyzers do), against the bare loop
//   and against the same child writing into a file;
//   what each processor-time source reports for a child that works and one that polls.
// It passes or fails nothing; the figures are for reading. "per-run", "throughput", "hints",
// "batch", "lines" or "sources" as the argument measures only that section.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bare_runs.h"
#include "bench/batch_child.h"
#include "bench/bench_support.h"
#include "bench/processor_time_sources.h"
#include "runs/analyzer_jobs.h"
#include "runs/captured_run.h"
#include "runs/unique_handle.h"

namespace {

constexpr int kWarmUpRuns = 3;
constexpr int kPerRunRounds = 60;
constexpr int kThroughputRounds = 15;
constexpr int kBatchRounds = 5;
// A loaded machine fails a process start now and then (under Wine with ERROR_INTERNAL_ERROR
// when the new process ends before it has finished starting): such a run is made again.
constexpr int kBatchAttempts = 3;
constexpr size_t kThroughputBytes = 50 * 1024 * 1024;
constexpr size_t kThroughputWriteBytes = 4096;
constexpr int kSmallBatchFiles = 5;   // 5 files x 2 options x 1 MiB: a 10 MiB Log text
constexpr int kLargeBatchFiles = 50;  // 100 MiB
constexpr double kMiB = 1024.0 * 1024.0;
// Each write into a pipe costs about 0.1 ms under Wine, so this case takes 20 s a run there.
constexpr int kLinesRounds = 3;
constexpr unsigned long kLineCount = 200000;
constexpr unsigned long kLineBytes = 40;  // CR LF included
constexpr int kHintRounds = 7;
constexpr size_t kHintFillBytes = 20 * 1024 * 1024;
constexpr size_t kHintLineCount = 20000;

// The analyzer beside this program, started the way the batch starts it.
struct Analyzer {
    std::string path;
    std::string folder;
    std::string shortFolder;
};

double TimeCapturedRun(const Analyzer& analyzer, const std::string& commandLine, std::string& log) {
    const double start = SecondsNow();
    RunCaptured(analyzer.path.c_str(), commandLine, analyzer.folder.c_str(), log,
                kAnalyzerTimeoutMs);
    return SecondsNow() - start;
}

// Each round runs both contenders, in turns first, so that drift in the machine's load
// falls on both alike.
template <typename First, typename Second>
void AlternateRounds(int rounds, First first, Second second) {
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            first();
            second();
        } else {
            second();
            first();
        }
    }
}

// Three contenders, each round in another order.
template <typename First, typename Second, typename Third>
void RotateRounds(int rounds, First first, Second second, Third third) {
    for (int round = 0; round < rounds; ++round) {
        switch (round % 3) {
            case 0:
                first();
                second();
                third();
                break;
            case 1:
                second();
                third();
                first();
                break;
            default:
                third();
                first();
                second();
                break;
        }
    }
}

bool MeasurePerRunCost(const Analyzer& analyzer, ScratchFolder& folder) {
    const std::string silent = folder.Write("silent.scenario", "#scenario\r\n");
    const std::string commandLine = BatchCommandLine(analyzer.shortFolder, "-d", silent);
    UniqueHandle nul = OpenInheritableNul();
    if (!nul.IsValid()) {
        std::printf("per-run cost: NUL could not be opened\n");
        return false;
    }

    std::vector<double> captured;
    std::vector<double> bare;
    std::vector<double> sharedConsole;  // the same bare run in this program's console
    std::vector<double> noWindow;       // in a console of its own without a window
    bool allStarted = true;
    auto capturedRun = [&] {
        std::string log;
        captured.push_back(TimeCapturedRun(analyzer, commandLine, log));
        allStarted = allStarted && log == ExitCodeTrailer(0);
    };
    auto bareRunWithFlags = [&](DWORD flags, std::vector<double>& times) {
        const double start = SecondsNow();
        allStarted = RunWithOutputTo(analyzer.path.c_str(), commandLine, analyzer.folder.c_str(),
                                     nul.Get(), flags) &&
                     allStarted;
        times.push_back(SecondsNow() - start);
    };
    auto bareRun = [&] { bareRunWithFlags(kBareCreationFlags, bare); };
    auto sharedConsoleRun = [&] {
        bareRunWithFlags(kBareCreationFlags & ~CREATE_NEW_CONSOLE, sharedConsole);
    };
    auto consoleRuns = [&] {
        sharedConsoleRun();
        bareRunWithFlags((kBareCreationFlags & ~CREATE_NEW_CONSOLE) | CREATE_NO_WINDOW, noWindow);
    };
    RotateRounds(kWarmUpRuns, capturedRun, bareRun, consoleRuns);
    captured.clear();
    bare.clear();
    sharedConsole.clear();
    noWindow.clear();
    RotateRounds(kPerRunRounds, capturedRun, bareRun, consoleRuns);
    if (!allStarted) {
        std::printf("per-run cost: a run failed, no figures\n");
        return false;
    }
    const double capturedMs = Median(captured) * 1000;
    const double bareMs = Median(bare) * 1000;
    std::printf(
        "per-run cost: RunCaptured %.2f ms, bare CreateProcessA %.2f ms, ratio %.3f (goal <= 1.1; "
        "medians of %d, analyzer writes nothing)\n",
        capturedMs, bareMs, capturedMs / bareMs, kPerRunRounds);
    const double sharedMs = Median(sharedConsole) * 1000;
    std::printf(
        "per-run cost of the console each run gets: the bare run in this program's console "
        "%.2f ms, so a console of its own takes %.0f %% of a bare run; in a console of its own "
        "without a window (CREATE_NO_WINDOW) %.2f ms\n",
        sharedMs, 100 * (bareMs - sharedMs) / bareMs, Median(noWindow) * 1000);
    return true;
}

bool MeasureThroughput(const Analyzer& analyzer, ScratchFolder& folder) {
    const std::string fill = folder.Write(
        "fifty megabytes.scenario", "#scenario\r\nfill " + std::to_string(kThroughputBytes) + " " +
                                        std::to_string(kThroughputWriteBytes) + "\r\n");
    const std::string commandLine = BatchCommandLine(analyzer.shortFolder, "-d", fill);
    const size_t expectedLog = kThroughputBytes + ExitCodeTrailer(0).size();

    std::vector<double> captured;
    std::vector<double> bare;
    bool complete = true;
    auto capturedRun = [&] {
        std::string log;
        captured.push_back(TimeCapturedRun(analyzer, commandLine, log));
        complete = complete && log.size() == expectedLog;
    };
    auto bareRun = [&] {
        const double start = SecondsNow();
        const int64_t bytes =
            ReadThroughBarePipe(analyzer.path.c_str(), commandLine, analyzer.folder.c_str());
        bare.push_back(SecondsNow() - start);
        complete = complete && bytes == static_cast<int64_t>(kThroughputBytes);
    };
    AlternateRounds(1, capturedRun, bareRun);
    captured.clear();
    bare.clear();
    AlternateRounds(kThroughputRounds, capturedRun, bareRun);
    if (!complete) {
        std::printf("capture throughput: a run lost output, no figures\n");
        return false;
    }
    const double capturedRate = kThroughputBytes / kMiB / Median(captured);
    const double bareRate = kThroughputBytes / kMiB / Median(bare);
    std::printf(
        "capture throughput: RunCaptured %.1f MiB/s, bare pipe (64 KiB hint, 64 KiB reads) %.1f "
        "MiB/s, ratio %.3f (goal >= 0.9; medians of %d, 50 MiB in %zu-byte writes, process "
        "start included)\n",
        capturedRate, bareRate, capturedRate / bareRate, kThroughputRounds, kThroughputWriteBytes);
    return true;
}

bool MeasureManyShortLines(const Analyzer& analyzer, ScratchFolder& folder) {
    const std::string lines =
        folder.Write("short lines.scenario", "#scenario\r\nlines " + std::to_string(kLineCount) +
                                                 " " + std::to_string(kLineBytes) + "\r\n");
    const std::string commandLine = BatchCommandLine(analyzer.shortFolder, "-d", lines);
    const std::string outputPath = folder.ReservePath("short lines.txt");
    const size_t expected = static_cast<size_t>(kLineCount) * kLineBytes;

    std::vector<double> captured;
    std::vector<double> bare;
    std::vector<double> file;
    bool complete = true;
    auto capturedRun = [&] {
        std::string log;
        captured.push_back(TimeCapturedRun(analyzer, commandLine, log));
        complete = complete && log.size() == expected + ExitCodeTrailer(0).size();
    };
    auto bareRun = [&] {
        const double start = SecondsNow();
        const int64_t bytes =
            ReadThroughBarePipe(analyzer.path.c_str(), commandLine, analyzer.folder.c_str());
        bare.push_back(SecondsNow() - start);
        complete = complete && bytes == static_cast<int64_t>(expected);
    };
    auto fileRun = [&] {
        SECURITY_ATTRIBUTES inheritable = {};
        inheritable.nLength = sizeof inheritable;
        inheritable.bInheritHandle = TRUE;
        UniqueHandle output(CreateFileA(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                        &inheritable, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                        nullptr));
        const double start = SecondsNow();
        complete = output.IsValid() &&
                   RunWithOutputTo(analyzer.path.c_str(), commandLine, analyzer.folder.c_str(),
                                   output.Get()) &&
                   complete;
        file.push_back(SecondsNow() - start);
        output.Close();
        complete = complete && ReadWholeFile(outputPath).size() == expected;
    };
    RotateRounds(kLinesRounds, capturedRun, bareRun, fileRun);
    if (!complete) {
        std::printf("many short lines: a run lost output, no figures\n");
        return false;
    }
    const double capturedSeconds = Median(captured);
    const double bareSeconds = Median(bare);
    const double fileSeconds = Median(file);
    std::printf(
        "many short lines: RunCaptured %.2f s, bare pipe (64 KiB hint, 64 KiB reads) %.2f s, "
        "throughput ratio %.3f (goal >= 0.9; medians of %d, %lu writes of %lu bytes, process "
        "start included)\n",
        capturedSeconds, bareSeconds, bareSeconds / capturedSeconds, kLinesRounds, kLineCount,
        kLineBytes);
    std::printf(
        "many short lines into a file (as \">> log.txt\" gives): %.2f s, RunCaptured takes "
        "%.1fx as long, the bare pipe loop %.1fx (what a write into a pipe costs here)\n",
        fileSeconds, capturedSeconds / fileSeconds, bareSeconds / fileSeconds);
    return true;
}

// The bare loop with each buffer hint in turn, each round starting with another one, on
// large writes and on short ones: the hint decides how often the child waits for the reader.
bool MeasureBufferHints(const Analyzer& analyzer, ScratchFolder& folder) {
    const DWORD hints[] = {128, 4 * 1024, 16 * 1024, 64 * 1024, 256 * 1024, 1024 * 1024};
    constexpr size_t kHintCount = sizeof hints / sizeof hints[0];
    const struct {
        const char* what;
        std::string scenario;
        size_t bytes;
    } workloads[] = {
        {"20 MiB in 4096-byte writes", "fill " + std::to_string(kHintFillBytes) + " 4096",
         kHintFillBytes},
        {"20 MiB in 65536-byte writes", "fill " + std::to_string(kHintFillBytes) + " 65536",
         kHintFillBytes},
        {"20 000 writes of 40 bytes", "lines " + std::to_string(kHintLineCount) + " 40",
         kHintLineCount * 40},
    };
    bool complete = true;
    for (const auto& workload : workloads) {
        const std::string path =
            folder.Write("hints.scenario", "#scenario\r\n" + workload.scenario + "\r\n");
        const std::string commandLine = BatchCommandLine(analyzer.shortFolder, "-d", path);
        std::vector<double> seconds[kHintCount];
        for (int round = -1; round < kHintRounds; ++round) {  // round -1 warms up
            for (size_t turn = 0; turn < kHintCount; ++turn) {
                const size_t hint = (turn + static_cast<size_t>(round + 1)) % kHintCount;
                const double start = SecondsNow();
                const int64_t bytes = ReadThroughBarePipe(analyzer.path.c_str(), commandLine,
                                                          analyzer.folder.c_str(), hints[hint]);
                if (round >= 0) {
                    seconds[hint].push_back(SecondsNow() - start);
                }
                complete = complete && bytes == static_cast<int64_t>(workload.bytes);
            }
        }
        if (!complete) {
            std::printf("buffer hints: a run lost output, no figures\n");
            return false;
        }
        const double reference =
            Median(seconds[std::find(hints, hints + kHintCount, kBarePipeBufferBytes) - hints]);
        for (size_t hint = 0; hint < kHintCount; ++hint) {
            const double median = Median(seconds[hint]);
            std::printf(
                "buffer hint %7lu bytes: bare pipe %.3f s, %.3f of the 64 KiB hint's "
                "throughput (medians of %d, %s, process start included)\n",
                static_cast<unsigned long>(hints[hint]), median, reference / median, kHintRounds,
                workload.what);
        }
    }
    return true;
}

bool MeasureProcessorTimeSources(const Analyzer& analyzer, ScratchFolder& folder) {
    const std::string data = folder.Write("data.bin", std::string(1 << 20, 'd'));
    const std::string busy = folder.Write("busy.scenario", "#scenario\r\nbusy 10000\r\n");
    const struct {
        const char* what;
        std::string verbs;
    } children[] = {
        {"busy on its main thread", "busy 10000"},
        {"busy on a second thread", "busythread 10000"},
        {"waiting for a busy grandchild", "spawnwait " + busy},
        {"reading a file over and over", "readfile 10000 " + data},
        {"writing a line to a file every 250 ms",
         "writefile 250 10000 " + folder.ReservePath("written.txt")},
        {"sleeping", "sleep 10000"},
        {"polling every 10 ms", "poll 10000"},
        {"asking its console for a key every 10 ms", "keypoll 10000"},
        {"asking _kbhit for a key every 10 ms", "kbhit 10000"},
    };
    bool started = true;
    int number = 0;
    for (const auto& child : children) {
        const std::string scenario =
            folder.Write("sources" + std::to_string(++number) + ".scenario",
                         "#scenario\r\n" + child.verbs + "\r\n");
        const std::string commandLine = BatchCommandLine(analyzer.shortFolder, "-d", scenario);
        started = PrintProcessorTimeSources(analyzer.path, commandLine, child.what, {1000, 9000}) &&
                  started;
    }
    if (!started) {
        std::printf("processor-time sources: a child could not be started\n");
    }
    return started;
}

struct BatchSeries {
    std::vector<double> seconds;
    BatchFigures largest;  // the largest memory figures over the rounds
};

void KeepLargest(size_t value, size_t& largest) {
    largest = std::max(largest, value);
}

void PrintBatchMemory(const char* name, const BatchSeries& series) {
    const BatchFigures& f = series.largest;
    const double log = static_cast<double>(f.logBytes);
    std::printf(
        "batch peak private bytes, %s: +%.1f MiB for a final Log text of %.1f MiB, ratio %.2f "
        "(goal <= 3)\n",
        name, f.privateGrowth / kMiB, log / kMiB, f.privateGrowth / log);
    std::printf(
        "batch peak operator new blocks, %s: +%.1f MiB, ratio %.2f (goal <= 3; what the heap "
        "commits)\n",
        name, f.heapGrowth / kMiB, f.heapGrowth / log);
    std::printf("batch peak working set, %s: +%.1f MiB, ratio %.2f\n", name,
                f.workingSetGrowth / kMiB, f.workingSetGrowth / log);
}

bool MeasureBatches(ScratchFolder& folder) {
    const std::string resultPath = folder.ReservePath("batch figures.txt");
    BatchSeries small;
    BatchSeries large;
    for (int round = 0; round < kBatchRounds; ++round) {
        for (int files : {kSmallBatchFiles, kLargeBatchFiles}) {
            BatchSeries& series = files == kSmallBatchFiles ? small : large;
            BatchFigures figures;
            std::string failure;
            for (int attempt = 1; attempt <= kBatchAttempts; ++attempt) {
                failure = MeasureBatchInChild(files, resultPath, figures);
                if (failure.empty()) {
                    break;
                }
                std::printf("batch of %d files, attempt %d of %d: %s\n", files, attempt,
                            kBatchAttempts, failure.c_str());
                std::fflush(stdout);
            }
            if (!failure.empty()) {
                std::printf("batch of %d files: no figures\n", files);
                return false;
            }
            series.seconds.push_back(figures.seconds);
            series.largest.logBytes = figures.logBytes;
            KeepLargest(figures.privateGrowth, series.largest.privateGrowth);
            KeepLargest(figures.workingSetGrowth, series.largest.workingSetGrowth);
            KeepLargest(figures.heapGrowth, series.largest.heapGrowth);
        }
    }
    const double smallSeconds = Median(small.seconds);
    const double largeSeconds = Median(large.seconds);
    std::printf(
        "batch time: 10 MiB Log text %.3f s, 100 MiB Log text %.3f s, ratio %.2f for %.2fx the "
        "output (goal <= 11; medians of %d, %d and %d runs of 1 MiB, each batch in a fresh "
        "process)\n",
        smallSeconds, largeSeconds, largeSeconds / smallSeconds,
        static_cast<double>(large.largest.logBytes) / small.largest.logBytes, kBatchRounds,
        kSmallBatchFiles * kBatchOptions, kLargeBatchFiles * kBatchOptions);
    PrintBatchMemory("10 MiB", small);
    PrintBatchMemory("100 MiB", large);
    return true;
}

// Wine's ntdll has an export of its own that Windows lacks.
bool RunsUnderWine() {
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && IsBatchChildSwitch(argv[1])) {
        return RunBatchChild(std::atoi(argv[2]), argv[3]);
    }
    const ProgramFolder program = FindProgramFolder();
    const Analyzer analyzer{program.longForm + "NVX.EXE", program.longForm, program.shortForm};
    if (GetFileAttributesA(analyzer.path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::printf("capture_bench: no analyzer at %s\n", analyzer.path.c_str());
        return 1;
    }
    ScratchFolder folder;
    if (!folder.IsMade()) {
        std::printf("capture_bench: no folder for the scenario files\n");
        return 1;
    }
    SYSTEM_INFO system = {};
    GetSystemInfo(&system);
    std::printf("capture_bench: analyzer %s, %lu processors\n", analyzer.path.c_str(),
                system.dwNumberOfProcessors);
    if (RunsUnderWine()) {
        std::printf(
            "capture_bench: under Wine private bytes count only touched pages and have no peak "
            "of their own (the watch samples them); the operator new figure is what Windows "
            "commits\n");
    }
    std::fflush(stdout);

    // One section's name as the argument measures only that section.
    const std::string only = argc > 1 ? argv[1] : "";
    bool measured = true;
    if (only.empty() || only == "per-run") {
        measured = MeasurePerRunCost(analyzer, folder) && measured;
        std::fflush(stdout);
    }
    if (only.empty() || only == "throughput") {
        measured = MeasureThroughput(analyzer, folder) && measured;
        std::fflush(stdout);
    }
    if (only.empty() || only == "hints") {
        measured = MeasureBufferHints(analyzer, folder) && measured;
        std::fflush(stdout);
    }
    if (only.empty() || only == "batch") {
        measured = MeasureBatches(folder) && measured;
        std::fflush(stdout);
    }
    if (only.empty() || only == "lines") {
        measured = MeasureManyShortLines(analyzer, folder) && measured;
        std::fflush(stdout);
    }
    if (only.empty() || only == "sources") {
        measured = MeasureProcessorTimeSources(analyzer, folder) && measured;
        std::fflush(stdout);
    }
    return measured ? 0 : 1;
}
