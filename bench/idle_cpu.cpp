// Idle CPU: the demo program waiting for a key on a pseudo-terminal, its CPU time over a span
// (from /proc/PID/schedstat, in nanoseconds) as a share of one core.
// Usage: bench_idle_cpu [seconds] [--main-loop] [demo]
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ptychild.h"

namespace {
double cpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
    double nanos = 0;
    stat >> nanos;
    return nanos / 1e9;
}
}  // namespace

int main(int argc, char** argv)
{
    using namespace vexta::bench;
    using namespace std::chrono_literals;
    int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    bool mainLoop = argc > 2 && std::strcmp(argv[2], "--main-loop") == 0;
    std::vector<std::string> command{demoProgram(argc, argv, 3)};
    if (mainLoop) command.push_back("--main-loop");
    PtyChild child(command, "xterm-256color");
    child.drainFor(1000ms);
    double before = cpuSeconds(child.pid());
    auto start = Clock::now();
    child.drainFor(std::chrono::seconds(seconds));
    double used = cpuSeconds(child.pid()) - before;
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    double share = used / elapsed * 100;
    std::printf("idle CPU%s over %.0f s: %.4f s of CPU = %.4f%% of a core (goal: <= 0.2%%)\n",
                mainLoop ? " (main loop)" : " (key wait)", elapsed, used, share);
    return share <= 0.2 ? 0 : 2;
}
