// Walks every directory of a tree with find-first and find-next, one search record per level as
// the directory walker keeps them, listing the files that match a pattern in each; and times the
// same listing by bfs, and by GNU find beside it, on the same tree.
//
//   bench_findwalk make ROOT [FILES [PER_DIRECTORY]]   a tree of FILES files (200000), about
//                                                    PER_DIRECTORY (180) in each directory
//   bench_findwalk run ROOT PATTERN [RUNS [NAME]]      walks it against bfs and find (best of 5);
//                                                    the row names the tree NAME
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bestof.h"
#include "platform/dos/find.h"
#include "platform/host/realhost.h"
#include "platform/pc.h"
#include "platform/strings/joined.h"
#include "rows.h"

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

// Directories as a complete tree of ten children each, filled level by level (1111 of them make
// three full levels below the root), the files spread evenly over all of them.
constexpr long FILES_PER_DIRECTORY = 180;
constexpr std::array<const char*, 6> LEVEL_NAMES = {"dir", "Sub", "leaf", "deep", "deeper", "deepest"};

int makeTree(const fs::path& root, long files, long perDirectory)
{
    size_t count = static_cast<size_t>(std::max(1L, files / std::max(1L, perDirectory)));
    std::vector<fs::path> directories{root};
    std::vector<size_t> depth{0};
    for (size_t i = 1; i < count; ++i) {
        size_t parent = (i - 1) / 10;
        size_t level = std::min(depth[parent], LEVEL_NAMES.size() - 1);
        directories.push_back(directories[parent] / (LEVEL_NAMES[level] + std::to_string((i - 1) % 10)));
        depth.push_back(depth[parent] + 1);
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

int run(const fs::path& root, const std::string& pattern, int runs, const std::string& name)
{
    ::setenv("VEXTA_DRIVE_C", root.c_str(), 1);
    RealHost host;
    Pc pc(host);
    double bestWalk = 1e9;
    long matches{0};
    for (int i = 0; i < runs; ++i) {
        Walk walk{pc.dos, pattern};
        auto start = Clock::now();
        walk.visit("C:", 0);
        bestWalk = std::min(bestWalk, seconds(Clock::now() - start));
        matches = walk.matches;
    }
    // The peers list the same files with what a find record holds of them.
    std::string quoted = joined({"'", root.string(), "'"});
    std::string test = joined({" ! -type d -iname '", pattern, "' -printf '%p %M %s %T@\\n' > /dev/null"});
    std::optional<double> bfs;
    if (std::system("command -v bfs > /dev/null") == 0) bfs = bestCommand("bfs " + quoted + test, runs);
    double gnu = bestCommand("find " + quoted + test, runs);
    std::printf("pattern %s: %ld matches; find-first/find-next walk %.3f s, bfs %.3f s, find %.3f s (best of %d)\n",
                pattern.c_str(), matches, bestWalk, bfs.value_or(0), gnu, runs);
    char beside[64];
    std::snprintf(beside, sizeof beside, "find %.4g", gnu);
    bench::printRow(joined({"find-first/find-next walk, ", pattern, ", ", name, " (s)"}), bestWalk, "bfs", bfs,
                    bench::Goal::atMost(1.0), beside);
    return 0;
}
}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 2 && args[0] == "make")
        return makeTree(args[1], args.size() > 2 ? std::atol(args[2].c_str()) : 200000,
                        args.size() > 3 ? std::atol(args[3].c_str()) : FILES_PER_DIRECTORY);
    if (args.size() >= 3 && args.size() <= 5 && args[0] == "run")
        return run(args[1], args[2], args.size() >= 4 ? std::max(1, std::atoi(args[3].c_str())) : RUNS,
                   args.size() == 5 ? args[4] : args[1]);
    std::fprintf(stderr, "usage: bench_findwalk make ROOT [FILES [PER_DIRECTORY]] | run ROOT PATTERN [RUNS [NAME]]\n");
    return 2;
}
