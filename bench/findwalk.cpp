// Walks every directory of a tree with find-first and find-next, one search record per level as
// the directory walker keeps them, listing the files that match a pattern in each; and times the
// same listing by `find -iname` on the same tree.
//
//   bench_findwalk make ROOT [FILES]   builds a tree of FILES files (200000) below ROOT
//   bench_findwalk run ROOT PATTERN    walks it against both finds (each best of 5)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bestof.h"
#include "platform/dos/find.h"
#include "platform/host/realhost.h"
#include "platform/pc.h"
#include "platform/strings/joined.h"

namespace {

using namespace vexta;
using Clock = std::chrono::steady_clock;
using bench::bestCommand;
using bench::RUNS;
using bench::seconds;
namespace fs = std::filesystem;

constexpr uint8_t DIRECTORIES = 0x10;
constexpr uint8_t WALK_MASK = 0x17;  // as the walker searches: every entry, directories required
constexpr uint8_t FILES = 0x06;
constexpr size_t WALK_LEVELS = 15;
constexpr std::array<const char*, 6> EXTENSIONS = {".txt", ".c", ".h", ".doc", "", ".bak"};

// Ten directories of ten directories of ten, files spread evenly over all of them.
int makeTree(const fs::path& root, long files)
{
    std::vector<fs::path> directories{root};
    for (int a = 0; a < 10; ++a) {
        fs::path first = root / ("dir" + std::to_string(a));
        directories.push_back(first);
        for (int b = 0; b < 10; ++b) {
            fs::path second = first / ("Sub" + std::to_string(b));
            directories.push_back(second);
            for (int c = 0; c < 10; ++c) directories.push_back(second / ("leaf" + std::to_string(c)));
        }
    }
    for (const fs::path& directory : directories) fs::create_directories(directory);
    for (long i = 0; i < files; ++i) {
        const fs::path& directory = directories[static_cast<size_t>(i) % directories.size()];
        std::string name = (i % 7 == 0 ? "README" : "file") + std::to_string(i) +
                           EXTENSIONS[static_cast<size_t>(i) % EXTENSIONS.size()];
        int fd = ::open((directory / name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd < 0) return 1;
        ::close(fd);
    }
    std::printf("%ld files in %zu directories below %s\n", files, directories.size(), root.c_str());
    return 0;
}

struct Walk {
    Dos& dos;
    const std::string& pattern;
    std::vector<std::array<uint8_t, LONG_FIND_RECORD_SIZE>> levels = decltype(levels)(WALK_LEVELS);
    std::array<uint8_t, LONG_FIND_RECORD_SIZE> files{};
    std::string listing{};
    long matches{0};

    void listFiles(const std::string& directory)
    {
        dos.setDta(files);
        for (DosResult r = dos.findFirst(directory + "\\" + pattern, FILES); r.ok(); r = dos.findNext()) {
            listing += directory;
            listing += '\\';
            listing += foundName(files);
            listing += '\n';
            ++matches;
        }
    }

    void visit(const std::string& directory, size_t depth)
    {
        listFiles(directory);
        if (depth >= levels.size()) return;  // deeper than the walker goes
        auto& record = levels[depth];
        dos.setDta(record);
        for (DosResult r = dos.findFirst(directory + "\\*.*", WALK_MASK, DIRECTORIES); r.ok();
             dos.setDta(record), r = dos.findNext()) {
            std::string_view name = foundName(record);
            if (name.front() == '.' || !(foundAttributes(record) & DIRECTORIES)) continue;
            visit(directory + "\\" + std::string(name), depth + 1);
        }
    }
};

int run(const fs::path& root, const std::string& pattern)
{
    ::setenv("VEXTA_DRIVE_C", root.c_str(), 1);
    RealHost host;
    Pc pc(host);
    double bestWalk = 1e9;
    long matches{0};
    for (int i = 0; i < RUNS; ++i) {
        Walk walk{pc.dos, pattern};
        auto start = Clock::now();
        walk.visit("C:", 0);
        bestWalk = std::min(bestWalk, seconds(Clock::now() - start));
        matches = walk.matches;
    }

    std::printf("pattern %s: %ld matches\n", pattern.c_str(), matches);
    std::printf("find-first/find-next walk            %8.3f s (best of %d)\n", bestWalk, RUNS);
    std::string quoted = joined({"'", root.string(), "'"});
    // The peer that looks up what a find record holds of every entry, and the one that looks up
    // nothing at all.
    double withMetadata = bestCommand("find " + quoted + " -printf '%p %M %s %T@\\n' > /dev/null");
    double named = bestCommand("find " + quoted + " -iname '" + pattern + "' > /dev/null");
    std::printf("find -printf '%%p %%M %%s %%T@'          %8.3f s   ratio %5.2f (goal at most 0.80 on one core)\n",
                withMetadata, bestWalk / withMetadata);
    std::printf("find -iname                          %8.3f s   ratio %5.2f (goal at most 1.00 on four cores)\n", named,
                bestWalk / named);
    return 0;
}
}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 2 && args[0] == "make")
        return makeTree(args[1], args.size() > 2 ? std::atol(args[2].c_str()) : 200000);
    if (args.size() == 3 && args[0] == "run") return run(args[1], args[2]);
    std::fprintf(stderr, "usage: bench_findwalk make ROOT [FILES] | run ROOT PATTERN\n");
    return 2;
}
