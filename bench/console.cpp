// Console throughput and launch overhead: cat of 64 MB run as a command in the console against
// tmux running the same cat, and a command through the interpreter against sh -c true.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/command/interpreter.h"
#include "platform/host/programs/environment.h"
#include "platform/host/realhost.h"
#include "platform/pc.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr size_t FILE_BYTES = 64u << 20;
// A server of this run's own: runs side by side must not end each other's server or signal each
// other's waits.
std::string tmuxSocket() { return "vexta-bench-" + std::to_string(::getpid()); }

// 64 MB of text in lines of 79 characters, made once per run.
const fs::path& textFile()
{
    static const fs::path path = [] {
        fs::path file = fs::temp_directory_path() / ("vexta-bench-" + std::to_string(::getpid()) + ".txt");
        std::ofstream out(file, std::ios::binary);
        std::string line;
        for (int i = 0; i < 79; ++i) line.push_back(static_cast<char>('!' + (i * 7) % 94));
        line.push_back('\n');
        for (size_t written = 0; written < FILE_BYTES; written += line.size()) out << line;
        std::atexit([] {
            fs::remove(fs::temp_directory_path() / ("vexta-bench-" + std::to_string(::getpid()) + ".txt"));
        });
        return file;
    }();
    return path;
}

int shell(const std::string& command) { return std::system(command.c_str()); }

void BM_ConsoleCat64MB(benchmark::State& state)
{
    const fs::path& file = textFile();
    vexta::RealHost host;
    vexta::Pc pc(host);
    for (auto _ : state) {
        int status = pc.console.run(pc, {{"/bin/cat", file.string()}, "/", vexta::consoleEnvironment()});
        if (status != 0) state.SkipWithError("cat failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(file)));
}
BENCHMARK(BM_ConsoleCat64MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_TmuxCat64MB(benchmark::State& state)
{
    const fs::path& file = textFile();
    std::string tmux = "tmux -L " + tmuxSocket() + " -f /dev/null ";
    if (shell(tmux + "new-session -d -x 80 -y 25 -s idle 'sleep 3600'") != 0) {
        state.SkipWithError("tmux is not there");
        return;
    }
    for (auto _ : state) {
        shell(tmux + "new-window -d 'cat " + file.string() + "; tmux -L " + tmuxSocket() + " wait-for -S done'");
        shell(tmux + "wait-for done");
    }
    shell(tmux + "kill-server");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(file)));
}
BENCHMARK(BM_TmuxCat64MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_CommandThroughInterpreter(benchmark::State& state)
{
    vexta::RealHost host;
    vexta::Pc pc(host);
    for (auto _ : state) pc.interpreter.runLine("true");
}
BENCHMARK(BM_CommandThroughInterpreter)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ShCTrueDirectly(benchmark::State& state)
{
    char sh[] = "/bin/sh", c[] = "-c", t[] = "true";
    char* argv[] = {sh, c, t, nullptr};
    for (auto _ : state) {
        pid_t pid;
        posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ);
        int status;
        waitpid(pid, &status, 0);
    }
}
BENCHMARK(BM_ShCTrueDirectly)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
