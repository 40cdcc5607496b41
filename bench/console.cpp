// Console throughput and launch overhead: cat of 64 MB of each corpus (plain ASCII, mixed UTF-8,
// dense colour changes) run as a command in the console, against tmux running the same cat and
// against a raw read of the pseudo-terminal that draws nothing (bench/rawread.c, given by
// VEXTA_RAWREAD); and a command through the interpreter against sh -c true.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../tests/support/corpora.h"
#include "platform/command/interpreter.h"
#include "platform/host/programs/environment.h"
#include "platform/host/realhost.h"
#include "platform/pc.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr size_t FILE_BYTES = 64u << 20;
// A server of this run's own: runs side by side must not end each other's server or signal each
// other's waits. Each repetition has a new one: the last one's server may still be on its way
// out, and a client that reaches it only hears that it exited.
std::string tmuxSocket(int repetition)
{
    return "vexta-bench-" + std::to_string(::getpid()) + "-" + std::to_string(repetition);
}

const char* const CORPUS_NAMES[] = {"plain", "mixed", "sgr"};

// 64 MB of each corpus, made once per run; or once for many runs in the directory that
// VEXTA_BENCH_CORPORA names, which keeps them.
const fs::path& textFile(int corpus)
{
    static fs::path paths[3];
    fs::path& path = paths[corpus];
    if (path.empty()) {
        const char* kept = std::getenv("VEXTA_BENCH_CORPORA");
        path = kept ? fs::path(kept) / ("vexta-bench-" + std::string(CORPUS_NAMES[corpus]) + ".txt")
                    : fs::temp_directory_path() /
                          ("vexta-bench-" + std::to_string(::getpid()) + "-" + CORPUS_NAMES[corpus] + ".txt");
        if (!kept || !fs::exists(path))
            std::ofstream(path, std::ios::binary)
                << vexta::test::corpus(static_cast<vexta::test::Corpus>(corpus), FILE_BYTES);
        static bool removing = false;
        if (!removing && !kept) {
            removing = true;
            std::atexit([] {
                for (const fs::path& made : paths)
                    if (!made.empty()) fs::remove(made);
            });
        }
    }
    return path;
}

int shell(const std::string& command) { return std::system(command.c_str()); }

void BM_ConsoleCat64MB(benchmark::State& state)
{
    const fs::path& file = textFile(static_cast<int>(state.range(0)));
    vexta::RealHost host;
    vexta::Pc pc(host);
    for (auto _ : state) {
        int status = pc.console.run(pc, {{"/bin/cat", file.string()}, "/", vexta::consoleEnvironment()});
        if (status != 0) state.SkipWithError("cat failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(file)));
}
BENCHMARK(BM_ConsoleCat64MB)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_TmuxCat64MB(benchmark::State& state)
{
    const fs::path& file = textFile(static_cast<int>(state.range(0)));
    static int repetitions = 0;
    std::string socket = tmuxSocket(repetitions++);
    std::string tmux = "tmux -L " + socket + " -f /dev/null ";
    if (shell(tmux + "new-session -d -x 80 -y 25 -s idle 'sleep 3600'") != 0) {
        state.SkipWithError("tmux is not there");
        return;
    }
    for (auto _ : state) {
        shell(tmux + "new-window -d 'cat " + file.string() + "; tmux -L " + socket + " wait-for -S done'");
        shell(tmux + "wait-for done");
    }
    shell(tmux + "kill-server");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(file)));
}
BENCHMARK(BM_TmuxCat64MB)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_RawPtyRead64MB(benchmark::State& state)
{
    const fs::path& file = textFile(static_cast<int>(state.range(0)));
    const char* rawread = std::getenv("VEXTA_RAWREAD");
    if (!rawread) {
        state.SkipWithError("VEXTA_RAWREAD names no raw reader");
        return;
    }
    for (auto _ : state)
        if (shell(std::string(rawread) + " " + file.string() + " >/dev/null") != 0)
            state.SkipWithError("rawread failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(file)));
}
BENCHMARK(BM_RawPtyRead64MB)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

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
