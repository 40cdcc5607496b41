// The launch overhead of a command: `true` through the interpreter (found on PATH, run in the
// console's pseudo-terminal) against `sh -c true` spawned directly, one of each per round so that
// both see the same load. Prints p50 and p99 of both and their differences.
// Usage: bench_launch [runs] [--terminal]   (--terminal: the host draws on a terminal of its own)
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/command/interpreter.h"
#include "platform/host/realhost.h"
#include "platform/pc.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double microsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    size_t at = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[at];
}

double spawnShTrue()
{
    char sh[] = "/bin/sh", c[] = "-c", t[] = "true";
    char* argv[] = {sh, c, t, nullptr};
    auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return microsSince(start);
}

// A terminal the host draws on, read empty by a thread of its own as a terminal would.
class DrainedTerminal {
public:
    DrainedTerminal()
    {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) std::exit(1);
        reader_ = std::thread([this] {
            char buffer[4096];
            while (!stop_ && ::read(master_, buffer, sizeof buffer) > 0) {}
        });
    }
    ~DrainedTerminal()
    {
        stop_ = true;
        ::close(slave_);
        reader_.join();
        ::close(master_);
    }
    int slave() const { return slave_; }

private:
    int master_ = -1;
    int slave_ = -1;
    std::atomic<bool> stop_{false};
    std::thread reader_;
};

struct Figures {
    double p50;
    double p99;
};

Figures figures(const std::vector<double>& micros) { return {percentile(micros, 0.50), percentile(micros, 0.99)}; }

}  // namespace

int main(int argc, char** argv)
{
    int runs = argc > 1 ? std::max(10, std::atoi(argv[1])) : 1000;
    bool onTerminal = argc > 2 && std::strcmp(argv[2], "--terminal") == 0;
    std::optional<DrainedTerminal> terminal;
    if (onTerminal) {
        terminal.emplace();
        setenv("TERM", "xterm-256color", 1);
    }
    auto host = onTerminal ? std::make_unique<vexta::RealHost>(terminal->slave(), terminal->slave())
                           : std::make_unique<vexta::RealHost>(-1, -1);
    vexta::Pc pc(*host);

    std::vector<double> through;
    std::vector<double> direct;
    for (int round = 0; round < runs; ++round) {
        auto start = Clock::now();
        pc.interpreter.runLine("true");
        through.push_back(microsSince(start));
        direct.push_back(spawnShTrue());
    }
    if (pc.interpreter.errorLevel() != 0) {
        std::fprintf(stderr, "true failed through the interpreter\n");
        return 1;
    }
    Figures a = figures(through);
    Figures b = figures(direct);
    std::printf(
        "launch %s, %d runs: interpreter `true` p50 %.0f us p99 %.0f us; sh -c true p50 %.0f us p99 %.0f us; "
        "overhead p50 %.0f us p99 %.0f us (goal <= 1000 us)\n",
        onTerminal ? "on a terminal" : "without a terminal", runs, a.p50, a.p99, b.p50, b.p99, a.p50 - b.p50,
        a.p99 - b.p99);
}
