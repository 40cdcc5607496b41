// The console over one file of a corpus, in a process of its own so that its peak memory is its
// own: `make CORPUS MB FILE` writes MB of the corpus (0 plain ASCII, 1 mixed UTF-8, 2 dense SGR),
// `run FILE` runs cat of it in the console and prints its MB/s and seconds on standard error
// (the console copies the output to standard output, which is no terminal here).
// bench/consolegrowth.sh drives it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "../tests/support/corpora.h"
#include "platform/host/programs/environment.h"
#include "platform/host/realhost.h"
#include "platform/pc.h"

namespace {

int make(int corpus, size_t megabytes, const char* path)
{
    std::ofstream(path, std::ios::binary)
        << vexta::test::corpus(static_cast<vexta::test::Corpus>(corpus), megabytes << 20);
    return 0;
}

int run(const char* path)
{
    vexta::RealHost host;
    vexta::Pc pc(host);
    auto start = std::chrono::steady_clock::now();
    int status = pc.console.run(pc, {{"/bin/cat", path}, "/", vexta::consoleEnvironment()});
    std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    if (status != 0) return 1;
    double megabytes = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    std::fprintf(stderr, "%.1f %.4f\n", megabytes / seconds.count(), seconds.count());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string_view what = argc > 1 ? argv[1] : "";
    if (what == "make" && argc == 5) return make(std::atoi(argv[2]), std::strtoul(argv[3], nullptr, 10), argv[4]);
    if (what == "run" && argc == 3) return run(argv[2]);
    std::fprintf(stderr, "usage: bench_consolegrowth make CORPUS MB FILE | run FILE\n");
    return 2;
}
