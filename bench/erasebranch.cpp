// Erase Subdirectory branch run by the real tool over a fresh tree, against `rm -rf` of the
// same tree (best of 3, each on a fresh copy).
//
//   bench_erasebranch [DIRECTORIES [FILES_PER_DIRECTORY]]   a branch of 3 levels, 200 x 50 by default
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "scriptedhost.h"
#include "settings/settingsblock.h"
#include "shell.h"
#include "startup/startup.h"
#include "tools/erasebranch.h"

namespace {

using namespace vexta;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int RUNS = 3;
constexpr const char* BRANCH = "BRANCH";

// The keyboard types the branch and answers Y.
class EraseHost : public bench::FiniteScriptHost {
public:
    explicit EraseHost(fs::path root) : FiniteScriptHost(std::move(root))
    {
        for (char c : std::string_view(BRANCH)) script_.push_back(typedCharacter(static_cast<uint8_t>(c)));
        script_.push_back(namedKey(scan::ENTER));
        script_.push_back(typedCharacter('y'));
    }
};

double seconds(Clock::duration span) { return std::chrono::duration<double>(span).count(); }

// DIRECTORIES directories spread over three levels, each with its files, one of them hidden.
void makeTree(const fs::path& branch, int directories, int files)
{
    for (int d = 0; d < directories; ++d) {
        fs::path directory =
            branch / ("L1-" + std::to_string(d % 10)) / ("L2-" + std::to_string(d % 7)) / ("L3-" + std::to_string(d));
        fs::create_directories(directory);
        for (int f = 0; f < files; ++f)
            std::ofstream(directory / (f == 0 ? ".hidden" : "FILE" + std::to_string(f) + ".TXT")) << "text\n";
    }
}

fs::path freshRoot()
{
    std::string pattern = (fs::temp_directory_path() / "vexta-bench-erase-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::exit(1);
    return pattern;
}

}  // namespace

int main(int argc, char** argv)
{
    int directories = argc > 1 ? std::atoi(argv[1]) : 200;
    int files = argc > 2 ? std::atoi(argv[2]) : 50;
    double tool = 1e9, rm = 1e9;
    for (int i = 0; i < RUNS; ++i) {
        fs::path root = freshRoot();
        makeTree(root / BRANCH, directories, files);
        {
            EraseHost host(root);
            Pc pc(host);
            SettingsBlock settings = shippedSettings();
            Shell shell(pc, settings);
            installHooks(shell);
            auto start = Clock::now();
            runEraseBranch(shell);
            tool = std::min(tool, seconds(Clock::now() - start));
        }
        bool gone = !fs::exists(root / BRANCH);
        makeTree(root / "COPY", directories, files);
        auto start = Clock::now();
        if (std::system(("rm -rf '" + (root / "COPY").string() + "'").c_str()) != 0) return 1;
        rm = std::min(rm, seconds(Clock::now() - start));
        fs::remove_all(root);
        if (!gone) {
            std::fprintf(stderr, "the branch is still there\n");
            return 1;
        }
    }
    std::printf("%d directories x %d files, best of %d: erase %.3f s   rm -rf %.3f s   ratio %.1f\n", directories,
                files, RUNS, tool, rm, tool / rm);
    return 0;
}
