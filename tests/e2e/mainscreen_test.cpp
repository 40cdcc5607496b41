// The real binary in tmux at 80 x 25 on a drive of its own: the main screen, a command, the
// DOS prompt and the quit, as the user sees them.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "e2e/expectedscreens.h"
#include "e2e/programcopy.h"
#include "support/casename.h"
#include "support/tmux.h"

namespace vexta {
namespace {

using test::Image;
using test::ProgramCopy;
using test::STARTUP_SPAN;
using test::STEP_SPAN;
using test::Tmux;

constexpr uint8_t WORK_ATTR = 0x17;

std::u32string ascii(std::string_view text) { return std::u32string(text.begin(), text.end()); }

bool sameCell(const test::ShownCell& a, const test::ShownCell& b)
{
    return a.glyph == b.glyph && a.fg == b.fg && a.bg == b.bg && a.bold == b.bold && a.blink == b.blink &&
           a.reverse == b.reverse;
}

bool isClockCell(int row, int column) { return row == 22 && column >= 62 && column <= 74; }

class MainScreenInTmux : public testing::Test {
protected:
    void SetUp() override
    {
        if (!test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    }

    std::unique_ptr<Tmux> start() const
    {
        return std::make_unique<Tmux>(std::vector<std::string>{copy.program().string()}, copy.environment(),
                                      copy.work());
    }

    // The main screen, complete, with a live clock.
    static testing::AssertionResult showsMainScreen(const Tmux& tmux, std::chrono::milliseconds span)
    {
        return test::settlesOn(tmux, test::MAIN_SCREEN, span) << " (not the main screen)";
    }

    ProgramCopy copy;
};

TEST_F(MainScreenInTmux, ShowsTheMainScreenInItsColoursWithTheClockRunning)
{
    auto tmux = start();
    ASSERT_TRUE(showsMainScreen(*tmux, STARTUP_SPAN));
    EXPECT_EQ(tmux->format("alternate_on"), "1");
    EXPECT_EQ(tmux->format("cursor_flag"), "0");

    // Two captures a second or more apart: the clock has moved, and nothing else has but the
    // activity mark.
    auto before = tmux->capture();
    std::unique_ptr<test::TerminalModel> after;
    auto clockMoved = [&] {
        after = tmux->capture();
        for (int column = 62; column <= 74; ++column)
            if (!sameCell(before->cell(22, column), after->cell(22, column))) return true;
        return false;
    };
    ASSERT_TRUE(tmux->eventually(clockMoved, STEP_SPAN)) << "the clock stands still";
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 80; ++column) {
            if (isClockCell(row, column) || (row == 0 && column == 78)) continue;
            EXPECT_TRUE(sameCell(before->cell(row, column), after->cell(row, column))) << row << "," << column;
        }
}

struct CommandCase {
    const char* name;
    const char* command;
    const char* output;
};

void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

class CommandInTmux : public MainScreenInTmux, public testing::WithParamInterface<CommandCase> {};

// A command of slot A, run by the built-in interpreter or by the host's shell, writes on the
// cleared console; the return prompt follows and a key brings the main screen back.
TEST_P(CommandInTmux, RunsInTheConsoleThenAKeyReturnsToTheMainScreen)
{
    const CommandCase& c = GetParam();
    copy.setCommand(0, c.command);
    auto tmux = start();
    ASSERT_TRUE(showsMainScreen(*tmux, STARTUP_SPAN));
    tmux->tmux("send-keys a");

    const std::u32string prompt = ascii(" Press any Key to Return to vEXTA.");
    ASSERT_TRUE(tmux->eventually([&] { return tmux->rowText(24, 21, 34) == prompt; }, STEP_SPAN)) << "no return prompt";
    auto screen = tmux->capture();
    std::u32string output = ascii(c.output);
    EXPECT_EQ(tmux->rowText(0, 0, 80), output + std::u32string(80 - output.size(), U' '));
    for (int row = 1; row < 24; ++row) EXPECT_EQ(tmux->rowText(row, 0, 80), std::u32string(80, U' ')) << row;
    // The prompt in the work attribute and the blinking block over its last dot.
    const std::string wanted = " Press any Key to Return to vEXTA.\xDC";
    for (int i = 0; i < static_cast<int>(wanted.size()); ++i) {
        uint8_t attr = i == 34 ? WORK_ATTR | 0x80 : WORK_ATTR;
        EXPECT_EQ(
            test::mismatch(screen->cell(24, 21 + i), {static_cast<uint8_t>(wanted[static_cast<size_t>(i)]), attr}), "")
            << 21 + i;
    }

    tmux->tmux("send-keys Space");
    EXPECT_TRUE(showsMainScreen(*tmux, STEP_SPAN));
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandInTmux,
                         testing::Values(CommandCase{"BuiltIn", "echo hello-from-A", "hello-from-A"},
                                         CommandCase{"HostProgram", "uname -s", "Linux"}),
                         test::ByName{});

// F3: the user's shell under the two banner lines; what is typed reaches it, and EXIT comes back.
TEST_F(MainScreenInTmux, F3OpensTheUsersShellUnderTheBannerAndExitReturns)
{
    auto tmux = start();
    ASSERT_TRUE(showsMainScreen(*tmux, STARTUP_SPAN));
    tmux->tmux("send-keys F3");

    const std::u32string prompt = ascii(test::SHELL_PROMPT);
    ASSERT_TRUE(tmux->eventually([&] { return tmux->rowText(2, 0, static_cast<int>(prompt.size())) == prompt; },
                                 STEP_SPAN))
        << "no shell prompt on row 2";
    const std::string banner[] = {" vEXTA v2.07 Menu shell for Linux terminals       ",
                                  " Type EXIT and Press < Enter > to Return to vEXTA "};
    auto screen = tmux->capture();
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 50; ++column)
            EXPECT_EQ(test::mismatch(screen->cell(row, column),
                                     {static_cast<uint8_t>(banner[row][static_cast<size_t>(column)]), WORK_ATTR}),
                      "")
                << row << "," << column;

