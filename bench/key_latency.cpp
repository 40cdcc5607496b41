// Keystroke to screen: the demo program on a pseudo-terminal; each key is written to the
// terminal and timed until the last byte of the screen update it causes has arrived.
// Usage: bench_key_latency [keys] [--main-loop] [demo]
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ptychild.h"

int main(int argc, char** argv)
{
    using namespace vexta::bench;
    using namespace std::chrono_literals;
    int keys = argc > 1 ? std::max(100, std::atoi(argv[1])) : 500;
    bool mainLoop = argc > 2 && std::strcmp(argv[2], "--main-loop") == 0;
    std::vector<std::string> command{demoProgram(argc, argv, 3)};
    if (mainLoop) command.push_back("--main-loop");
    PtyChild child(command, "xterm-256color");
    child.readUntilQuiet(500ms);  // the first frame

    // Updates come only from keys here; with the main loop's activity mark, a quiet span shorter
    // than its 200 units still separates a key's update from the mark's.
    const auto quiet = mainLoop ? 40ms : 30ms;
    std::vector<double> micros;
    size_t bytes = 0;
    for (int i = 0; i < keys; ++i) {
        child.readUntilQuiet(5ms);
        std::string key(1, static_cast<char>('a' + i % 26));
        auto sent = Clock::now();
        child.type(key);
        auto burst = child.readUntilQuiet(quiet);
        if (burst.bytes.empty()) {
            std::fprintf(stderr, "key %d: no update\n", i);
            return 1;
        }
        bytes += burst.bytes.size();
        micros.push_back(std::chrono::duration<double, std::micro>(burst.last - sent).count());
    }
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) { return micros[static_cast<size_t>(q * static_cast<double>(micros.size() - 1))]; };
    std::printf("keystroke to screen, %d keys%s: p50 %.0f us, p99 %.0f us, max %.0f us (goal: p99 <= 2000 us); %.1f bytes per update\n",
                keys, mainLoop ? " (main loop)" : "", at(0.50), at(0.99), micros.back(), static_cast<double>(bytes) / keys);
    return at(0.99) <= 2000 ? 0 : 2;
}
