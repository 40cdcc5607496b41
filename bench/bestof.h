#ifndef VEXTA_BENCH_BESTOF_H
#define VEXTA_BENCH_BESTOF_H

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

namespace vexta::bench {

// Each benchmark takes the best of this many runs, warm cache.
inline constexpr int RUNS = 5;

inline double seconds(std::chrono::steady_clock::duration span) { return std::chrono::duration<double>(span).count(); }

// The best time of a shell command over so many runs; a command that fails ends the benchmark.
inline double bestCommand(const std::string& command, int runs = RUNS)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) std::exit(1);
        best = std::min(best, seconds(std::chrono::steady_clock::now() - start));
    }
    return best;
}

}  // namespace vexta::bench

#endif