    tmux->tmux("send-keys -l 'echo sh-$((6*7))'");
    tmux->tmux("send-keys Enter");
    EXPECT_TRUE(tmux->eventually([&] { return tmux->rowText(3, 0, 5) == U"sh-42"; }, STEP_SPAN))
        << "the shell did not run the line";
    tmux->tmux("send-keys -l exit");
    tmux->tmux("send-keys Enter");
    EXPECT_TRUE(showsMainScreen(*tmux, STEP_SPAN));
}

// EXIT in capitals ends the shell, and the main screen comes back showing where the user went.
TEST_F(MainScreenInTmux, ExitFromTheDosPromptKeepsTheDirectoryTheUserWentTo)
{
    std::filesystem::create_directories(copy.work() / "sub");
    auto tmux = start();
    ASSERT_TRUE(showsMainScreen(*tmux, STARTUP_SPAN));
    tmux->tmux("send-keys F3");
    const std::u32string prompt = ascii(test::SHELL_PROMPT);
    ASSERT_TRUE(tmux->eventually([&] { return tmux->rowText(2, 0, static_cast<int>(prompt.size())) == prompt; },
                                 STEP_SPAN));
    tmux->tmux("send-keys -l 'cd sub'");
    tmux->tmux("send-keys Enter");
    ASSERT_TRUE(tmux->eventually([&] { return tmux->rowText(3, 0, static_cast<int>(prompt.size())) == prompt; },
                                 STEP_SPAN));
    tmux->tmux("send-keys -l EXIT");
    tmux->tmux("send-keys Enter");
    const std::u32string shown = ascii("C:\\WORK\\sub");
    EXPECT_TRUE(tmux->eventually([&] { return tmux->rowText(20, 20, static_cast<int>(shown.size())) == shown; },
                                 STEP_SPAN))
        << "the Directory line shows "
        << std::string(tmux->rowText(20, 20, 20).begin(), tmux->rowText(20, 20, 20).end());
}

// On drive C: at the host's root, a shell line's cd leaves the system where the user said.
TEST_F(MainScreenInTmux, AShellLinesCdIsWhereTheMainScreenComesBack)
{
    copy.setCommand(0, "cd /tmp && pwd");
    std::vector<std::string> environment = copy.environment();
    std::erase_if(environment, [](const std::string& e) { return e.starts_with("VEXTA_DRIVE_C="); });
    environment.push_back("VEXTA_DRIVE_C=/");
    Tmux tmux({copy.program().string()}, environment, copy.work());
    const std::u32string drive = ascii("C:\\");
    ASSERT_TRUE(tmux.eventually([&] { return tmux.rowText(20, 20, 3) == drive; }, STARTUP_SPAN)) << "no main screen";
    tmux.tmux("send-keys a");
    const std::u32string back = ascii(" Press any Key to Return to vEXTA.");
    ASSERT_TRUE(tmux.eventually([&] { return tmux.rowText(24, 21, 34) == back; }, STEP_SPAN))
        << "the command did not end";
    EXPECT_EQ(tmux.rowText(0, 0, 4), U"/tmp");
    tmux.tmux("send-keys Enter");
    const std::u32string shown = ascii("C:\\tmp ");
    EXPECT_TRUE(tmux.eventually([&] { return tmux.rowText(20, 20, static_cast<int>(shown.size())) == shown; },
                                STEP_SPAN))
        << "the Directory line shows " << std::string(tmux.rowText(20, 20, 20).begin(), tmux.rowText(20, 20, 20).end());
}

// vi gets Esc and the keys typed straight after it as separate keys: Esc :wq saves.
TEST_F(MainScreenInTmux, ViInASlotSavesWithEscColonWqTypedAtOnce)
{
    copy.setCommand(0, "vi notes.txt");
    auto tmux = start();
    ASSERT_TRUE(showsMainScreen(*tmux, STARTUP_SPAN));
    tmux->tmux("send-keys a");
    ASSERT_TRUE(tmux->eventually([&] { return tmux->rowText(1, 0, 1) == U"~"; }, STEP_SPAN)) << "vi did not start";
    tmux->tmux("send-keys ihello Escape :wq Enter");
    const std::u32string back = ascii(" Press any Key to Return to vEXTA.");
    ASSERT_TRUE(tmux->eventually([&] { return tmux->rowText(24, 21, 34) == back; }, STEP_SPAN)) << "vi did not end";
    std::ifstream in(copy.work() / "notes.txt");
    std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(saved, "hello\n");
}

// Alt+X with nothing changed: no question, the terminal as it was, the program file untouched.
// tmux forgets the cursor of a pane that has died, so the cursor is read from the program's own
// output, recorded from its first byte: the program waits for a line until the recording runs.
// Typed while the pane is too small for the screen, keys wait; Ctrl-C, which carries the scan
// code of C, drops them and itself: no command runs.
TEST_F(MainScreenInTmux, KeysTypedIntoATooSmallPaneWaitUnseen)
{
    copy.setCommand(2, "touch ran.txt");
    auto tmux = start();
    ASSERT_TRUE(showsMainScreen(*tmux, STARTUP_SPAN));
    tmux->tmux("resize-window -x 70 -y 20");
    ASSERT_TRUE(tmux->eventually(
        [&] { return tmux->rowText(1, 0, 45) == ascii("Make the window larger: keys wait until then."); }, STEP_SPAN))
        << "no notice";
    tmux->tmux("send-keys C-c");
    tmux->tmux("resize-window -x 80 -y 25");
    EXPECT_TRUE(showsMainScreen(*tmux, STEP_SPAN));
    EXPECT_FALSE(std::filesystem::exists(copy.work() / "ran.txt")) << "command C ran";
}

TEST_F(MainScreenInTmux, AltXQuitsAndLeavesTheTerminalAsItWas)
{
    std::vector<uint8_t> program = copy.content();
    std::filesystem::path recording = copy.drive() / "output.log";
    Tmux tmux({"/bin/sh", "-c", "read go && exec \"$0\"", copy.program().string()}, copy.environment(), copy.work());
    tmux.tmux("pipe-pane -o " + std::string("'cat > ") + recording.string() + "'");
    tmux.tmux("send-keys Enter");
    ASSERT_TRUE(showsMainScreen(tmux, STARTUP_SPAN));
    auto played = [&] {
        auto model = std::make_unique<test::TerminalModel>(25, 80);
        std::ifstream file(recording, std::ios::binary);
        model->write(std::string(std::istreambuf_iterator<char>(file), {}));
        return model;
    };
    EXPECT_FALSE(played()->cursorVisible()) << "the main screen shows no cursor";
    tmux.tmux("send-keys M-x");

    ASSERT_TRUE(tmux.eventually([&] { return tmux.ended(); }, STEP_SPAN)) << "still running";
    EXPECT_EQ(tmux.format("pane_dead_status"), "0");
    EXPECT_EQ(tmux.format("pane_dead_signal"), "");
    EXPECT_EQ(tmux.format("alternate_on"), "0");
    EXPECT_TRUE(tmux.eventually([&] { return played()->cursorVisible(); }, STEP_SPAN)) << "the cursor stays hidden";
    EXPECT_EQ(tmux.lines(), std::vector<std::string>{}) << "a quit clears the console and leaves nothing";
    EXPECT_EQ(copy.content(), program);
}

}  // namespace
}  // namespace vexta
