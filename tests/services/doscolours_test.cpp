/*
 * Checks how colour words from the command line turn into ANSI sequences and what the console
 * makes of such sequences. The words are tested by the bytes that reach standard output. The
 * sequences are tested separately, by the attribute a character gets in video memory, so a wrong
 * number can be told from a wrong interpretation.
 */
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
    // Goes into AnsiPresent. When it's false even valid colour words must send nothing.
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
        // Each word goes to both functions, foreground first. The word just taken as the
        // foreground must not also count as the background: /YELLOW alone sends only code 33, and
        // a second /WHITE is needed to get 47.
        applyForegroundSwitch(shell, word);
        applyBackgroundSwitch(shell, word);
    }
    EXPECT_EQ(machine.standardOutput(), GetParam().sent);
}

// A word has to match in full, so /REDX and /BLU send nothing. Words that are no colours may stand
// between the two without using up a turn.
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
    // ANSI counts red as 1 and blue as 4, DOS the other way round. So code 31 gives DOS colour 4,
    // code 34 gives 1, and 33, red with green, gives 6.
    struct Case {
        const char* name;
        const char* foreground;
        const char* background;
        uint8_t value;
    };
    // clang-format off
    const Case cases[] = {
        {"black",   "\x1b[30m", "\x1b[40m", 0}, {"red",  "\x1b[31m", "\x1b[41m", 4},
        {"green",   "\x1b[32m", "\x1b[42m", 2}, {"blue", "\x1b[34m", "\x1b[44m", 1},
        {"magenta", "\x1b[35m", "\x1b[45m", 5}, {"cyan", "\x1b[36m", "\x1b[46m", 3},
        {"white",   "\x1b[37m", "\x1b[47m", 7}, {"yellow", "\x1b[33m", "\x1b[43m", 6},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A new machine for each colour puts the cursor back at the top left, the cell that is
        // read below.
        TestMachine machine;
        Shell& shell = machine.shell();
        writeConsoleString(shell, c.foreground);
        writeConsoleString(shell, c.background);
        // The attribute is read from a cell, so a character has to be printed in the new colours
        // first.
        writeConsoleString(shell, "x");
        // The same colour in both halves: blue gives 0x11 and white 0x77.
        EXPECT_EQ(test::attrAt(machine.pc(), 0, 0), c.value << 4 | c.value) << c.name;
    }
}

TEST(WriteConsoleString, StopsAtTheFirstZero)
{
    TestMachine machine;
    // The length of 11 is 5 + 1 + 5 and keeps the zero inside the view. Without it the view itself
    // would end at the zero and the test would prove nothing.
    writeConsoleString(machine.shell(), std::string_view("\x1b[31m\0\x1b[44m", 11));
    EXPECT_EQ(machine.standardOutput(), "\x1b[31m");
}

}  // namespace
}  // namespace vexta
