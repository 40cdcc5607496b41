// Idle CPU: the demo program waiting for a key on a pseudo-terminal, its CPU time over a span
// (from /proc/PID/schedstat, in nanoseconds) as a share of one core. With --saver the same key
// wait is measured twice, without and then with the screen saver running over it.
// Usage: bench_idle_cpu [seconds] [--main-loop | --saver] [demo]
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ptychild.h"

namespace {

using namespace vexta::bench;

constexpr double GOAL_PERCENT = 0.2;

double cpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
    double nanos = 0;
    stat >> nanos;
    return nanos / 1e9;
}

// The share of one core, in percent, that the demo with this option uses over the span.
double idleShare(const std::string& demo, const char* option, const char* name, int seconds)
{
    using namespace std::chrono_literals;
    std::vector<std::string> command{demo};
    if (option) command.emplace_back(option);
    PtyChild child(command, "xterm-256color");
    child.drainFor(1000ms);
    double before = cpuSeconds(child.pid());
    auto start = Clock::now();
    child.drainFor(std::chrono::seconds(seconds));
    double used = cpuSeconds(child.pid()) - before;
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    double share = used / elapsed * 100;
    std::printf("idle CPU (%s) over %.0f s: %.4f s of CPU = %.4f%% of a core (goal: <= %.1f%%)\n", name, elapsed, used,
                share, GOAL_PERCENT);
    return share;
}

}  // namespace

int main(int argc, char** argv)
{
    int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    const char* option = argc > 2 && argv[2][0] == '-' && argv[2][1] == '-' ? argv[2] : nullptr;
    std::string demo = demoProgram(argc, argv, 3);
    if (option && std::strcmp(option, "--saver") == 0) {
        double plain = idleShare(demo, nullptr, "key wait, no saver", seconds);
        double saver = idleShare(demo, "--saver", "key wait, saver running", seconds);
        std::printf("saver against no saver: %+.4f points of a core\n", saver - plain);
        return plain <= GOAL_PERCENT && saver <= GOAL_PERCENT ? 0 : 2;
    }
    bool mainLoop = option && std::strcmp(option, "--main-loop") == 0;
    double share = idleShare(demo, option, mainLoop ? "main loop" : "key wait", seconds);
    return share <= GOAL_PERCENT ? 0 : 2;
}
