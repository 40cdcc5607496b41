// Keystroke to screen: each key is written to a pseudo-terminal and timed until the last byte
// of the screen update it causes has arrived, key by key in turn for vexta and for the floor of
// the same path, a raw-mode `cat` echoing on its own pseudo-terminal.
//   default      the demo program echoing typed letters through the real host
//   --main-loop  the demo waiting as the main loop does, with its activity mark
//   --vexta      the real program: F10 opens the menu bar, then Right and Left move between
//                its pull-downs, each key redrawing one
//   --console    the real program running cat on a letter of its menu, typed letters echoed
//                by cat's terminal, against tmux running cat
// Usage: bench_key_latency [keys] [--main-loop | --vexta | --console] [program]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ptychild.h"
#include "rows.h"

namespace {

using namespace vexta::bench;
using namespace std::chrono_literals;

constexpr double GOAL_RATIO = 1.2;  // p99 at most this much of the raw path's p99
constexpr const char* F10 = "\x1b[21~";
constexpr const char* RIGHT = "\x1b[C";
constexpr const char* LEFT = "\x1b[D";

enum class Mode { Demo, MainLoop, Vexta, Console };

// Each key's update is known by a quiet span after it or, where the screen keeps changing on
// its own (the clock, the activity mark), by a text it must hold; the update then ends when the
// pseudo-terminal has nothing more at once.
struct Subject {
    std::vector<std::string> command;
    std::chrono::milliseconds quiet;
    std::string (*key)(int index);
    const char* (*shows)(int index) = nullptr;
};

std::string letter(int index) { return std::string(1, static_cast<char>('a' + index % 26)); }
constexpr const char* LETTERS[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                   "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
const char* echoedLetter(int index) { return LETTERS[index % 26]; }
std::string arrow(int index) { return index % 2 ? LEFT : RIGHT; }
// Right opens the Maintenance pull-down, Left the DOS one again.
const char* pullDownText(int index) { return index % 2 ? "Prompt" : "Header"; }

// vexta with a settings file of its own, whose letter A runs cat: an installed vexta too.
std::string consoleSettings()
{
    return (std::filesystem::temp_directory_path() / ("vexta-bench-echo-" + std::to_string(::getpid()))).string();
}

// Updates come only from keys here; with the main loop's activity mark, a quiet span shorter
// than its 200 units still separates a key's update from the mark's.
Subject subjectFor(Mode mode, const std::string& program)
{
    switch (mode) {
    case Mode::Demo: return {{program}, 30ms, letter};
    case Mode::MainLoop: return {{program, "--main-loop"}, 40ms, letter};
    case Mode::Vexta: return {{program}, 2ms, arrow, pullDownText};
    case Mode::Console:
        return {{"/usr/bin/env", "VEXTA_SETTINGS=" + consoleSettings(), program}, 2ms, letter, echoedLetter};
    }
    return {{program}, 30ms, letter};
}

struct Latencies {
    std::vector<double> micros;
    size_t bytes = 0;

    double at(double quantile) const
    {
        std::vector<double> sorted = micros;
        std::sort(sorted.begin(), sorted.end());
        return sorted[static_cast<size_t>(quantile * static_cast<double>(sorted.size() - 1))];
    }
};

// Types one key and times its update; false when none came.
bool timeKey(PtyChild& child, const std::string& key, std::chrono::milliseconds quiet, const char* shows,
             Latencies& into)
{
    child.readUntilQuiet(5ms);
    auto sent = Clock::now();
    child.type(key);
    std::optional<PtyChild::Burst> update = shows ? child.readPast(shows, quiet, 1s) : child.readUntilQuiet(quiet);
    if (!update || update->bytes.empty()) return false;
    const PtyChild::Burst& burst = *update;
    into.bytes += burst.bytes.size();
    into.micros.push_back(std::chrono::duration<double, std::micro>(burst.last - sent).count());
    return true;
}

void report(const char* name, const Latencies& latencies)
{
    std::printf("%-28s p50 %5.0f us, p99 %5.0f us, max %5.0f us; %.1f bytes per update\n", name, latencies.at(0.50),
                latencies.at(0.99), *std::max_element(latencies.micros.begin(), latencies.micros.end()),
                static_cast<double>(latencies.bytes) / static_cast<double>(latencies.micros.size()));
}


bool writeConsoleSettings()
{
    std::FILE* file = std::fopen(consoleSettings().c_str(), "w");
    if (!file) return false;
    std::fputs("command.A = \"cat\"\n", file);
    return std::fclose(file) == 0;
}

// Typed letters go to cat in the console, whose terminal echoes them, against tmux doing the
// same: each echo timed until it is drawn.
int consoleEcho(int keys, const std::string& program)
{
    if (!writeConsoleSettings()) {
        std::fprintf(stderr, "cannot write %s\n", consoleSettings().c_str());
        return 1;
    }
    std::string socket = "vexta-bench-echo-" + std::to_string(::getpid());
    Subject subject = subjectFor(Mode::Console, program);
    PtyChild child(subject.command, "xterm-256color");
    PtyChild tmux({"tmux", "-L", socket, "-f", "/dev/null", "new-session", "cat"}, "xterm-256color");
    if (!child.readPast("Selection", 100ms, 20s)) {
        std::fprintf(stderr, "vexta showed no main screen\n");
        return 1;
    }
    child.type("A");
    child.readUntilQuiet(500ms);
    tmux.readUntilQuiet(500ms);
    Latencies ours, peer;
    for (int i = 0; i < keys; ++i) {
        // Keys a frame apart at least, as the fastest typing and key repeat come: a program's
        // output is drawn at most once a frame.
        std::this_thread::sleep_for(20ms);
        if (!timeKey(child, letter(i), subject.quiet, echoedLetter(i), ours) ||
            !timeKey(tmux, letter(i), subject.quiet, echoedLetter(i), peer)) {
            std::fprintf(stderr, "key %d: no echo\n", i);
            return 1;
        }
        // A line now and then, not timed, keeps cat's line short and the echoes on the screen.
        if (i % 40 == 39) {
            for (PtyChild* each : {&child, &tmux}) {
                each->type("\r");
                each->readUntilQuiet(50ms);
            }
        }
    }
    std::system(("tmux -L " + socket + " kill-server 2>/dev/null").c_str());
    std::remove(consoleSettings().c_str());
    std::printf("echo of a typed letter, %d keys each:\n", keys);
    report("vexta, cat in the console", ours);
    report("tmux, cat", peer);
    bool met = printRow("echo in the console p99 (us)", ours.at(0.99), "tmux", peer.at(0.99), Goal::atMost(GOAL_RATIO));
    return met ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv)
{
    int keys = argc > 1 ? std::max(100, std::atoi(argv[1])) : 500;
    const char* option = argc > 2 ? argv[2] : "";
    Mode mode = std::strcmp(option, "--vexta") == 0       ? Mode::Vexta
                : std::strcmp(option, "--console") == 0   ? Mode::Console
                : std::strcmp(option, "--main-loop") == 0 ? Mode::MainLoop
                                                          : Mode::Demo;
    bool real = mode == Mode::Vexta || mode == Mode::Console;
    std::string program = real ? siblingProgram(argc, argv, 3, "vexta") : demoProgram(argc, argv, 3);
    if (mode == Mode::Console) return consoleEcho(keys, program);
    Subject subject = subjectFor(mode, program);

    PtyChild child(subject.command, "xterm-256color");
    PtyChild raw({"/bin/sh", "-c", "stty raw -echo; exec cat"}, "xterm-256color");
    if (mode == Mode::Vexta) {
        if (!child.readPast("Selection", 100ms, 20s)) {
            std::fprintf(stderr, "vexta showed no main screen\n");
            return 1;
        }
        child.type(F10);
    }
    child.readUntilQuiet(500ms);
    raw.readUntilQuiet(200ms);

    Latencies ours, floor;
    for (int i = 0; i < keys; ++i) {
        std::string key = subject.key(i);
        if (!timeKey(child, key, subject.quiet, subject.shows ? subject.shows(i) : nullptr, ours) ||
            !timeKey(raw, key, 30ms, nullptr, floor)) {
            std::fprintf(stderr, "key %d: no update\n", i);
            return 1;
        }
    }
    const char* name = mode == Mode::Vexta      ? "vexta, menu bar"
                       : mode == Mode::MainLoop ? "demo, main loop"
                                                : "demo, key wait";
    std::printf("keystroke to screen, %d keys each:\n", keys);
    report(name, ours);
    report("raw-mode cat, same pty path", floor);
    std::string figure = std::string("keystroke to screen p99 (us), ") + name;
    bool met = printRow(figure, ours.at(0.99), "raw-mode cat", floor.at(0.99), Goal::atMost(GOAL_RATIO));
    return met ? 0 : 2;
}
