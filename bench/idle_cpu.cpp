// Idle CPU: a program waiting for a key on a pseudo-terminal, its CPU time over a span (from
// /proc/PID/schedstat, in nanoseconds) as a share of one core.
//   default      the demo program's key wait
//   --main-loop  the demo waiting as the main loop does
//   --saver      the demo's key wait measured twice, without and then with the screen saver
//   --vexta      the real program on its main screen, `dialog --menu`, and the floor of this
//                machine: a loop that only wakes as often as the main screen does and writes
//                what it writes, over the same span
//   --wake-up-loop  that loop, run on a terminal
// Usage: bench_idle_cpu [seconds] [--main-loop | --saver | --vexta | --wake-up-loop] [program]
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ptychild.h"
#include "rows.h"

namespace {

using namespace vexta::bench;
using namespace std::chrono_literals;

constexpr double DEMO_GOAL_PERCENT = 0.2;
constexpr double MAIN_SCREEN_GOAL_PERCENT = 0.03;

double cpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
    double nanos = 0;
    stat >> nanos;
    return nanos / 1e9;
}

// Shares of one core, in percent, that the children used over the span, measured together.
std::vector<double> idleShares(const std::vector<PtyChild*>& children, int seconds)
{
    std::vector<double> before;
    for (PtyChild* child : children) before.push_back(cpuSeconds(child->pid()));
    auto start = Clock::now();
    auto end = start + std::chrono::seconds(seconds);
    while (Clock::now() < end)
        for (PtyChild* child : children) child->readUntilQuiet(10ms, 100ms);
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> shares;
    for (size_t i = 0; i < children.size(); ++i)
        shares.push_back((cpuSeconds(children[i]->pid()) - before[i]) / elapsed * 100);
    return shares;
}

double demoShare(const std::string& demo, const char* option, const char* name, int seconds)
{
    std::vector<std::string> command{demo};
    if (option) command.emplace_back(option);
    PtyChild child(command, "xterm-256color");
    child.drainFor(1000ms);
    double share = idleShares({&child}, seconds)[0];
    std::printf("idle CPU (%s) over %d s: %.4f%% of a core (goal: <= %.1f%%)\n", name, seconds, share,
                DEMO_GOAL_PERCENT);
    return share;
}

// The main screen's wake-ups and nothing else: the activity mark turns every 200 ms, one write
// each, the clock's second joining every fifth; the wait looks at the terminal and a pipe, as
// vexta's looks at the terminal and its signals.
int wakeUpLoop()
{
    constexpr std::array<const char*, 5> MARKS = {"\x1b[1;79H|\x1b[23;70H20", "\x1b[1;79H/", "\x1b[1;79H-",
                                                  "\x1b[1;79H\\", "\x1b[1;79H|"};
    std::array<int, 2> signals{};
    if (pipe(signals.data()) != 0) return 1;
    std::array<pollfd, 2> watched{{{0, POLLIN, 0}, {signals[0], POLLIN, 0}}};
    timespec turn{0, 200'000'000};
    for (size_t pass = 0;; ++pass) {
        if (ppoll(watched.data(), watched.size(), &turn, nullptr) != 0) return 0;
        const char* mark = MARKS[pass % MARKS.size()];
        if (write(1, mark, std::strlen(mark)) < 0) return 1;
    }
}

int mainScreen(const std::string& vexta, int seconds)
{
    PtyChild ours({vexta}, "xterm-256color");
    PtyChild floor({std::filesystem::canonical("/proc/self/exe").string(), "1", "--wake-up-loop"}, "xterm-256color");
    std::unique_ptr<PtyChild> peer;
    if (std::system("command -v dialog >/dev/null 2>&1") == 0)
        peer = std::make_unique<PtyChild>(std::vector<std::string>{"dialog", "--menu", "Choose a command", "25", "70",
                                                                   "2", "A", "Command 1", "B", "Command 2"},
                                          "xterm-256color");
    if (!ours.readPast("Selection", 100ms, 20s)) {
        std::fprintf(stderr, "vexta showed no main screen\n");
        return 1;
    }
    std::vector<PtyChild*> children{&ours, &floor};
    if (peer) children.push_back(peer.get());
    std::vector<double> shares = idleShares(children, seconds);
    std::optional<double> dialog = peer ? std::optional(shares[2]) : std::nullopt;
    std::printf("idle CPU on the main screen over %d s: vexta %.4f%% of a core, a loop of its wake-ups only %.4f%%",
                seconds, shares[0], shares[1]);
    if (dialog) std::printf(", dialog %.4f%%", *dialog);
    std::printf("\n");
    bool met = printRow("idle CPU, main screen (% of a core)", shares[0], "dialog --menu", dialog,
                        Goal::valueAtMost(MAIN_SCREEN_GOAL_PERCENT));
    printRow("idle CPU, a loop of the main screen's wake-ups only", shares[1], "dialog --menu", dialog,
             Goal::valueAtMost(MAIN_SCREEN_GOAL_PERCENT));
    return met ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv)
{
    int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    const char* option = argc > 2 && argv[2][0] == '-' && argv[2][1] == '-' ? argv[2] : nullptr;
    if (option && std::strcmp(option, "--wake-up-loop") == 0) return wakeUpLoop();
    if (option && std::strcmp(option, "--vexta") == 0)
        return mainScreen(siblingProgram(argc, argv, 3, "vexta"), seconds);
    std::string demo = demoProgram(argc, argv, 3);
    if (option && std::strcmp(option, "--saver") == 0) {
        double plain = demoShare(demo, nullptr, "key wait, no saver", seconds);
        double saver = demoShare(demo, "--saver", "key wait, saver running", seconds);
        std::printf("saver against no saver: %+.4f points of a core\n", saver - plain);
        return plain <= DEMO_GOAL_PERCENT && saver <= DEMO_GOAL_PERCENT ? 0 : 2;
    }
    bool mainLoop = option && std::strcmp(option, "--main-loop") == 0;
    double share = demoShare(demo, option, mainLoop ? "main loop" : "key wait", seconds);
    return share <= DEMO_GOAL_PERCENT ? 0 : 2;
}
