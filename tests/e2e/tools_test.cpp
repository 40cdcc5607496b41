// The real binary in tmux on a drive of its own: the Tools menu's Erase Subdirectory branch,
// File Strip and Memory Check, with the tree around them and the drive's figures checked from
// outside.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/expectedscreens.h"
#include "e2e/programcopy.h"
#include "support/dostree.h"
#include "support/privatemount.h"
#include "support/scopedenv.h"
#include "support/tmux.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::ProgramCopy;
using test::Tmux;

// Upper limit for the wait on the first screen; each later wait in the tests gets STEP_SPAN.
constexpr auto STARTUP_SPAN = 30s;
constexpr auto STEP_SPAN = 15s;

// Widens byte by byte, so it holds only for 7-bit text: a signed char above 0x7F would become a
// huge code point.
std::u32string ascii(std::string_view text) { return std::u32string(text.begin(), text.end()); }

// Gives one byte for each cell, '?' for a non-ASCII one, so that a column offset into the result
// still matches the screen.
std::string narrow(const std::u32string& text)
{
    std::string out;
    for (char32_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

// Every entry below a directory with its mode and its content or link target.
std::map<std::string, std::string> snapshot(const fs::path& top)
{
    std::map<std::string, std::string> entries;
    // The iterator does not descend into symlinked directories by default, so a link counts as one
    // entry and its target's files are not listed under it.
    for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator(); ++it) {
        // lstat describes the link itself; stat would give the mode of its target.
        struct stat st {};
        ::lstat(it->path().c_str(), &st);
        // The mode carries type and permission bits, so a changed permission alone makes two
        // snapshots differ: a regular file of mode 0644 begins with 33188.
        std::string what = std::to_string(st.st_mode);
        if (S_ISLNK(st.st_mode))
            what.append(" -> ").append(fs::read_symlink(it->path()).string());
        else if (S_ISREG(st.st_mode))
            what.append(" ").append(test::contentOf(it->path()));
        entries[it->path().lexically_relative(top).string()] = what;
    }
    return entries;
}

class ToolsInTmux : public testing::Test {
protected:
    void SetUp() override
    {
        // A skip returns before copy_ is made, and gtest then leaves out the test body, so copy()
        // does not dereference null.
        if (!test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
        copy_ = std::make_unique<ProgramCopy>();
    }
    const ProgramCopy& copy() const { return *copy_; }

    // The program on the main screen, then in the Tools menu through its pull-down.
    std::unique_ptr<Tmux> startInToolsMenu() const
    {
        auto tmux = std::make_unique<Tmux>(std::vector<std::string>{copy().program().string()}, copy().environment(),
                                           copy().work());
        // gtest's ASSERT macros return without a value and cannot be used in a function that
        // returns one; a failure here is recorded and the steps go on.
        EXPECT_TRUE(test::settlesOn(*tmux, test::MAIN_SCREEN, STARTUP_SPAN)) << "(not the main screen)";
        tmux->tmux("send-keys M-t");
        // Waiting for the pull-down's title keeps Enter from being sent before it is open. The
        // menu itself then has its title in another place, row 1.
        EXPECT_TRUE(shows(*tmux, 2, 54, " Tools Menu "));
        tmux->tmux("send-keys Enter");
        EXPECT_TRUE(shows(*tmux, 1, 34, " Tools Menu "));
        return tmux;
    }
    static bool shows(const Tmux& tmux, int row, int column, std::string_view text)
    {
        return tmux.eventually([&] { return tmux.rowText(row, column, static_cast<int>(text.size())) == ascii(text); },
                               STEP_SPAN);
    }
    void write(const std::string& path, const std::string& content) const
    {
        fs::create_directories((copy().drive() / path).parent_path());
        std::ofstream(copy().drive() / path, std::ios::binary) << content;
    }

    // Made in SetUp so that MemoryCheckInTmux can set TMPDIR first.
    std::unique_ptr<ProgramCopy> copy_;
};

TEST_F(ToolsInTmux, EraseRemovesTheBranchAndNothingElse)
{
    // Each file holds its own path, so mixed-up contents would show. BRANCH2 shares the branch's
    // prefix, and OUTSIDE is where the links lead.
    for (const char* file : {"WORK/BRANCH/TOP.TXT", "WORK/BRANCH/.hidden", "WORK/BRANCH/ONE/TWO/THREE/DEEP.TXT",
                             "WORK/BRANCH/ONE/.config/settings", "WORK/BRANCH/LOCKED.TXT", "WORK/KEEP.TXT",
                             "WORK/BRANCH2/TOP.TXT", "OUTSIDE/DIR/THEIRS.TXT", "OUTSIDE/FILE.TXT"})
        write(file, file);
    // One read-only file must go with the branch; the other is reached through a link and must
    // keep its mode as well as its content.
    fs::permissions(copy().drive() / "WORK/BRANCH/LOCKED.TXT", fs::perms::owner_read);
    fs::permissions(copy().drive() / "OUTSIDE/FILE.TXT", fs::perms::owner_read);
    // A relative target resolves from the link's own directory, WORK/BRANCH, and so leads to
    // OUTSIDE/DIR on the drive.
    fs::create_directory_symlink("../../OUTSIDE/DIR", copy().drive() / "WORK/BRANCH/DIRLINK");
    fs::create_symlink(copy().drive() / "OUTSIDE/FILE.TXT", copy().drive() / "WORK/BRANCH/ONE/FILELINK");
    fs::create_directory_symlink(copy().drive() / "OUTSIDE", copy().drive() / "WORK/BRANCH/ONE/TWO/UP");
    auto before = snapshot(copy().drive());
    // What is left is the expected result. The slash in the prefix keeps WORK/BRANCH2 in it.
    std::erase_if(before,
                  [](const auto& e) { return e.first == "WORK/BRANCH" || e.first.rfind("WORK/BRANCH/", 0) == 0; });

    auto tmux = startInToolsMenu();
    tmux->tmux("send-keys e");
    ASSERT_TRUE(shows(*tmux, 16, 9, "Erase Subdirectory branch"));
    tmux->tmux("send-keys -l BRANCH");
    tmux->tmux("send-keys Enter");
    ASSERT_TRUE(shows(*tmux, 14, 8, " Are You Sure (Y/N)"));
    tmux->tmux("send-keys y");
    ASSERT_TRUE(tmux->eventually([&] { return !fs::exists(fs::symlink_status(copy().drive() / "WORK/BRANCH")); },
                                 STEP_SPAN))
        << "the branch is still there";
    // The branch can vanish before the command is finished; the menu's prompt shows that the
    // program is back, and only then is the drive compared.
    ASSERT_TRUE(shows(*tmux, 24, 18, "    Press Hi-Lited Key to make Selection   "));
    EXPECT_EQ(snapshot(copy().drive()), before);
}

TEST_F(ToolsInTmux, FileStripWritesTheCopyNextToTheSource)
{
    // The length is 4 + 2 + 1 + 6 + 1 + 1 = 15 bytes. Clearing bit 7 turns 8D 8A into CR LF and C1
    // into 'A'; the tab and the tilde each become a space.
    write("WORK/DOCS/LETTER.TXT", std::string("Dear\x8D\x8A\tfriend~\xC1", 15));
    auto tmux = startInToolsMenu();
    tmux->tmux("send-keys s");
    ASSERT_TRUE(shows(*tmux, 16, 9, "Strip"));
    tmux->tmux("send-keys -l 'DOCS\\LETTER.TXT'");
    tmux->tmux("send-keys Enter");
    ASSERT_TRUE(shows(*tmux, 24, 18, "    Press Hi-Lited Key to make Selection   "));
    ASSERT_TRUE(tmux->eventually([&] { return fs::exists(copy().work() / "DOCS/LETTER.STP"); }, STEP_SPAN));
    EXPECT_EQ(test::contentOf(copy().work() / "DOCS/LETTER.STP"), "Dear\r\n friend A");
}

// Kept as digit strings, so that df's output and the screen are compared without converting
// either.
struct DiskFigures {
    std::string size, available;
    bool operator==(const DiskFigures&) const = default;
};

DiskFigures dfFigures(const fs::path& drive)
{
    // -B1 asks for bytes, and tail drops the heading. If the command prints nothing, both figures
    // stay empty.
    std::istringstream out(test::commandOutput("df -B1 --output=size,avail '" + drive.string() + "' | tail -1"));
    DiskFigures figures;
    out >> figures.size >> figures.available;
    return figures;
}

std::string figureAt(const Tmux& tmux, int row)
{
    // The 24-cell label starts at column 10 and ends at 33, so the figure starts at 35, after a
    // gap. It is cut at its first space.
    std::string cells = narrow(tmux.rowText(row, 35, 42));
    return cells.substr(0, cells.find(' '));
}

// The drive of this run is a tmpfs of its own, seen by the program and by df alone, so that
// its figures hold still while they are compared.
class MemoryCheckInTmux : public ToolsInTmux {
protected:
    void SetUp() override
    {
        if (!drive_.ok()) GTEST_SKIP() << "no private mount here";
        // TMPDIR must point at the mount before the base SetUp makes the program copy.
        tmpdir_.emplace("TMPDIR", drive_.path().string());
        ToolsInTmux::SetUp();
    }

    test::PrivateMount drive_{"size=512m"};
    std::optional<test::ScopedEnv> tmpdir_;
};

TEST_F(MemoryCheckInTmux, ShowsTheDrivesFiguresAsDfGivesThem)
{
    auto tmux = startInToolsMenu();
    tmux->tmux("send-keys m");
    ASSERT_TRUE(shows(*tmux, 13, 10, "Disk bytes Capacity    ="));
    ASSERT_TRUE(shows(*tmux, 15, 10, "Conventional Available ="));
    DiskFigures df = dfFigures(copy().drive());
    // 512 MiB is 536870912 bytes; this shows that df measured the private mount and not another
    // disk.
    EXPECT_EQ(df.size, std::to_string(512ull << 20));
    // The outer parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ((DiskFigures{figureAt(*tmux, 13), figureAt(*tmux, 14)}), df);
    EXPECT_EQ(narrow(tmux->rowText(14, 10, 24)), "Disk bytes Available   =");
    EXPECT_EQ(narrow(tmux->rowText(16, 10, 24)), std::string(24, ' ')) << "no EMS driver on the host";
}

}  // namespace
}  // namespace vexta
