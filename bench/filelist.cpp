// File Find and File Today run by the real list engine over a tree, the page prompts answered
// by a script, against `find` doing the same listing on the same tree (warm cache, best of 5).
//
//   bench_filelist ROOT [PATTERN]   File Find of PATTERN (*.TXT) and File Today below ROOT
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <string>

#include "bestof.h"
#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "platform/strings/joined.h"
#include "scriptedhost.h"
#include "settings/settingsblock.h"
#include "shell.h"
#include "startup/startup.h"
#include "tools/filelist.h"
#include "tools/toolsmenu.h"

namespace {

using namespace vexta;
using Clock = std::chrono::steady_clock;
using bench::bestCommand;
using bench::RUNS;
using bench::seconds;
namespace fs = std::filesystem;

constexpr int END_ROW = 24;
constexpr int END_COLUMN = 33;

// The keyboard types the pattern, then answers every page prompt with Space and the end of the
// list with Esc.
class ListHost : public bench::ScriptedHost {
public:
    ListHost(fs::path root, std::string_view typed) : ScriptedHost(std::move(root))
    {
        for (char c : typed) script_.push_back(typedCharacter(static_cast<uint8_t>(c)));
        if (!typed.empty()) script_.push_back(namedKey(scan::ENTER));
    }
    long pages() const { return pages_; }

private:
    void scriptUsedUp(Pc& pc) override
    {
        if (pc.video.character(END_ROW, END_COLUMN) == 'E') {
            pc.keyboard.type(namedKey(scan::ESC));
            return;
        }
        ++pages_;
        pc.keyboard.type(namedKey(scan::SPACE));
    }
    long pages_ = 0;
};

struct ListRun {
    double seconds;
    long pages;
};

ListRun bestList(const fs::path& root, FileListMode mode, std::string_view typed)
{
    ListRun best{1e9, 0};
    for (int i = 0; i < RUNS; ++i) {
        ListHost host(root, typed);
        Pc pc(host);
        SettingsBlock settings = shippedSettings();
        Shell shell(pc, settings);
        installHooks(shell);
        auto start = Clock::now();
        packTodayDate(shell);
        runFileList(shell, mode);
        best = {std::min(best.seconds, seconds(Clock::now() - start)), host.pages()};
    }
    return best;
}

std::string today()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

void report(const char* what, const ListRun& list, double find)
{
    std::printf("%-10s list engine %8.3f s (%ld pages)   find %8.3f s   ratio %5.2f (goal at most 1.00)\n", what,
                list.seconds, list.pages, find, list.seconds / find);
}

int run(const fs::path& root, const std::string& pattern)
{
    std::string quoted = joined({"'", root.string(), "'"});
    ListRun found = bestList(root, FileListMode::FileFind, pattern);
    double findFind = bestCommand("find " + quoted + " -iname '" + pattern + "' -printf '%p %M\\n' > /dev/null");
    ListRun todays = bestList(root, FileListMode::FileToday, "");
    double findToday = bestCommand("find " + quoted + " -newermt " + today() + " -printf '%p\\n' > /dev/null");
    std::printf("%s, best of %d, warm cache\n", root.c_str(), RUNS);
    report("File Find", found, findFind);
    report("File Today", todays, findToday);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: bench_filelist ROOT [PATTERN]\n");
        return 2;
    }
    return run(argv[1], argc == 3 ? argv[2] : "*.TXT");
}
