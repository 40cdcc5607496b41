// The real binary in the terminals users open: tmux at 80 x 24, an xterm on a pseudo-terminal,
// a TERM the terminfo database lacks, tmux that calls itself xterm-256color, the cursor of an
// entry, and letters of code page 437 typed into a command.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "e2e/expectedscreens.h"
#include "e2e/programcopy.h"
#include "support/pty.h"
#include "support/terminalmodel.h"
#include "support/tmux.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::clickAt;
using test::Image;
using test::PaneShape;
using test::PullDown;
using test::ScreenAt;
using test::STARTUP_SPAN;
using test::STEP_SPAN;
using test::Tmux;

const PaneShape TWENTY_FOUR_ROWS{24, "tmux-256color"};
const std::string SELECTION_LEGEND = "    Press Hi-Lited Key to make Selection   ";
const std::string RETURN_PROMPT = " Press any Key to Return to vEXTA.";

std::u32string ascii(std::string_view text) { return std::u32string(text.begin(), text.end()); }

bool isMarkGlyph(char32_t glyph) { return glyph == U'/' || glyph == U'\\' || glyph == U'|' || glyph == U'\u2500'; }

// The 24 lines of the pane against rows first..first + 23 of the screen of some second of the
// last 15; with row 0 left out, the top line's column 78 holds the turning mark instead.
std::string differenceOnTwentyFourRows(const Tmux& tmux, const ScreenAt& screenAt, int first)
{
    auto pane = tmux.capture();
    std::time_t now = std::time(nullptr);
    std::string difference;
    for (std::time_t moment = now; moment > now - 15; --moment) {
        std::tm local{};
        localtime_r(&moment, &local);
        Image image = screenAt(local);
        difference.clear();
        for (int line = 0; line < 24 && difference.empty(); ++line)
            for (int column = 0; column < 80 && difference.empty(); ++column) {
                if (first == 1 && line == 0 && column == 78 && isMarkGlyph(pane->cell(0, 78).glyph)) continue;
                std::string why = test::mismatch(pane->cell(line, column), image[line + first][column]);
                if (!why.empty())
                    difference = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + why;
            }
        if (difference.empty()) return "";
    }
    return difference;
}

testing::AssertionResult settlesOnTwentyFourRows(const Tmux& tmux, const ScreenAt& screenAt, int first,
                                                 std::chrono::milliseconds span)
{
    std::string difference;
    if (tmux.eventually([&] { return (difference = differenceOnTwentyFourRows(tmux, screenAt, first)).empty(); }, span))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << difference;
}

ScreenAt withPullDownAt(PullDown menu)
{
    return [menu](const std::tm& now) { return test::withPullDown(test::mainScreen(now), menu); };
}

