#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/doscolours.h"
#include "shell.h"
#include "support/casename.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using test::TestMachine;

struct SwitchCase {
    const char* name;
    std::vector<std::string> words;
    bool ansi;
    std::string sent;
};

class ColourSwitches : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(ColourSwitches, FirstSetsForegroundSecondBackground)
{
    TestMachine machine;
    Shell& shell = machine.shell();
    shell.startup.AnsiPresent = GetParam().ansi ? 1 : 0;
    for (const std::string& word : GetParam().words) {
        applyForegroundSwitch(shell, word);
        applyBackgroundSwitch(shell, word);
    }
    EXPECT_EQ(machine.standardOutput(), GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(
    Words, ColourSwitches,
    ::testing::Values(SwitchCase{"red_blue", {"/RED", "/BLUE"}, true, "\x1b[31m\x1b[44m"},
                      SwitchCase{"third_ignored", {"/RED", "/BLUE", "/GREEN"}, true, "\x1b[31m\x1b[44m"},
                      SwitchCase{"single_sets_foreground", {"/YELLOW"}, true, "\x1b[33m"},
                      SwitchCase{"others_between", {"/N", "/CYAN", "/E", "/MAGENTA"}, true, "\x1b[36m\x1b[45m"},
                      SwitchCase{"same_word_twice", {"/WHITE", "/WHITE"}, true, "\x1b[37m\x1b[47m"},
                      SwitchCase{"black", {"/BLACK", "/BLACK"}, true, "\x1b[30m\x1b[40m"},
                      SwitchCase{"prefix_is_no_colour", {"/REDX", "/BLU"}, true, ""},
                      SwitchCase{"without_driver_nothing", {"/RED", "/BLUE"}, false, ""}),
    test::ByName{});

TEST(ColourSwitches, EachColoursSequencesGiveItsDosColourOnTheConsole)
{
    for (const AnsiColour& colour : ANSI_COLOURS) {
        TestMachine machine;
        Shell& shell = machine.shell();
        writeConsoleString(shell, colour.foreground);
        writeConsoleString(shell, colour.background);
        writeConsoleString(shell, "x");
        EXPECT_EQ(test::attrAt(machine.pc(), 0, 0), colour.value << 4 | colour.value) << colour.text;
    }
}

TEST(WriteConsoleString, StopsAtTheFirstZero)
{
    TestMachine machine;
    writeConsoleString(machine.shell(), std::string_view("\x1b[31m\0\x1b[44m", 11));
    EXPECT_EQ(machine.standardOutput(), "\x1b[31m");
}

}  // namespace
}  // namespace vexta
