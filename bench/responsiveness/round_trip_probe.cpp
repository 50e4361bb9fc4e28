// round_trip_probe.exe: how quickly another program's window thread answers, measured from
// outside: every 10 ms it sends the window WM_NULL (SendMessageTimeoutA) and times the round
// trip, which lasts as long as the window thread is busy with something else.
//
//   round_trip_probe.exe CAPTION for MS
//       probes for MS milliseconds
//   round_trip_probe.exe CAPTION between ID START END MS
//       probes from when the text of control ID begins with START until it begins with END
//       (at most MS milliseconds in all); writes "watching" to stderr once it looks
//
// CAPTION is the window's exact caption. It prints labelled lines: the round trips' figures;
// the same with the sends that a stall held back counted; the number of sends and the time
// probed; with "between" also the figures (held-back sends counted) of the sends answered
// while the control still showed a text other than END's, and the longest wait after those,
// which holds the showing of END's text. Last, whatever happened, the peak working set and
// the peak private bytes of the window's process, and the same now, read from outside. Exit code 0;
// 1 when the window went away, did not show the texts in time or did not answer; 2 wrong usage; 3
// no window with that caption. A window that does not answer within the time left of MS is reported
// as still frozen after that time, not waited for.
#include <windows.h>
#include <mmsystem.h>
#include <psapi.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/responsiveness/latency_figures.h"
#include "bench/responsiveness/now_ms.h"
#include "bench/responsiveness/top_window.h"

