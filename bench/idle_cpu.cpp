// Idle CPU: a program waiting for a key on a pseudo-terminal, its CPU time over a span (from
// /proc/PID/schedstat, in nanoseconds) as a share of one core.
//   default      the demo program's key wait
//   --main-loop  the demo waiting as the main loop does
//   --saver      the demo's key wait measured twice, without and then with the screen saver
//   --vexta      the real program on its main screen and `dialog --menu` over the same span
// Usage: bench_idle_cpu [seconds] [--main-loop | --saver | --vexta] [program]
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    std::printf("idle CPU (%s) over %d s: %.4f%% of a core (goal: <= %.1f%%)\n", name, seconds, share, DEMO_GOAL_PERCENT);
    return share;
}

int mainScreen(const std::string& vexta, int seconds)
{
    PtyChild ours({vexta}, "xterm-256color");
    std::unique_ptr<PtyChild> peer;
    if (std::system("command -v dialog >/dev/null 2>&1") == 0)
        peer = std::make_unique<PtyChild>(std::vector<std::string>{"dialog", "--menu", "Choose a command", "25", "70", "2",
                                                                   "A", "Command 1", "B", "Command 2"},
                                          "xterm-256color");
    if (!ours.readPast("Selection", 100ms, 20s)) {
        std::fprintf(stderr, "vexta showed no main screen\n");
        return 1;
    }
    std::vector<PtyChild*> children{&ours};
    if (peer) children.push_back(peer.get());
    std::vector<double> shares = idleShares(children, seconds);
    std::printf("idle CPU on the main screen over %d s: vexta %.4f%% of a core", seconds, shares[0]);
    if (peer) std::printf(", dialog %.4f%%", shares[1]);
    std::printf("\n");
    bool met = printRow("idle CPU, main screen (% of a core)", shares[0], "dialog --menu",
                        peer ? std::optional(shares[1]) : std::nullopt, Goal::valueAtMost(MAIN_SCREEN_GOAL_PERCENT));
    return met ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv)
{
    int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    const char* option = argc > 2 && argv[2][0] == '-' && argv[2][1] == '-' ? argv[2] : nullptr;
    if (option && std::strcmp(option, "--vexta") == 0) return mainScreen(siblingProgram(argc, argv, 3, "vexta"), seconds);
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
