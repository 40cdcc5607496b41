#include "platform/console/programcells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/console/sgrextras.h"
#include "platform/pc.h"
#include "support/casename.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using test::TestMachine;

std::span<const uint8_t> bytesOf(const std::string& s)
{
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

const ProgramCell& cellAt(Console& console, int row, int column) { return console.screen().programCell(row, column); }

constexpr CellColour indexed(uint8_t index) { return {CellColour::Kind::Indexed, index, 0, 0}; }
constexpr CellColour rgb(uint8_t r, uint8_t g, uint8_t b) { return {CellColour::Kind::Rgb, r, g, b}; }

struct PenCase {
    const char* name;
    std::string output;  // drawn at the top left; the pen of its last character is checked
    CellPen expected;
};

void PrintTo(const PenCase& c, std::ostream* out) { *out << c.name; }

class ProgramCellPens : public testing::TestWithParam<PenCase> {};

TEST_P(ProgramCellPens, KeepWhatTheProgramSet)
{
    const PenCase& c = GetParam();
    TestMachine machine;
    Console& console = machine.pc().console;
    console.feed(bytesOf(c.output));
    int column = machine.pc().video.cursor().column - 1;
    const ProgramCell& cell = cellAt(console, 0, column);
    EXPECT_TRUE(cell.drawn);
    EXPECT_TRUE(cell.pen == c.expected) << "fg kind " << int(cell.pen.fg.kind) << " " << int(cell.pen.fg.red)
                                        << " bg kind " << int(cell.pen.bg.kind) << " underline "
                                        << int(cell.pen.underline);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Sgr, ProgramCellPens,
    testing::Values(
        PenCase{"plain", "x", {}},
        PenCase{"ansi colours", "\x1b[31;42mx", {.fg = indexed(1), .bg = indexed(2)}},
        PenCase{"bright colours", "\x1b[91;104mx", {.fg = indexed(9), .bg = indexed(12)}},
        PenCase{"256 colours", "\x1b[38;5;208;48;5;17mx", {.fg = indexed(208), .bg = indexed(17)}},
        PenCase{"direct colour", "\x1b[38;2;10;200;30mx", {.fg = rgb(10, 200, 30), .bg = {}}},
        PenCase{"direct colour with colons", "\x1b[48:2::1:2:3mx", {.fg = {}, .bg = rgb(1, 2, 3)}},
        PenCase{"bold italic underline", "\x1b[1;4;3mx", {.fg = {}, .bg = {}, .underline = 1, .bold = true, .italic = true}},
        PenCase{"double underline", "\x1b[21mx", {.fg = {}, .bg = {}, .underline = 2}},
        PenCase{"curly underline", "\x1b[4:3mx", {.fg = {}, .bg = {}, .underline = 3}},
        PenCase{"blink reverse strike", "\x1b[5;7;9mx", {.fg = {}, .bg = {}, .blink = true, .reverse = true, .strike = true}},
        PenCase{"faint", "\x1b[2mx", {.fg = {}, .bg = {}, .dim = true}},
        PenCase{"faint and bold", "\x1b[1;2mx", {.fg = {}, .bg = {}, .bold = true, .dim = true}},
        PenCase{"faint ends with bold", "\x1b[1;2mx\x1b[22my", {}},
        PenCase{"concealed", "\x1b[8mx", {.fg = {}, .bg = {}, .invisible = true}},
        PenCase{"concealed ends", "\x1b[8;2mx\x1b[28my", {.fg = {}, .bg = {}, .dim = true}},
        PenCase{"reset", "\x1b[1;2;8;38;5;9mx\x1b[0my", {}},
        PenCase{"a reset among colours ends faint", "\x1b[2mx\x1b[0;31my\x1b[8mz", {.fg = indexed(1), .bg = {}, .invisible = true}},
        PenCase{"colour arguments are no renditions", "\x1b[38;2;2;8;2mx", {.fg = rgb(2, 8, 2), .bg = {}}},
        PenCase{"a program's font is not faint", "\x1b[11mx", {}}),
    test::ByName{});
// clang-format on

// Wide characters take two cells, combining marks stay with their base, and video memory keeps
// the code page's projection of each.
TEST(ProgramCells, WideCharactersAndCombiningMarks)
{
    TestMachine machine;
    Console& console = machine.pc().console;
    console.feed(
        bytesOf("\xe4\xb8\xad"
                "e\xcc\x81\xe2\x94\x80"));  // 中, e with an acute accent, ─
    EXPECT_EQ(cellAt(console, 0, 0).chars[0], U'中');
    EXPECT_EQ(cellAt(console, 0, 0).width, 2);
    EXPECT_EQ(cellAt(console, 0, 1).width, 0);
    EXPECT_EQ(cellAt(console, 0, 2).chars[0], U'e');
    EXPECT_EQ(cellAt(console, 0, 2).chars[1], U'\u0301');
    EXPECT_EQ(cellAt(console, 0, 3).chars[0], U'─');
    EXPECT_EQ(machine.pc().video.character(0, 0), '?');
    EXPECT_EQ(machine.pc().video.character(0, 1), ' ');
    EXPECT_EQ(machine.pc().video.character(0, 3), 0xC4);
    EXPECT_EQ(cellAt(console, 0, 3).character, 0xC4);
}

// Erasing keeps the background only; scrolling and the alternate screen carry the cells with
// video memory.
TEST(ProgramCells, FollowErasesScrollsAndTheAlternateScreen)
{
    TestMachine machine;
    Console& console = machine.pc().console;
    console.feed(bytesOf("\x1b[1;38;5;100;48;5;200m\x1b[2J\x1b[HA\r\nB"));
    EXPECT_TRUE((cellAt(console, 5, 5).pen == CellPen{.fg = {}, .bg = indexed(200)}));
    EXPECT_EQ(cellAt(console, 5, 5).chars[0], U' ');
    console.feed(bytesOf("\x1b[0m\x1b[25;1H\n"));
    EXPECT_EQ(cellAt(console, 0, 0).chars[0], U'B');
    EXPECT_TRUE(cellAt(console, 0, 0).pen.bold);
    console.feed(bytesOf("\x1b[?1049h\x1b[38;5;33mALT"));
    EXPECT_TRUE(cellAt(console, 5, 5).pen == CellPen{});
    EXPECT_EQ(cellAt(console, 24, 2).chars[0], U'T');
    console.feed(bytesOf("\x1b[?1049l"));
    EXPECT_EQ(cellAt(console, 0, 0).chars[0], U'B');
    EXPECT_TRUE(cellAt(console, 0, 0).pen.fg == indexed(100));
}

// What the system writes through the console is no program's, and once the system takes the
// screen, nothing is.
TEST(ProgramCells, OnlyProgramsDrawThem)
{
    TestMachine machine;
    Console& console = machine.pc().console;
    console.show(bytesOf("DOS"));
    EXPECT_FALSE(cellAt(console, 0, 0).drawn);
    console.feed(bytesOf("prog"));
    EXPECT_TRUE(cellAt(console, 0, 3).drawn);
    console.screenTaken();
    EXPECT_FALSE(cellAt(console, 0, 3).drawn);
}

TEST(SgrExtras, FaintAndConcealedTravelAsAFont)
{
    struct Case {
        const char* parameters;
        const char* expected;
    };
    SgrExtras extras;
    const Case cases[] = {
        {"1", "1"},         // nothing of these: as it was
        {"2", "2;11"},      // faint on
        {"8", "8;13"},      // and concealed
        {"22", "22;12"},    // faint off, concealed stays
        {"0;2", "0;2;11"},  // a reset, then faint
        {"0", "0"},         // a reset is enough
        {"14", "10"},       // a font of the program's own: none
        {"38;5;2;48;2;8;8;8", "38;5;2;48;2;8;8;8"},
        {"38:2::1:2:3;48:5:9", "38;2;1;2;3;48:5:9"},  // direct colour in the colon form
        {"4;58;5;3", "4"},                            // no underline colour
    };
    for (const Case& c : cases) EXPECT_EQ(extras.rewrite(c.parameters), c.expected) << c.parameters;
}

}  // namespace
}  // namespace vexta