namespace {

constexpr double kIntervalMs = 10;
// Far above any stall worth reporting, so that the longest one is measured, not cut off; a
// deadline shortens it.
constexpr double kAnswerTimeoutMs = 600000;
// How often the control's text is looked at: a short text costs the window microseconds.
constexpr DWORD kTextCheckMs = 20;

void SleepUntil(double deadlineMs) {
    while (NowMs() < deadlineMs) {
        Sleep(1);
    }
}

// Every wait for the window ends by this time: a frozen window is reported, not awaited.
double DeadlineMs = 0;

UINT AnswerTimeoutMs() {
    double left = kAnswerTimeoutMs;
    if (DeadlineMs > 0 && DeadlineMs - NowMs() < left) {
        left = DeadlineMs - NowMs();
    }
    return left < 1 ? 1 : static_cast<UINT>(left);
}

bool Begins(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

enum class Phase { kBefore, kDuring, kAfter, kFailed };

// Watches the beginning of a control's text on a thread of its own, so that the prober's
// own sends stay WM_NULL only and a stall holds up both threads alike.
struct TextWatch {
    HWND control = nullptr;
    std::string start;
    std::string end;
    double limitMs = 0;
    std::atomic<Phase> phase{Phase::kBefore};
    // When the control last answered with a text other than END's; read after the watch.
    double lastOtherTextMs = 0;

    void Run() {
        const size_t longest = start.size() > end.size() ? start.size() : end.size();
        std::vector<char> head(longest + 1);
        while (NowMs() < limitMs) {
            DWORD_PTR copied = 0;
            // Only the first characters: the finished text may be hundreds of megabytes.
            if (!SendMessageTimeoutA(control, WM_GETTEXT, head.size(),
                                     reinterpret_cast<LPARAM>(head.data()), SMTO_NORMAL,
                                     AnswerTimeoutMs(), &copied)) {
                break;
            }
            const std::string text(head.data(), copied);
            if (phase == Phase::kBefore && Begins(text, start)) {
                phase = Phase::kDuring;
            }
            if (phase == Phase::kDuring) {
                if (Begins(text, end)) {
                    phase = Phase::kAfter;
                    return;
                }
                lastOtherTextMs = NowMs();
            }
            Sleep(phase == Phase::kBefore ? 1 : kTextCheckMs);
        }
        phase = Phase::kFailed;
    }
};

struct Probe {
    std::vector<double> roundTripsMs;
    std::vector<double> answeredAtMs;
    int timedOut = 0;
    double probedMs = 0;
    double frozenSinceMs = 0;  // when the send that did not come back in time went out
    bool windowGone = false;
};

// Sends WM_NULL every kIntervalMs while `keepGoing` says so. A send that a stall delayed
// beyond its slot starts at once, and the schedule goes on from there.
template <typename KeepGoing>
Probe ProbeWindow(HWND window, KeepGoing keepGoing) {
    Probe probe;
    const double first = NowMs();
    double next = first;
    while (keepGoing()) {
        SleepUntil(next);
        const double sent = NowMs();
        DWORD_PTR result = 0;
        const LRESULT answered =
            SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, AnswerTimeoutMs(), &result);
        const double done = NowMs();
        if (!answered) {
            if (!IsWindow(window)) {
                probe.windowGone = true;
                break;
            }
            ++probe.timedOut;
            if (DeadlineMs > 0 && done >= DeadlineMs) {
                probe.frozenSinceMs = sent;
                probe.roundTripsMs.push_back(done - sent);
                probe.answeredAtMs.push_back(done);
                break;
            }
        }
        probe.roundTripsMs.push_back(done - sent);
        probe.answeredAtMs.push_back(done);
        next += kIntervalMs;
        if (next < done) {
            next = done;
        }
    }
    probe.probedMs = NowMs() - first;
    return probe;
}

int Report(const Probe& probe) {
    const std::vector<double> counted = WithHeldBackSends(probe.roundTripsMs, kIntervalMs);
    std::printf("round trips: %s\n", FiguresText(FiguresOf(probe.roundTripsMs)).c_str());
    std::printf("counting held-back sends: %s\n", FiguresText(FiguresOf(counted)).c_str());
    std::printf("count: %zu sends, %d timed out, over %.1f s\n", probe.roundTripsMs.size(),
                probe.timedOut, probe.probedMs / 1000.0);
    if (probe.frozenSinceMs > 0) {
        std::printf("still frozen after: %.0f s\n", (NowMs() - probe.frozenSinceMs) / 1000.0);
    }
    if (probe.windowGone) {
        std::fprintf(stderr, "round_trip_probe: the window went away\n");
        return 1;
    }
    return probe.timedOut == 0 ? 0 : 1;
}

// The sends answered while the control still showed another text were over before the
// window thread began to show END's text; the longest of the rest holds that showing.
void ReportAroundEndText(const Probe& probe, double lastOtherTextMs) {
    std::vector<double> before;
    double longestAfterMs = 0;
    for (size_t i = 0; i < probe.roundTripsMs.size(); ++i) {
        if (probe.answeredAtMs[i] <= lastOtherTextMs) {
            before.push_back(probe.roundTripsMs[i]);
        } else if (probe.roundTripsMs[i] > longestAfterMs) {
            longestAfterMs = probe.roundTripsMs[i];
        }
    }
    const double firstSentMs = probe.roundTripsMs.empty()
                                   ? lastOtherTextMs
                                   : probe.answeredAtMs[0] - probe.roundTripsMs[0];
    std::printf("before the end text: %s (%zu sends over %.1f s)\n",
                FiguresText(FiguresOf(WithHeldBackSends(before, kIntervalMs))).c_str(),
                before.size(), (lastOtherTextMs - firstSentMs) / 1000.0);
    std::printf("longest wait after: %.0f ms\n", longestAfterMs);
}

int ProbeFor(HWND window, double durationMs) {
    const double endMs = NowMs() + durationMs;
    return Report(ProbeWindow(window, [&] { return NowMs() < endMs; }));
}

int ProbeBetween(HWND window, int controlId, const std::string& start, const std::string& end,
                 double limitMs) {
    TextWatch watch;
    watch.control = GetDlgItem(window, controlId);
    if (!watch.control) {
        std::fprintf(stderr, "round_trip_probe: no control %d\n", controlId);
        return 1;
    }
    watch.start = start;
    watch.end = end;
    watch.limitMs = NowMs() + limitMs;
    std::thread watcher([&] { watch.Run(); });
    std::fprintf(stderr, "watching\n");
    std::fflush(stderr);
    while (watch.phase == Phase::kBefore) {
        Sleep(1);
    }
    Probe probe;
    if (watch.phase == Phase::kDuring) {
        probe = ProbeWindow(window, [&] { return watch.phase == Phase::kDuring; });
    }
    watcher.join();
    if (watch.phase != Phase::kAfter) {
        if (probe.frozenSinceMs > 0) {
            Report(probe);
        }
        std::fprintf(stderr, "round_trip_probe: the texts did not appear in time\n");
        return 1;
    }
    const int code = Report(probe);
    ReportAroundEndText(probe, watch.lastOtherTextMs);
    return code;
}

// Read from outside, as a task manager reads them: the process's own figures may be held up
// by a busy window thread, these are not.
void ReportPeakMemory(HWND window) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    const HANDLE process =
        OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (!process || !GetProcessMemoryInfo(process, &counters, sizeof counters)) {
        std::printf("peak memory: unknown\n");
        std::printf("memory now: unknown\n");
    } else {
        std::printf("peak memory: working set %.1f MB, private bytes %.1f MB\n",
                    static_cast<double>(counters.PeakWorkingSetSize) / 1048576.0,
                    static_cast<double>(counters.PeakPagefileUsage) / 1048576.0);
        std::printf("memory now: working set %.1f MB, private bytes %.1f MB\n",
                    static_cast<double>(counters.WorkingSetSize) / 1048576.0,
                    static_cast<double>(counters.PagefileUsage) / 1048576.0);
    }
    if (process) {
        CloseHandle(process);
    }
}

int Usage() {
    std::fprintf(stderr,
                 "usage: round_trip_probe.exe CAPTION for MS\n"
                 "       round_trip_probe.exe CAPTION between ID START END MS\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        return Usage();
    }
    const std::string mode = argv[2];
    if (!(mode == "for" && argc == 4) && !(mode == "between" && argc == 7)) {
        return Usage();
    }
    const HWND window = FindTopWindow(argv[1], 0);
    if (!window) {
        std::fprintf(stderr, "round_trip_probe: no window captioned \"%s\"\n", argv[1]);
        return 3;
    }
    timeBeginPeriod(1);  // Sleep(1) as short as the system allows
    if (mode == "between") {
        DeadlineMs = NowMs() + std::atof(argv[6]);
    }
    const int code = mode == "for" ? ProbeFor(window, std::atof(argv[3]))
                                   : ProbeBetween(window, std::atoi(argv[3]), argv[4], argv[5],
                                                  std::atof(argv[6]));
    timeEndPeriod(1);
    ReportPeakMemory(window);
    return code;
}
