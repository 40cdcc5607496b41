// Start-up to the first frame and resident memory on the main screen: the real vexta binary and
// `dialog --menu` with as many entries, spawned in turn on pseudo-terminals of 80 x 25. The
// first frame is complete with the last byte of the burst that draws the sign-on (dialog: the
// menu); memory is VmRSS once the main screen (dialog: the menu) waits.
// Usage: bench_first_frame [runs] [memory-runs] [vexta]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ptychild.h"
#include "rows.h"

namespace {

using namespace vexta::bench;
using namespace std::chrono_literals;

constexpr double FRAME_GOAL = 1.0;   // at most dialog's time
constexpr double MEMORY_GOAL = 1.5;  // at most this much of dialog's memory
constexpr auto QUIET = 50ms;

struct Program {
    std::vector<std::string> command;
    std::string firstFrame;  // text the first frame holds
    std::string waiting;     // text the screen that waits for keys holds
};

Program vextaProgram(const std::string& binary) { return {{binary}, "Menu shell for Linux terminals", "Selection"}; }

// A menu of 22 entries, as many as vexta's main screen has commands.
Program dialog()
{
    Program program{{"dialog", "--menu", "Choose a command", "25", "70", "22"}, "Choose a command", "Choose a command"};
    for (int i = 1; i <= 22; ++i) {
        program.command.push_back(std::string(1, static_cast<char>('A' + i - 1)));
        program.command.push_back("Command " + std::to_string(i));
    }
    return program;
}

std::optional<double> firstFrameMs(const Program& program)
{
    auto start = Clock::now();
    PtyChild child(program.command, "xterm-256color");
    auto burst = child.readPast(program.firstFrame, QUIET);
    if (!burst) return std::nullopt;
    return std::chrono::duration<double, std::milli>(burst->last - start).count();
}

struct Resident {
    double megabytes = 0;
    int threads = 0;
};

// VmRSS and Threads of /proc/PID/status.
Resident residentOf(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    Resident resident;
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kb = 0;
            status >> kb;
            resident.megabytes = kb / 1024;
        } else if (key == "Threads:") {
            status >> resident.threads;
        }
        status.ignore(1 << 20, '\n');
    }
    return resident;
}

std::optional<Resident> residentWaiting(const Program& program)
{
    PtyChild child(program.command, "xterm-256color");
    // Quiet for less than the activity mark's period on the main screen.
    if (!child.readPast(program.waiting, 100ms, 20s)) return std::nullopt;
    return residentOf(child.pid());
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool dialogInstalled() { return std::system("command -v dialog >/dev/null 2>&1") == 0; }

}  // namespace

int main(int argc, char** argv)
{
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    int memoryRuns = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    Program ours = vextaProgram(siblingProgram(argc, argv, 3, "vexta"));
    std::optional<Program> peer;
    if (dialogInstalled()) peer = dialog();

    std::vector<double> ourFrames, peerFrames;
    for (int i = 0; i < runs; ++i) {
        auto frame = firstFrameMs(ours);
        if (!frame) {
            std::fprintf(stderr, "vexta drew no sign-on\n");
            return 1;
        }
        ourFrames.push_back(*frame);
        if (auto theirs = peer ? firstFrameMs(*peer) : std::nullopt) peerFrames.push_back(*theirs);
    }
    std::vector<double> ourMemory, peerMemory;
    int ourThreads = 0;
    for (int i = 0; i < memoryRuns; ++i) {
        auto resident = residentWaiting(ours);
        if (!resident) {
            std::fprintf(stderr, "vexta showed no main screen\n");
            return 1;
        }
        ourMemory.push_back(resident->megabytes);
        ourThreads = std::max(ourThreads, resident->threads);
        if (auto theirs = peer ? residentWaiting(*peer) : std::nullopt) peerMemory.push_back(theirs->megabytes);
    }

    std::printf("first frame over %d runs: vexta p50 %.2f ms", runs, median(ourFrames));
    if (!peerFrames.empty()) std::printf(", dialog p50 %.2f ms", median(peerFrames));
    std::printf("\nresident on the main screen over %d runs: vexta %.2f MB with %d thread%s", memoryRuns,
                median(ourMemory), ourThreads, ourThreads == 1 ? "" : "s");
    if (!peerMemory.empty()) std::printf(", dialog %.2f MB", median(peerMemory));
    std::printf("\n");

    bool met =
        printRow("first frame, p50 (ms)", median(ourFrames), "dialog --menu",
                 peerFrames.empty() ? std::nullopt : std::optional(median(peerFrames)), Goal::atMost(FRAME_GOAL));
    met &= printRow("resident memory, main screen (MB)", median(ourMemory), "dialog --menu",
                    peerMemory.empty() ? std::nullopt : std::optional(median(peerMemory)), Goal::atMost(MEMORY_GOAL));
    return met ? 0 : 2;
}
