// The real binary in tmux with Make Bat on: a command runs from vext.bat after the program has
// ended, and the batch file starts the program again, from its file and in the batch's folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "e2e/expectedscreens.h"
#include "e2e/programcopy.h"
#include "support/casename.h"
#include "support/tmux.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;
using test::ProgramCopy;
using test::STARTUP_SPAN;
using test::STEP_SPAN;
using test::Tmux;

const std::string PAUSE_PROMPT = "Press any key to continue . . .";
const std::string SELECTION_LEGEND = "    Press Hi-Lited Key to make Selection   ";

std::u32string ascii(std::string_view text) { return std::u32string(text.begin(), text.end()); }

// A row of the pane as text, blanks at its end dropped; "?" for what is not ASCII.
std::string rowLine(const Tmux& tmux, int row)
{
    std::string line;
    for (char32_t c : tmux.rowText(row, 0, 80)) line.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return line.substr(0, line.find_last_not_of(' ') + 1);
}

bool shows(const Tmux& tmux, int row, int column, std::string_view text)
{
    return tmux.eventually([&] { return tmux.rowText(row, column, static_cast<int>(text.size())) == ascii(text); },
                           STEP_SPAN);
}

// Sends the keys (send-keys arguments, one call each), then waits until the row shows the text.
testing::AssertionResult step(const Tmux& tmux, const std::vector<std::string>& sends, int row, int column,
                              std::string_view text)
{
    std::string keys;
    for (const std::string& send : sends) {
        tmux.tmux("send-keys " + send);
        keys += send + " ";
    }
    if (shows(tmux, row, column, text)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "after " << keys << ": row " << row << " is \"" << rowLine(tmux, row)
                                       << "\", not \"" << text << "\"";
}

// The batch file's PAUSE: the rows above it hold what the command printed.
testing::AssertionResult pausesAfter(const Tmux& tmux, const std::vector<std::string>& output)
{
    int row = static_cast<int>(output.size());
    if (!shows(tmux, row, 0, PAUSE_PROMPT))
        return testing::AssertionFailure() << "no PAUSE on row " << row << ": \"" << rowLine(tmux, row) << "\"";
    for (int i = 0; i < row; ++i)
        if (rowLine(tmux, i) != output[static_cast<size_t>(i)])
            return testing::AssertionFailure() << "row " << i << " is \"" << rowLine(tmux, i) << "\", not \""
                                               << output[static_cast<size_t>(i)] << "\"";
    return testing::AssertionSuccess();
}

class BatchRunInTmux : public testing::Test {
protected:
    void SetUp() override
    {
        if (!test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    }
};

// Everything made in one run, Make Bat last as its screen saves it: the command's run saves the
// rest, and the program that comes back is the one just saved, twice over.
TEST_F(BatchRunInTmux, AMenuMadeInTheRunComesBackAfterEachCommand)
{
    ProgramCopy copy;
    Tmux tmux({copy.program().string()}, copy.environment(), copy.work());
    ASSERT_TRUE(test::settlesOn(tmux, test::MAIN_SCREEN, STARTUP_SPAN));
    ASSERT_TRUE(step(tmux, {"M-m"}, 2, 10, " Personalize Header  "));
    ASSERT_TRUE(step(tmux, {"Enter"}, 1, 30, " Personalize Header "));
    ASSERT_TRUE(step(tmux, {"-l 'Our Own Menu'", "Enter"}, 3, 34, "Our Own Menu"));
    ASSERT_TRUE(step(tmux, {"Escape"}, 2, 10, " Personalize Header  "));
    ASSERT_TRUE(step(tmux, {"Down Enter"}, 1, 33, " Add Command "));
    ASSERT_TRUE(step(tmux, {"-l 'echo ran-A'", "Enter"}, 5, 10, "echo ran-A"));
    ASSERT_TRUE(step(tmux, {"Down", "-l 'echo ran-B'", "Enter"}, 6, 10, "echo ran-B"));
    ASSERT_TRUE(step(tmux, {"Down", "-l 'echo ran-C'", "Enter"}, 7, 10, "echo ran-C"));
    ASSERT_TRUE(step(tmux, {"Escape"}, 2, 10, " Personalize Header  "));
    ASSERT_TRUE(step(tmux, {"Down Down Enter"}, 1, 31, " PassWord Protect "));
    ASSERT_TRUE(step(tmux, {"-l kq9", "Enter Enter Enter Enter Enter Enter Enter y"}, 20, 57, "Make Bat    Y"));
    ASSERT_TRUE(step(tmux, {"Enter y"}, 2, 10, " Personalize Header  "));
    ASSERT_TRUE(step(tmux, {"Escape"}, 24, 18, SELECTION_LEGEND));

    ASSERT_TRUE(step(tmux, {"a"}, 10, 30, "Save Changes (Y/N)"));
    tmux.tmux("send-keys y");
    ASSERT_TRUE(pausesAfter(tmux, {"ran-A"}));
    tmux.tmux("send-keys Space");
    ASSERT_TRUE(shows(tmux, 3, 34, "Our Own Menu")) << "the header is not back";
    ASSERT_TRUE(shows(tmux, 24, 18, SELECTION_LEGEND));

    tmux.tmux("send-keys c");
    ASSERT_TRUE(pausesAfter(tmux, {"ran-C"})) << "the commands are not back";
    tmux.tmux("send-keys Space");
    ASSERT_TRUE(shows(tmux, 24, 18, SELECTION_LEGEND));
    EXPECT_TRUE(shows(tmux, 3, 34, "Our Own Menu"));
    ASSERT_TRUE(step(tmux, {"b"}, 0, 0, "ran-B"));
    EXPECT_FALSE(tmux.ended());
}

struct BatchRunCase {
    const char* name;
    const char* folder;               // of the program on the drive; "" for the root
    const char* command;              // in slot A
    const char* startIn;              // a folder of C:\WORK to start in, or ""
    const char* cdAtPrompt;           // typed at the DOS prompt before A, or ""
    std::vector<std::string> output;  // "%WORK%" for the host path of C:\WORK
    const char* directory;            // the Directory line of the program started again
};

void PrintTo(const BatchRunCase& c, std::ostream* out) { *out << c.name; }

class BatchRuns : public testing::TestWithParam<BatchRunCase> {
protected:
    void SetUp() override
    {
        if (!test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    }
};

TEST_P(BatchRuns, TheCommandRunsAndTheProgramStartsAgain)
{
    const BatchRunCase& c = GetParam();
    ProgramCopy copy(c.folder);
    fs::create_directory(copy.work() / "SUB");
    const fs::path start = *c.startIn ? copy.work() / c.startIn : copy.work();
    fs::create_directories(start);
    copy.setCommand(0, c.command);
    copy.setMakeBat();
    Tmux tmux({copy.program().string()}, copy.environment(), start);
    std::string directory = *c.startIn ? "C:\\WORK\\" + std::string(c.startIn) : "C:\\WORK";
    ASSERT_TRUE(test::settlesOn(
        tmux, [&](const std::tm& now) { return test::mainScreen(now, directory); }, STARTUP_SPAN));
    if (*c.cdAtPrompt) {
        ASSERT_TRUE(step(tmux, {"F3"}, 2, 0, test::SHELL_PROMPT));
        tmux.tmux("send-keys -l '" + std::string(c.cdAtPrompt) + "'");
        tmux.tmux("send-keys Enter");
        ASSERT_TRUE(step(tmux, {"-l exit", "Enter"}, 24, 18, SELECTION_LEGEND));
        ASSERT_TRUE(shows(tmux, 20, 20, c.directory)) << "the prompt's cd did not count";
    }

    tmux.tmux("send-keys a");
    std::vector<std::string> output;
    for (std::string line : c.output) {
        if (line == "%WORK%") line = fs::canonical(copy.work()).string();
        output.push_back(line);
    }
    ASSERT_TRUE(pausesAfter(tmux, output));
    tmux.tmux("send-keys Space");
    EXPECT_TRUE(test::settlesOn(
        tmux, [&](const std::tm& now) { return test::mainScreen(now, c.directory); }, STARTUP_SPAN))
        << "not started again in " << c.directory;
    EXPECT_FALSE(tmux.ended());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Commands, BatchRuns,
    ::testing::Values(
        BatchRunCase{"shellSyntax", "", "echo \"a b\" && pwd", "", "", {"a b", "%WORK%"}, "C:\\WORK"},
        BatchRunCase{"dollarAndSemicolon", "", "X=dollar; echo $X", "", "", {"dollar"}, "C:\\WORK"},
        BatchRunCase{"programInAFolderWithABlank", "my tools", "echo from-my-tools", "", "", {"from-my-tools"}, "C:\\WORK"},
        BatchRunCase{"programInAUtf8Folder", "Werkzeug-\xC3\xBC", "echo from-utf8", "", "", {"from-utf8"}, "C:\\WORK"},
        BatchRunCase{"backInTheFolderOfTheBatch", "", "echo in-sub", "", "cd SUB", {"in-sub"}, "C:\\WORK\\SUB"},
        BatchRunCase{"backInAFolderWithShellSigns", "", "cd \\WORK", "it's $a", "", {}, "C:\\WORK\\it's $a"}),
    test::ByName{});
// clang-format on

}  // namespace
}  // namespace vexta