class TerminalsInTmux : public testing::Test {
protected:
    void SetUp() override
    {
        if (!test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    }

    std::unique_ptr<Tmux> start(const PaneShape& shape = {}, const std::vector<std::string>& more = {}) const
    {
        std::vector<std::string> environment = copy.environment();
        environment.insert(environment.end(), more.begin(), more.end());
        return std::make_unique<Tmux>(std::vector<std::string>{copy.program().string()}, environment, copy.work(),
                                      shape);
    }

    // Sends the keys, then waits until the text stands at the row of the screen from the column,
    // on whichever line of the pane shows that row.
    static testing::AssertionResult step(const Tmux& tmux, const std::vector<std::string>& sends, int row, int column,
                                         const std::u32string& wanted, int rows = 24)
    {
        for (const std::string& send : sends) tmux.tmux("send-keys " + send);
        auto shown = [&] {
            for (int line : {row, rows == 24 ? row - 1 : row})
                if (line >= 0 && line < rows && tmux.rowText(line, column, static_cast<int>(wanted.size())) == wanted)
                    return true;
            return false;
        };
        if (tmux.eventually(shown, STEP_SPAN)) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "row " << row << " does not show the text; line " << row - 1
                                           << " shows \"" << std::string(tmux.lines()[std::max(row - 1, 0)]) << "\"";
    }
    static testing::AssertionResult step(const Tmux& tmux, const std::vector<std::string>& sends, int row, int column,
                                         std::string_view text, int rows = 24)
    {
        return step(tmux, sends, row, column, ascii(text), rows);
    }

    bool paneShows(const Tmux& tmux, const std::string& text) const
    {
        std::vector<std::string> lines = tmux.lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    test::ProgramCopy copy;
};

// At 80 x 24 the main screen leaves out its empty row 0 and shows the header, the 22 letters and
// the bottom frame, with the mark turning in the top line; the menu bar and a pull-down leave out
// the blank row 24 instead.
TEST_F(TerminalsInTmux, At80x24TheMainScreenAndThePullDownsShowWhole)
{
    auto tmux = start(TWENTY_FOUR_ROWS);
    ASSERT_TRUE(settlesOnTwentyFourRows(*tmux, test::MAIN_SCREEN, 1, STARTUP_SPAN));
    char32_t firstMark = tmux->capture()->cell(0, 78).glyph;
    EXPECT_TRUE(tmux->eventually([&] { return tmux->capture()->cell(0, 78).glyph != firstMark; }, STEP_SPAN))
        << "the mark does not turn";

    tmux->tmux("send-keys F10");
    EXPECT_TRUE(settlesOnTwentyFourRows(*tmux, withPullDownAt(PullDown::Dos), 0, STEP_SPAN)) << "F10";
    tmux->tmux("send-keys Escape");
    ASSERT_TRUE(settlesOnTwentyFourRows(*tmux, test::MAIN_SCREEN, 1, STEP_SPAN));
    tmux->tmux("send-keys M-m");
    EXPECT_TRUE(settlesOnTwentyFourRows(*tmux, withPullDownAt(PullDown::Maintenance), 0, STEP_SPAN)) << "Alt+M";
}

// Add Command and PassWord Protect at 80 x 24, end to end: a command stored and run, a password
// set that then guards the command.
TEST_F(TerminalsInTmux, At80x24AddCommandAndPassWordProtectWork)
{
    const std::string password = "zq7kp";
    auto tmux = start(TWENTY_FOUR_ROWS);
    ASSERT_TRUE(step(*tmux, {}, 24, 18, SELECTION_LEGEND));
    ASSERT_TRUE(step(*tmux, {"M-m"}, 2, 10, " Personalize Header  "));
    ASSERT_TRUE(step(*tmux, {"Down Enter"}, 1, 33, " Add Command "));
    ASSERT_TRUE(step(*tmux, {"-l 'echo ran-A'"}, 5, 10, "echo ran-A"));
    ASSERT_TRUE(step(*tmux, {"Enter"}, 22, 22, " Enter COMMAND as if at DOS Prompt "));
    ASSERT_TRUE(step(*tmux, {"Escape"}, 2, 10, " Personalize Header  "));
    ASSERT_TRUE(step(*tmux, {"Down Down Enter"}, 1, 31, " PassWord Protect "));
    ASSERT_TRUE(step(*tmux, {"-l " + password}, 9, 36, "xxxxx"));
    ASSERT_TRUE(step(*tmux, {"Enter Enter Enter y"}, 15, 29, "Command \"A\"    Y"));
    ASSERT_TRUE(step(*tmux, {"Enter Enter Enter y"}, 18, 30, "Quit vEXTA    Y"));
    ASSERT_TRUE(step(*tmux, {"Enter Enter y"}, 2, 10, " Personalize Header  "));
    ASSERT_TRUE(step(*tmux, {"Escape"}, 24, 18, SELECTION_LEGEND));
    EXPECT_EQ(tmux->rowText(4, 4, 1), U"\u221A") << "no check mark at A";

    ASSERT_TRUE(step(*tmux, {"a"}, 24, 17, "          Please Enter Your PassWord       "));
    // The output's first line and the prompt under it, both on the 24 lines.
    ASSERT_TRUE(step(*tmux, {"-l " + password, "Enter"}, 24, 21, RETURN_PROMPT));
    EXPECT_EQ(tmux->rowText(0, 0, 6), U"ran-A ");
}

// At 80 x 24 with row 0 left out, the pane's line 4 shows row 5: a click there on the letter A
// runs command A.
TEST_F(TerminalsInTmux, At80x24AClickOnALetterRunsItsCommand)
{
    copy.setCommand(0, "echo clicked-$((40+2)); read line");
    auto tmux = start(TWENTY_FOUR_ROWS);
    ASSERT_TRUE(settlesOnTwentyFourRows(*tmux, test::MAIN_SCREEN, 1, STARTUP_SPAN));
    tmux->tmux(clickAt(4, 6));
    EXPECT_TRUE(tmux->eventually([&] { return paneShows(*tmux, "clicked-42"); }, STEP_SPAN)) << "command A did not run";
}

// tmux repeats only ASCII characters with REP: told it is xterm-256color, whose entry has REP,
// the frame of the main screen and of a dialog still arrive cell for cell.
TEST_F(TerminalsInTmux, InsideTmuxAsXterm256colorEveryFrameCellIsRight)
{
    auto tmux = start(PaneShape{25, "xterm-256color"});
    ASSERT_TRUE(test::settlesOn(*tmux, test::MAIN_SCREEN, STARTUP_SPAN));
    tmux->tmux("send-keys M-m");
    ASSERT_TRUE(test::settlesOn(*tmux, withPullDownAt(PullDown::Maintenance), STEP_SPAN));
    ASSERT_TRUE(step(*tmux, {"Down Enter"}, 1, 33, " Add Command ", 25));
    auto pane = tmux->capture();
    // A frame line: its corners, the line, and the text in it.
    auto frameLine = [](char32_t left, char32_t line, size_t before, std::u32string_view text, char32_t right) {
        std::u32string out(1, left);
        out.append(before, line);
        out.append(text);
        out.append(76 - before - text.size(), line);
        out.push_back(right);
        return out;
    };
    std::u32string top = frameLine(U'\u2552', U'\u2550', 31, U" Add Command ", U'\u2555');
    std::u32string bottom = frameLine(U'\u2514', U'\u2500', 20, U" Enter COMMAND as if at DOS Prompt ", U'\u2518');
    EXPECT_EQ(tmux->rowText(1, 1, 78), top);
    EXPECT_EQ(tmux->rowText(22, 1, 78), bottom);
    for (int row = 3; row <= 21; ++row) {  // the pull-down's digit stands on row 2
        EXPECT_EQ(pane->cell(row, 1).glyph, U'\u2502') << row;
        EXPECT_EQ(pane->cell(row, 78).glyph, U'\u2502') << row;
    }
}

// The terminal's cursor shows where typing goes in Add Command: on the mark after the bar, then
// on the mark after the typed text.
TEST_F(TerminalsInTmux, InAddCommandTheCursorStandsOnTheInputMark)
{
    auto tmux = start();
    ASSERT_TRUE(test::settlesOn(*tmux, test::MAIN_SCREEN, STARTUP_SPAN));
    EXPECT_EQ(tmux->format("cursor_flag"), "0");
    ASSERT_TRUE(step(*tmux, {"M-m"}, 2, 10, " Personalize Header  ", 25));
    ASSERT_TRUE(step(*tmux, {"Down Enter"}, 1, 33, " Add Command ", 25));
    auto cursorAt = [&](const std::string& where) {
        return tmux->eventually([&] {
            return tmux->format("cursor_flag") == "1" &&
                   tmux->format("cursor_x") + "," + tmux->format("cursor_y") == where;
        });
    };
    EXPECT_TRUE(cursorAt("61,5")) << tmux->format("cursor_flag") << " at " << tmux->format("cursor_x") << ","
                                  << tmux->format("cursor_y");
    EXPECT_EQ(tmux->rowText(5, 61, 1), U"\u2584");
    ASSERT_TRUE(step(*tmux, {"-l ls"}, 5, 10, "ls", 25));
    EXPECT_TRUE(cursorAt("12,5")) << tmux->format("cursor_x") << "," << tmux->format("cursor_y");
    EXPECT_EQ(tmux->rowText(5, 12, 1), U"\u2584");
    ASSERT_TRUE(step(*tmux, {"Escape Escape Escape"}, 24, 18, SELECTION_LEGEND, 25));
    EXPECT_TRUE(tmux->eventually([&] { return tmux->format("cursor_flag") == "0"; })) << "the cursor stays";
}

// "cat Übung.txt" typed into Add Command is kept as typed, runs, and comes back after a save and
// a new start.
TEST_F(TerminalsInTmux, ACommandWithLettersOfTheCodePageRunsAndSurvivesARestart)
{
    std::ofstream(copy.work() / "\u00DCbung.txt") << "Gr\u00FC\u00DFe aus der \u00DCbung\n";
    {
        auto tmux = start();
        ASSERT_TRUE(test::settlesOn(*tmux, test::MAIN_SCREEN, STARTUP_SPAN));
        ASSERT_TRUE(step(*tmux, {"M-m"}, 2, 10, " Personalize Header  ", 25));
        ASSERT_TRUE(step(*tmux, {"Down Enter"}, 1, 33, " Add Command ", 25));
        ASSERT_TRUE(step(*tmux, {"-l 'cat \u00DCbung.txt'"}, 5, 10, U"cat \u00DCbung.txt", 25));
        ASSERT_TRUE(step(*tmux, {"Enter"}, 22, 22, " Enter COMMAND as if at DOS Prompt ", 25));
        EXPECT_EQ(tmux->rowText(5, 10, 13), U"cat \u00DCbung.txt");
        ASSERT_TRUE(step(*tmux, {"Escape Escape"}, 24, 18, SELECTION_LEGEND, 25));
        ASSERT_TRUE(step(*tmux, {"a"}, 24, 21, RETURN_PROMPT, 25));
        EXPECT_TRUE(paneShows(*tmux, "Gr\u00FC\u00DFe aus der \u00DCbung")) << "the file was not printed";
        ASSERT_TRUE(step(*tmux, {"Space"}, 24, 18, SELECTION_LEGEND, 25));
        ASSERT_TRUE(step(*tmux, {"M-x"}, 10, 30, "Save Changes (Y/N)", 25));
        tmux->tmux("send-keys y");
        ASSERT_TRUE(tmux->eventually([&] { return tmux->ended(); }, STEP_SPAN)) << "still running";
    }
    std::vector<uint8_t> program = copy.content();
    const std::string_view typed =
        "cat \x9A"
        "bung.txt";
    const std::vector<uint8_t> stored(typed.begin(), typed.end());
    EXPECT_NE(std::search(program.begin(), program.end(), stored.begin(), stored.end()), program.end())
        << "not kept as code page 437";

    auto tmux = start();
    ASSERT_TRUE(test::settlesOn(*tmux, test::MAIN_SCREEN, STARTUP_SPAN));
    ASSERT_TRUE(step(*tmux, {"a"}, 24, 21, RETURN_PROMPT, 25));
    EXPECT_TRUE(paneShows(*tmux, "Gr\u00FC\u00DFe aus der \u00DCbung")) << "not run after the restart";
}

// A TERM that the terminfo database here lacks, as for a terminal installed only on the
// user's machine: the screen comes up all the same, and a line says how it was drawn.
TEST_F(TerminalsInTmux, AnUnknownTermStillGetsTheScreen)
{
    fs::path empty = copy.drive() / "no-terminfo";
    fs::create_directory(empty);
    auto tmux = start({}, {"TERM=xterm-kitty", "TERMINFO=" + empty.string(), "TERMINFO_DIRS=" + empty.string()});
    ASSERT_TRUE(test::settlesOn(*tmux, test::MAIN_SCREEN, STARTUP_SPAN));
    tmux->tmux("send-keys M-x");
    ASSERT_TRUE(tmux->eventually([&] { return tmux->ended(); }, STEP_SPAN)) << "still running";
    EXPECT_TRUE(paneShows(*tmux, "vexta: TERM=xterm-kitty has no terminfo entry here; drawn as for an xterm"))
        << "not said on one line of the 80 columns";
}

// Stopped with Ctrl-Z under bash, vexta gives the terminal back to the shell; after fg it takes
// it again and repaints, and F10 opens the menu bar at once.
TEST_F(TerminalsInTmux, StoppedAndContinuedUnderAShellItTakesTheTerminalAgain)
{
    std::vector<std::string> environment = copy.environment();
    environment.push_back("HOME=" + copy.drive().string());
    Tmux tmux({"/bin/bash", "--norc", "--noprofile", "-i"}, environment, copy.work());
    ASSERT_TRUE(tmux.eventually([&] { return paneShows(tmux, "e2e$"); }, STEP_SPAN));
    tmux.tmux("send-keys -l '" + copy.program().string() + "'");
    tmux.tmux("send-keys Enter");
    ASSERT_TRUE(test::settlesOn(tmux, test::MAIN_SCREEN, STARTUP_SPAN));

    tmux.tmux("send-keys C-z");
    ASSERT_TRUE(tmux.eventually([&] { return tmux.format("alternate_on") == "0" && paneShows(tmux, "Stopped"); },
                                STEP_SPAN))
        << "not stopped, or the screen not given back";
    EXPECT_EQ(tmux.format("cursor_flag"), "1");
    EXPECT_EQ(tmux.format("mouse_sgr_flag"), "0");
    tmux.tmux("send-keys -l fg");
    tmux.tmux("send-keys Enter");
    ASSERT_TRUE(test::settlesOn(tmux, test::MAIN_SCREEN, STEP_SPAN)) << "not repainted";
    EXPECT_EQ(tmux.format("mouse_sgr_flag"), "1");
    tmux.tmux("send-keys F10");
    EXPECT_TRUE(test::settlesOn(tmux, withPullDownAt(PullDown::Dos), 2s)) << "F10 did not open the bar at once";
    tmux.tmux("send-keys Escape");
    tmux.tmux("send-keys M-x");
    EXPECT_TRUE(tmux.eventually([&] { return paneShows(tmux, std::string(test::SHELL_PROMPT) + "fg"); }, STEP_SPAN));
}

// The real binary on a pseudo-terminal as xterm: Alt sends ESC first for as long as vexta has
// the terminal, and in the C locale the meta byte of Alt+M opens the Maintenance pull-down.
TEST(TerminalsOnPty, XtermSendsEscWithAltWhileVextaRunsAndTheMetaByteIsAlt)
{
    test::ProgramCopy copy;
    test::Pty pty;
    pid_t child = pty.spawn({"/usr/bin/env", "LANG=C", "LC_ALL=C", "VEXTA_DRIVE_C=" + copy.drive().string(),
                             copy.program().string()},
                            "xterm");
    std::string shown;
    auto screenShows = [&](int row, int column, std::string_view text) {
        return [&shown, row, column, text](const std::string& got) {
            test::TerminalModel model(25, 80);
            model.write(shown + got);
            std::u32string cells;
            for (size_t i = 0; i < text.size(); ++i) cells += model.cell(row, column + static_cast<int>(i)).glyph;
            return cells == ascii(text);
        };
    };
    shown += pty.readUntil(screenShows(24, 18, SELECTION_LEGEND), STARTUP_SPAN);
    EXPECT_NE(shown.find("\x1b[?1036s\x1b[?1036h"), std::string::npos);
    pty.type("\xed");
    shown += pty.readUntil(screenShows(2, 10, " Personalize Header  "), STEP_SPAN);
    test::TerminalModel model(25, 80);
    model.write(shown);
    const std::u32string wanted = ascii(" Personalize Header  ");
    std::u32string item;
    for (size_t i = 0; i < wanted.size(); ++i) item += model.cell(2, 10 + static_cast<int>(i)).glyph;
    EXPECT_EQ(item, wanted) << "the meta byte did not open the Maintenance pull-down";

    pty.type("\x1b");
    std::this_thread::sleep_for(200ms);
    pty.type("\x1bx");
    std::string end =
        pty.readUntil([](const std::string& got) { return got.find("\x1b[?1049l") != std::string::npos; }, STEP_SPAN);
    EXPECT_EQ(test::waitForEnd(child), "exit 0");
    size_t restored = end.find("\x1b[?1036r");
    ASSERT_NE(restored, std::string::npos);
    EXPECT_LT(restored, end.find("\x1b[?1049l"));
}

}  // namespace
}  // namespace vexta
