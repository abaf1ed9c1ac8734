#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

// Monotonic time shared by threads and processes on this machine (CLOCK_MONOTONIC).
inline double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

inline double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(p / 100.0 * double(values.size() - 1) + 0.5));
    return values[at];
}

// One line of the results table: name, figure, goal, verdict.
inline void result(const char* name, const char* figure, const char* goal, bool met) {
    std::printf("RESULT|%s|%s|%s|%s\n", name, figure, goal, met ? "met" : "missed");
    std::fflush(stdout);
}
