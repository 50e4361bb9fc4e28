#pragma once
// Figures of a set of measured times in milliseconds. Pure functions: no Win32 calls.
#include <string>
#include <vector>

struct LatencyFigures {
    double p50 = 0;
    double p99 = 0;
    double max = 0;
};

// Nearest-rank percentiles: p99 is a value that at least 99 % of the samples do not exceed.
// No samples give zeros.
LatencyFigures FiguresOf(std::vector<double> samplesMs);

// A prober that sends one message every `intervalMs` sends nothing while it waits for an
// answer, so a stall of 2 s yields one sample where a user clicking on would have met 200
// waits. This adds the waits that the held-back sends would have measured: for a sample S,
// S - intervalMs, S - 2 * intervalMs, ... down to intervalMs.
std::vector<double> WithHeldBackSends(const std::vector<double>& samplesMs, double intervalMs);

// "p50 0.21 ms, p99 0.50 ms, max 1.10 ms"
std::string FiguresText(const LatencyFigures& figures);
