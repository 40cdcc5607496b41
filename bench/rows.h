#ifndef VEXTA_BENCH_ROWS_H
#define VEXTA_BENCH_ROWS_H

// The line each benchmark ends with for every figure it measures, tab-separated so that
// bench/all.sh can gather them into one table:
//   ROW  figure  vexta  peer  peer's figure  ratio  goal  met  [beside]
// where beside, when there is one, names a second peer and its figure from the same run.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace vexta::bench {

// A goal on the ratio of vexta's figure to its peer's, or on vexta's figure alone.
struct Goal {
    enum class Kind { RatioAtMost, RatioAtLeast, ValueAtMost };
    Kind kind;
    double limit;

    static Goal atMost(double ratio) { return {Kind::RatioAtMost, ratio}; }
    static Goal atLeast(double ratio) { return {Kind::RatioAtLeast, ratio}; }
    static Goal valueAtMost(double value) { return {Kind::ValueAtMost, value}; }

    bool onRatio() const { return kind != Kind::ValueAtMost; }
    std::string text() const
    {
        char buffer[64];
        const char* format = kind == Kind::RatioAtMost ? "<= %.2fx" : kind == Kind::RatioAtLeast ? ">= %.2fx" : "<= %g";
        std::snprintf(buffer, sizeof buffer, format, limit);
        return buffer;
    }
    bool met(double ours, std::optional<double> ratio) const
    {
        switch (kind) {
        case Kind::RatioAtMost: return ratio && *ratio <= limit;
        case Kind::RatioAtLeast: return ratio && *ratio >= limit;
        case Kind::ValueAtMost: return ours <= limit;
        }
        return false;
    }
};

// Prints the row and tells whether the goal is met; a ratio goal without its peer is not.
inline bool printRow(const std::string& figure, double ours, const std::string& peer, std::optional<double> theirs,
                     Goal goal, const std::string& beside = "")
{
    std::optional<double> ratio;
    if (theirs && *theirs > 0) ratio = ours / *theirs;
    bool met = goal.met(ours, ratio);
    char theirsText[32] = "peer missing";
    if (theirs) std::snprintf(theirsText, sizeof theirsText, "%.4g", *theirs);
    char ratioText[32] = "-";
    if (ratio) std::snprintf(ratioText, sizeof ratioText, "%.2fx", *ratio);
    const char* verdict = met ? "met" : goal.onRatio() && !theirs ? "peer missing" : "not met";
    std::printf("ROW\t%s\t%.4g\t%s\t%s\t%s\t%s\t%s%s%s\n", figure.c_str(), ours, peer.c_str(), theirsText, ratioText,
                goal.text().c_str(), verdict, beside.empty() ? "" : "\t", beside.c_str());
    std::fflush(stdout);
    return met;
}

// A program of the build tree beside the benchmarks' folder, unless named on the command line.
inline std::string siblingProgram(int argc, char** argv, int index, const char* name)
{
    if (argc > index) return argv[index];
    return (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / name).string();
}

}  // namespace vexta::bench

#endif
