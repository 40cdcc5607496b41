// The real binary in tmux over a generated drive C:: File Find through the Tools menu lists,
// page by page, exactly the files that find finds for the same pattern, and ends with their
// count.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/expectedscreens.h"
#include "e2e/programcopy.h"
#include "support/tmux.h"

namespace vexta {
namespace {

using namespace std::chrono_literals;
using test::Tmux;

// Compares two independent listings of one generated drive: the sorted output of the host's find,
// and the paths scraped from the File Find screen in a tmux pane. The fixture writes the files
// before the program starts, so both searches see the same tree. The test then drives the menus by
// keys, waiting for each screen before the next key, and collects pages until the end-of-search
// row appears. Both lists are sorted before comparison, so search order does not matter, but a
// missing, extra or repeated path does.
constexpr auto STARTUP_SPAN = 30s;
constexpr auto STEP_SPAN = 15s;
const std::string PAGE_PROMPT = "    Press Space Bar To Continue Search     ";

// Each non-ASCII character becomes one '?', so column offsets in the result still match those in
// the text read.
std::string plain(const std::u32string& text)
{
    std::string out;
    for (char32_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

// Inner spaces survive, which the file name with spaces relies on; an all-blank row gives "".
std::string trimmed(std::string text)
{
    while (!text.empty() && text.back() == ' ') text.pop_back();
    size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first);
}

class FileFindInTmux : public testing::Test {
protected:
    void SetUp() override
    {
        if (!test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
        // Dot files and dot folders, a long name, names in both cases, and files that do not match.
        std::vector<std::string> files;
        for (int i = 0; i < 12; ++i) files.push_back("docs/note" + std::to_string(i) + ".txt");
        for (int i = 0; i < 9; ++i) files.push_back("src/deep/er/Part" + std::to_string(i) + ".TXT");
        for (int i = 0; i < 8; ++i) files.push_back(".config/app/.secret" + std::to_string(i) + ".txt");
        for (int i = 0; i < 5; ++i) files.push_back("docs/skip" + std::to_string(i) + ".md");
        files.push_back("a name with spaces and a long tail of words in it.Txt");
        files.push_back(".hidden.txt");
        files.push_back("README");
        for (const std::string& file : files) writeOnDrive(file);
    }
    void writeOnDrive(const std::string& relative) const
    {
        std::filesystem::path path = copy.drive() / relative;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete before
        // any search.
        std::ofstream(path) << "x";
    }

    // What find finds for the pattern, as DOS paths of drive C:.
    std::vector<std::string> foundByFind(const std::string& pattern) const
    {
        std::string root = copy.drive().string();
        std::istringstream found(test::commandOutput("find '" + root + "' -type f -iname '" + pattern + "'"));
        std::vector<std::string> paths;
        for (std::string line; std::getline(found, line);) {
            // Drops the root and the slash after it: with root /t/c, /t/c/docs/note0.txt becomes
            // C:\docs\note0.txt once the slashes are turned.
            std::string dos = "C:\\" + line.substr(root.size() + 1);
            std::replace(dos.begin(), dos.end(), '/', '\\');
            paths.push_back(dos);
        }
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    // Reads the 17 list rows, 4 to 20, and skips blank ones, so a part-filled last page yields
    // just its paths.
    std::vector<std::string> page(const Tmux& tmux) const
    {
        std::vector<std::string> lines;
        for (int row = 4; row <= 20; ++row) {
            std::string line = trimmed(plain(tmux.rowText(row, 4, 69)));
            if (!line.empty()) lines.push_back(line);
        }
        return lines;
    }

    std::string promptRow(const Tmux& tmux) const { return plain(tmux.rowText(24, 0, 80)); }

    test::ProgramCopy copy;
};

TEST_F(FileFindInTmux, ListsWhatFindFindsPageByPageWithTheCount)
{
    std::vector<std::string> expected = foundByFind("*.txt");
    // 12 notes, 9 parts, 8 secrets and 2 single files match; the .md files and README do not.
    // Stopping here keeps a failed find from passing as an expected result.
    ASSERT_EQ(expected.size(), 31u);
    Tmux tmux({copy.program().string()}, copy.environment(), copy.work());
    ASSERT_TRUE(tmux.eventually([&] { return plain(tmux.rowText(24, 18, 43)).find("Hi-Lited") != std::string::npos; },
                                STARTUP_SPAN))
        << "no main screen";
    tmux.tmux("send-keys M-t");
    ASSERT_TRUE(tmux.eventually([&] { return plain(tmux.rowText(2, 54, 12)) == " Tools Menu "; }, STEP_SPAN));
    tmux.tmux("send-keys Enter");
    ASSERT_TRUE(tmux.eventually([&] { return plain(tmux.rowText(5, 43, 13)) == "F - File Find"; }, STEP_SPAN));
    tmux.tmux("send-keys f");
    ASSERT_TRUE(tmux.eventually([&] { return plain(tmux.rowText(14, 21, 9)) == "File Find"; }, STEP_SPAN));
    // The mask is upper case while find got lower case; -iname ignores case, so the program must
    // too.
    tmux.tmux("send-keys -l '*.TXT'");
    tmux.tmux("send-keys Enter");

    std::vector<std::vector<std::string>> pages;
    std::string lastFirst;
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(tmux.eventually(
            [&] {
                std::string row = promptRow(tmux);
                bool ready = row.substr(18, 43) == PAGE_PROMPT || row.find("END OF SEARCH") != std::string::npos;
                // The prompt can look the same on successive pages, so a changed first row is what
                // proves that Space has taken effect. Without it the old page could be collected
                // twice.
                return ready && trimmed(plain(tmux.rowText(4, 4, 69))) != lastFirst;
            },
            STEP_SPAN))
            << "page " << pages.size() + 1;
        pages.push_back(page(tmux));
        lastFirst = pages.back().empty() ? "" : pages.back().front();
        if (promptRow(tmux).find("END OF SEARCH") != std::string::npos) break;
        tmux.tmux("send-keys Space");
    }
    // 31 paths at 17 a page make one full page and one of 14.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].size(), 17u);
    EXPECT_EQ(pages[1].size(), 14u);
    std::vector<std::string> listed;
    for (const auto& lines : pages) listed.insert(listed.end(), lines.begin(), lines.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(trimmed(plain(tmux.rowText(24, 49, 20))), "31 FILE(S)");

    tmux.tmux("send-keys Escape");
    EXPECT_TRUE(tmux.eventually([&] { return plain(tmux.rowText(5, 43, 13)) == "F - File Find"; }, STEP_SPAN));
}

}  // namespace
}  // namespace vexta
