#include "bench/responsiveness/latency_figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

double NearestRank(const std::vector<double>& sorted, double fraction) {
    const size_t rank =
        static_cast<size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
    return sorted[rank == 0 ? 0 : rank - 1];
}

std::string Milliseconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, value < 10 ? "%.2f ms" : "%.0f ms", value);
    return text;
}

}  // namespace

LatencyFigures FiguresOf(std::vector<double> samplesMs) {
    LatencyFigures figures;
    if (samplesMs.empty()) {
        return figures;
    }
    std::sort(samplesMs.begin(), samplesMs.end());
    figures.p50 = NearestRank(samplesMs, 0.50);
    figures.p99 = NearestRank(samplesMs, 0.99);
    figures.max = samplesMs.back();
    return figures;
}

std::vector<double> WithHeldBackSends(const std::vector<double>& samplesMs, double intervalMs) {
    std::vector<double> all = samplesMs;
    for (double sample : samplesMs) {
        for (double held = sample - intervalMs; held >= intervalMs; held -= intervalMs) {
            all.push_back(held);
        }
    }
    return all;
}

std::string FiguresText(const LatencyFigures& figures) {
    return "p50 " + Milliseconds(figures.p50) + ", p99 " + Milliseconds(figures.p99) + ", max " +
           Milliseconds(figures.max);
}
