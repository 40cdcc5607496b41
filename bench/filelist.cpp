// File Find and File Today run by the real list engine over a tree, the page prompts answered
// by a script, against bfs (and GNU find beside it) doing the same listing on the same tree:
// the same names (no directories; File Find by name, File Today by today's date) and the same
// metadata for every line (the path and the mode that the attribute letters come from). Warm
// cache, best of RUNS; each run of the engine starts from a fresh drive.
//
//   bench_filelist ROOT [options]
//     --pattern P     File Find's pattern (*.TXT)
//     --runs N        best of N (5)
//     --only find|today
//     --name TEXT     how the rows name the tree (ROOT)
//     --no-peers      the engine alone: seconds, time per line listed and peak memory
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bestof.h"
#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "platform/strings/joined.h"
#include "rows.h"
#include "scriptedhost.h"
#include "settings/settingsblock.h"
#include "shell.h"
#include "startup/startup.h"
#include "tools/filelist.h"
#include "tools/toolsmenu.h"

namespace {

using namespace vexta;
using Clock = std::chrono::steady_clock;
using bench::seconds;
namespace fs = std::filesystem;

constexpr int END_ROW = 24;
constexpr int END_COLUMN = 33;
constexpr double GOAL = 1.0;  // at most bfs's time

// The keyboard types the pattern, then answers every page prompt with Space and the end of the
// list with Esc.
class ListHost : public bench::ScriptedHost {
public:
    ListHost(fs::path root, std::string_view typed) : ScriptedHost(std::move(root))
    {
        for (char c : typed) script_.push_back(typedCharacter(static_cast<uint8_t>(c)));
        if (!typed.empty()) script_.push_back(namedKey(scan::ENTER));
    }

private:
    void scriptUsedUp(Pc& pc) override
    {
        pc.keyboard.type(namedKey(pc.video.character(END_ROW, END_COLUMN) == 'E' ? scan::ESC : scan::SPACE));
    }
};

struct ListRun {
    double seconds = 1e9;
    long lines = 0;
};

ListRun bestList(const fs::path& root, FileListMode mode, std::string_view typed, int runs)
{
    ListRun best;
    for (int i = 0; i < runs; ++i) {
        ListHost host(root, typed);
        Pc pc(host);
        SettingsBlock settings = shippedSettings();
        Shell shell(pc, settings);
        installHooks(shell);
        auto start = Clock::now();
        packTodayDate(shell);
        runFileList(shell, mode);
        best.seconds = std::min(best.seconds, seconds(Clock::now() - start));
        best.lines = static_cast<long>(shell.tools.list.listCount) - 1;
    }
    return best;
}

std::string dayText(int daysAhead)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_mday += daysAhead;
    local.tm_hour = 12;
    std::mktime(&local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

struct Peer {
    double seconds = 1e9;
    long lines = 0;
};

// The best time of the command with its output thrown away, and how many lines it prints.
Peer bestPeer(const std::string& command, int runs)
{
    Peer peer;
    for (int i = 0; i < runs; ++i) {
        auto start = Clock::now();
        if (std::system((command + " > /dev/null").c_str()) != 0) std::exit(1);
        peer.seconds = std::min(peer.seconds, seconds(Clock::now() - start));
    }
    if (FILE* counted = ::popen((command + " | wc -l").c_str(), "r")) {
        if (std::fscanf(counted, "%ld", &peer.lines) != 1) peer.lines = -1;
        ::pclose(counted);
    }
    return peer;
}

bool installed(const char* program)
{
    return std::system(joined({"command -v ", program, " > /dev/null"}).c_str()) == 0;
}

struct Options {
    fs::path root;
    std::string pattern = "*.TXT";
    int runs = bench::RUNS;
    std::string only;
    std::string name;
    bool peers = true;
};

// The peers' test for the same entries: files (anything but a directory) by name, or with
// today's date.
std::string peerTest(const Options& options, FileListMode mode)
{
    if (mode == FileListMode::FileFind) return joined({"! -type d -iname '", options.pattern, "'"});
    return joined({"! -type d -newermt ", dayText(0), " ! -newermt ", dayText(1)});
}

long peakKilobytes()
{
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void measure(const Options& options, FileListMode mode)
{
    bool find = mode == FileListMode::FileFind;
    ListRun ours = bestList(options.root, mode, find ? options.pattern : "", options.runs);
    std::string what = find ? joined({"File Find ", options.pattern}) : std::string("File Today");
    if (!options.peers) {
        std::printf("%-16s %-24s %9ld lines %9.3f s %9.3f us/line %8.1f MB peak\n", what.c_str(), options.name.c_str(),
                    ours.lines, ours.seconds, 1e6 * ours.seconds / static_cast<double>(std::max(1L, ours.lines)),
                    static_cast<double>(peakKilobytes()) / 1024);
        return;
    }
    std::string quoted = joined({"'", options.root.string(), "'"});
    std::string test = peerTest(options, mode);
    std::optional<Peer> bfs, gnu;
    if (installed("bfs")) bfs = bestPeer(joined({"bfs ", quoted, " ", test, " -printf '%p %M\\n'"}), options.runs);
    gnu = bestPeer(joined({"find ", quoted, " ", test, " -printf '%p %M\\n'"}), options.runs);
    std::printf("%s over %s: vexta %.3f s (%ld lines), bfs %s, find %.3f s (%ld lines)\n", what.c_str(),
                options.name.c_str(), ours.seconds, ours.lines,
                bfs ? joined({std::to_string(bfs->seconds), " s (", std::to_string(bfs->lines), " lines)"}).c_str()
                    : "missing",
                gnu->seconds, gnu->lines);
    char beside[64];
    std::snprintf(beside, sizeof beside, "find %.4g", gnu->seconds);
    bench::printRow(joined({what, ", ", options.name, " (s)"}), ours.seconds, "bfs",
                    bfs ? std::optional<double>(bfs->seconds) : std::nullopt, bench::Goal::atMost(GOAL), beside);
}

std::optional<Options> parse(int argc, char** argv)
{
    if (argc < 2) return std::nullopt;
    Options options;
    options.root = argv[1];
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        bool valued = arg == "--pattern" || arg == "--runs" || arg == "--only" || arg == "--name";
        if (valued && i + 1 >= argc) return std::nullopt;
        if (arg == "--pattern")
            options.pattern = argv[++i];
        else if (arg == "--runs")
            options.runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--only")
            options.only = argv[++i];
        else if (arg == "--name")
            options.name = argv[++i];
        else if (arg == "--no-peers")
            options.peers = false;
        else
            return std::nullopt;
    }
    if (options.name.empty()) options.name = options.root.string();
    if (!options.only.empty() && options.only != "find" && options.only != "today") return std::nullopt;
    return options;
}

}  // namespace

int main(int argc, char** argv)
{
    std::optional<Options> options = parse(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: bench_filelist ROOT [--pattern P] [--runs N] [--only find|today] [--name TEXT] "
                     "[--no-peers]\n");
        return 2;
    }
    if (options->only != "today") measure(*options, FileListMode::FileFind);
    if (options->only != "find") measure(*options, FileListMode::FileToday);
    return 0;
}
