/*
 * Checks Console in both directions, from bytes to video memory and from keystrokes to bytes. DOS
 * output enters through show, with text in CP437 and key reassignments obeyed; a program's output
 * enters through feed, as UTF-8 with xterm sequences. Both draw into the same video memory and go
 * on from the BIOS cursor. keyBytes gives what a program reads for a key, after any assignment
 * made through show. The ConsoleRun tests start real processes, so they need /bin/sh and common
 * Unix tools.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/bios/scancodes.h"
#include "platform/console/console.h"
#include "platform/host/programs/environment.h"
#include "platform/host/watchdog.h"
#include "platform/pc.h"
#include "screen/video.h"
#include "support/casename.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using test::attrAt;
using test::attrsAre;
using test::rowText;
using test::TestMachine;
using test::textAt;

// The span only views the string, which must outlive the call that uses it; a temporary made in
// the argument lives until the full expression ends.
std::span<const uint8_t> bytesOf(const std::string& s)
{
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

// What reaches the console and from where: DOS output of the system, or a program's output.
enum class From { Dos, Program };

// Row and column count from 0, while escape sequences count from 1. The attribute holds the
// foreground in bits 0 to 2, bright in bit 3, the background in bits 4 to 6 and blink in bit 7.
struct Cell {
    int row, column;
    uint8_t character, attribute;
};

struct ScreenCase {
    const char* name;
    From from;
    std::string bytes;
    std::vector<Cell> cells;
    CursorPosition cursor;
};

class ConsoleScreen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ConsoleScreen, DrawsIntoVideoMemory)
{
    const ScreenCase& c = GetParam();
    // A new machine for each case, so colours, cursor and scroll region start from their defaults.
    TestMachine machine;
    Console& console = machine.pc().console;
    if (c.from == From::Dos)
        console.show(bytesOf(c.bytes));
    else
        console.feed(bytesOf(c.bytes));
    for (const Cell& cell : c.cells) {
        EXPECT_EQ(machine.pc().video.character(cell.row, cell.column), cell.character)
            << cell.row << "," << cell.column;
        EXPECT_EQ(attrAt(machine.pc(), cell.row, cell.column), cell.attribute) << cell.row << "," << cell.column;
    }
    EXPECT_EQ(machine.pc().video.cursor().row, c.cursor.row);
    EXPECT_EQ(machine.pc().video.cursor().column, c.cursor.column);
}

// ANSI has red as 1 and blue as 4, the attribute has them the other way round: 31;44 becomes
// foreground 4 on background 1, 0x14, and 33;41 becomes 0x46. The euro sign has no CP437 code and
// shows as a question mark. With the region at rows 2 to 5, the line feed moves "three" from index
// 2 to 1 and "four" from 3 to 2, while "six" at index 5 stays. A line feed alone keeps the column,
// hence the final cursor at column 4.
INSTANTIATE_TEST_SUITE_P(
    Bytes, ConsoleScreen,
    ::testing::Values(
        ScreenCase{"sgr_in_dos_colours", From::Dos, "\x1b[31;44mX", {{0, 0, 'X', 0x14}}, {0, 1}},
        ScreenCase{"bold_is_bright", From::Program, "\x1b[1;32mG", {{0, 0, 'G', 0x0A}}, {0, 1}},
        ScreenCase{"blink_is_bit_7", From::Program, "\x1b[5;37;40mB", {{0, 0, 'B', 0x87}}, {0, 1}},
        ScreenCase{"reverse_swaps", From::Program, "\x1b[7mR", {{0, 0, 'R', 0x70}}, {0, 1}},
        ScreenCase{"bright_colours_90", From::Program, "\x1b[94mb", {{0, 0, 'b', 0x09}}, {0, 1}},
        ScreenCase{"reset_is_light_grey", From::Dos, "\x1b[31m\x1b[0mN", {{0, 0, 'N', 0x07}}, {0, 1}},
        ScreenCase{"dos_clear_homes_in_current_colours",
                   From::Dos,
                   "abc\r\n\r\nxyz\x1b[33;41m\x1b[2J",
                   {{0, 0, ' ', 0x46}, {2, 1, ' ', 0x46}, {24, 79, ' ', 0x46}},
                   {0, 0}},
        ScreenCase{"program_clear_keeps_cursor", From::Program, "abc\r\nxy\x1b[2J", {{0, 0, ' ', 0x07}}, {1, 2}},
        ScreenCase{"erase_line_in_current_colours",
                   From::Program,
                   "\x1b[41m\x1b[K",
                   {{0, 0, ' ', 0x47}, {0, 79, ' ', 0x47}, {1, 0, ' ', 0x07}},
                   {0, 0}},
        ScreenCase{"unicode_as_cp437",
                   From::Program,
                   "\xc3\xa9\xe2\x94\x80\xe2\x96\x88\xe2\x82\xac",
                   {{0, 0, 0x82, 0x07}, {0, 1, 0xC4, 0x07}, {0, 2, 0xDB, 0x07}, {0, 3, '?', 0x07}},
                   {0, 4}},
        ScreenCase{"dos_bytes_are_cp437", From::Dos, "\xc4\xdb", {{0, 0, 0xC4, 0x07}, {0, 1, 0xDB, 0x07}}, {0, 2}},
        ScreenCase{"scroll_region_scrolls_only_inside",
                   From::Program,
                   "\x1b[3;1Hthree\x1b[4;1Hfour\x1b[6;1Hsix\x1b[2;5r\x1b[5;1H\n",
                   {{2, 0, 'f', 0x07}, {1, 0, 't', 0x07}, {4, 0, ' ', 0x07}, {5, 0, 's', 0x07}},
                   {4, 0}},
        ScreenCase{"bottom_line_scrolls_screen",
                   From::Program,
                   "top\x1b[25;1Hlast\n",
                   {{0, 0, ' ', 0x07}, {23, 0, 'l', 0x07}, {24, 0, ' ', 0x07}},
                   {24, 4}}),
    test::ByName{});

TEST(Console, AlternateScreenGivesBackTheDosScreen)
{
    TestMachine machine;
    Console& console = machine.pc().console;
    console.feed(bytesOf("dos text"));
    console.feed(bytesOf("\x1b[?1049h"));
    EXPECT_EQ(textAt(machine.pc(), 0, 0, 8), std::string(8, ' '));
    console.feed(bytesOf("\x1b[Hfull screen program"));
    console.feed(bytesOf("\x1b[?1049l"));
    // Nine cells for eight characters: the program wrote over the ninth as well, and it must be
    // blank again.
    EXPECT_EQ(textAt(machine.pc(), 0, 0, 9), "dos text ");
}

TEST(Console, WithoutTheDriverEscapesAreShownAndTheCursorMovesOn)
{
    TestMachine machine(HostChoices{.ansiDriver = false});
    machine.pc().console.show(bytesOf("\x1b[2J\x1b[31mX"));
    // Each byte takes a cell: four for the clear, five for the colour and one for X, which puts X
    // in column 9 and the cursor in column 10.
    EXPECT_EQ(textAt(machine.pc(), 0, 0, 10), "\x1b[2J\x1b[31mX");
    EXPECT_EQ(attrAt(machine.pc(), 0, 9), 0x07);
    EXPECT_EQ(machine.pc().video.cursor().column, 10);
}

TEST(Console, CarriesOnFromTheBiosCursor)
{
    TestMachine machine;
    // Moves the cursor through the video adapter, past the console, which has to pick up the new
    // position before it prints.
    machine.pc().video.setCursorPosition(0, {2, 0});
    machine.pc().console.feed(bytesOf("prompt>"));
    EXPECT_EQ(textAt(machine.pc(), 2, 0, 7), "prompt>");
    machine.pc().video.setCursorPosition(0, {25, 1});  // hidden by the shell
    // Row 25 lies below the last row, 24, so the text goes to row 24 with the column kept.
    machine.pc().console.feed(bytesOf("x"));
    EXPECT_EQ(machine.pc().video.character(24, 1), 'x');
}

struct KeyCase {
    const char* name;
    Keystroke key;
    std::string bytes;
};

class ConsoleKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ConsoleKeys, AreReencodedAsXtermInput)
{
    TestMachine machine;
    EXPECT_EQ(machine.pc().console.keyBytes(GetParam().key.word()), GetParam().bytes);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Keys, ConsoleKeys,
    ::testing::Values(KeyCase{"letter", typedCharacter('a'), "a"}, KeyCase{"enter", namedKey(scan::ENTER), "\r"},
                      KeyCase{"backspace", namedKey(scan::BACKSPACE), "\x7f"},
                      KeyCase{"escape", namedKey(scan::ESC), "\x1b"}, KeyCase{"tab", namedKey(scan::TAB), "\t"},
                      KeyCase{"ctrl_c", ctrlLetter('C'), "\x03"}, KeyCase{"up", namedKey(scan::UP), "\x1b[A"},
                      KeyCase{"delete", namedKey(scan::DELETE), "\x1b[3~"},
                      KeyCase{"page_down", namedKey(scan::PAGE_DOWN), "\x1b[6~"},
                      KeyCase{"f1", functionKey(1), "\x1bOP"}, KeyCase{"f5", functionKey(5), "\x1b[15~"},
                      KeyCase{"f10", functionKey(10), "\x1b[21~"}, KeyCase{"alt_x", altLetter('X'), "\x1bx"},
                      KeyCase{"cp437_letter", Keystroke{0, 0x82, 0}, "\xc3\xa9"}),
    test::ByName{});
// clang-format on

TEST(ConsoleKeys, ReassignedKeysSendTheirAssignment)
{
    TestMachine machine;
    Console& console = machine.pc().console;
    console.show(bytesOf("\x1b[0;62;\"dir /w\";13p"));
    EXPECT_EQ(console.keyBytes(functionKey(4).word()), "dir /w\r");
    console.show(bytesOf("\x1b[0;62;0;72p"));  // F4 gives the up arrow
    // The assigned 0;72 is not sent as raw codes: it is encoded as if the up arrow itself had been
    // pressed.
    EXPECT_EQ(console.keyBytes(functionKey(4).word()), "\x1b[A");
    console.show(bytesOf("\x1b[0;62;0;62p"));
    EXPECT_EQ(console.keyBytes(functionKey(4).word()), "\x1bOS");
}

// Keys are encoded in the modes the program set: application cursor keys send SS3.
TEST(ConsoleKeys, FollowTheProgramsCursorKeyMode)
{
    TestMachine machine;
    Console& console = machine.pc().console;
    console.feed(bytesOf("\x1b[?1h"));
    EXPECT_EQ(console.keyBytes(namedKey(scan::UP).word()), "\x1bOA");
    console.feed(bytesOf("\x1b[?1l"));
    EXPECT_EQ(console.keyBytes(namedKey(scan::UP).word()), "\x1b[A");
}

// The whole command is one argument of sh -c, so pipes, quotes and several commands work as in a
// script.
ProgramLaunch shellCommand(const std::string& command)
{
    return {{"/bin/sh", "-c", command}, "/", consoleEnvironment()};
}

// Output far beyond one read and one slice between key checks reaches standard output whole
// and in order, and the screen ends on its last lines.
TEST(ConsoleRun, LongOutputArrivesWholeAndInOrder)
{
    TestMachine machine(HostChoices{.display = false});
    int status = -1;
    machine.run([&](Shell& shell) { status = shell.pc.console.run(shell.pc, shellCommand("seq 1 300000")); });
    EXPECT_EQ(status, 0);
    std::string expected;
    // seq writes bare line feeds; the terminal it runs on puts a carriage return before each.
    for (int i = 1; i <= 300000; ++i) expected += std::to_string(i) + "\r\n";
    EXPECT_EQ(machine.standardOutput().size(), expected.size());
    // Compared as a plain truth value, so that a failure does not print two strings of over two
    // million bytes.
    EXPECT_TRUE(machine.standardOutput() == expected) << "the output differs from what seq wrote";
    // The output ends with a line feed, which leaves the cursor on row 24 and the last number on
    // row 23.
    EXPECT_EQ(textAt(machine.pc(), 23, 0, 6), "300000");
    EXPECT_EQ(textAt(machine.pc(), 22, 0, 6), "299999");
}

// A host whose emulator may take no time at all: every piece of output it must wait for stops it.
class ImpatientMachine : public TestMachine {
public:
    std::unique_ptr<BoundedWork> boundedWork(std::chrono::milliseconds) override
    {
        return std::make_unique<Watchdog>(std::chrono::milliseconds(0));
    }
    uint16_t programRows() const override { return rows; }
    uint16_t rows = 25;
};

// Output that stops the emulator after its program has ended, from a job it left writing, cuts
// the program off and ends the run; the next program runs as if nothing had happened, and the
// screen has all its rows again, also after a program given fewer.
TEST(ConsoleRun, AnEmulatorStoppedAfterTheProgramEndedEndsThatRunOnly)
{
    for (int rows : {25, 24}) {
        ImpatientMachine machine;
        machine.rows = static_cast<uint16_t>(rows);
        VideoAdapter video(machine.pc().bda, true, true);
        // Built once the machine is complete, so its calls reach the overriding boundedWork; a
        // virtual call made while the base class is constructed would not.
        Console console(machine, video, machine.choices());
        int cutOff = -1;
        int next = -1;
        machine.run([&](Shell& shell) {
            // The ignored hangup is inherited by yes, which keeps writing after the shell has
            // gone. The run therefore gives CUT_OFF_STATUS and not the shell's own 0.
            cutOff = console.run(shell.pc, shellCommand("trap '' HUP; yes & exit 0"));
            next = console.run(shell.pc, shellCommand("exit 3"));
        });
        EXPECT_EQ(cutOff, CUT_OFF_STATUS) << rows;
        EXPECT_EQ(next, 3) << rows;
        EXPECT_EQ(console.screen().programRows(), 25) << rows;
    }
}

// The emulator answers a program's requests: the cursor position report reaches the program.
TEST(ConsoleRun, RepliesOfTheEmulatorReachTheProgram)
{
    TestMachine machine;
    machine.run([&](Shell& shell) {
        // Raw mode lets dd read a reply that has no line end, and -echo keeps it off the screen.
        // The report for row 3, column 5 is ESC [ 3 ; 5 R, six bytes, which is dd's block size. tr
        // turns ESC into E so that the result can be read from the cells.
        shell.pc.console.run(shell.pc, shellCommand("stty raw -echo; printf '\\033[3;5H\\033[6n'; "
                                                    "r=$(dd bs=6 count=1 2>/dev/null); stty sane; "
                                                    "printf '\\033[10;1H'; printf '[%s]' \"$r\" | tr '\\033' E"));
    });
    EXPECT_EQ(textAt(machine.pc(), 9, 0, 8), "[E[3;5R]");
}

// A program asks for the kitty keyboard flags in force and then for the device attributes: the
// console answers with the flags the program pushed, before the emulator's answer to the
// attributes, which programs take as the sign that no answer is coming.
TEST(ConsoleRun, TheKittyQueryIsAnsweredWithTheFlagsInForce)
{
    TestMachine machine;
    machine.run([&](Shell& shell) {
        // The three sequences push flag 1, ask for the flags and ask for the attributes. The
        // answers have five and seven bytes, hence the count of 12; a block size of 1 lets them
        // arrive in separate pieces. The pushed flags are popped again before the program ends.
        shell.pc.console.run(shell.pc,
                             shellCommand("stty raw -echo; printf '\\033[>1u\\033[?u\\033[c'; "
                                          "r=$(dd bs=1 count=12 2>/dev/null); stty sane; "
                                          "printf '\\033[<u\\033[10;1H'; printf '[%s]' \"$r\" | tr '\\033' E"));
    });
    EXPECT_EQ(textAt(machine.pc(), 9, 0, 14), "[E[?1uE[?1;2c]");
}

TEST(ConsoleRun, ProgramOutputReachesVideoMemory)
{
    TestMachine machine;
    int status = 0;
    machine.run([&](Shell& shell) {
        status = shell.pc.console.run(
            shell.pc, shellCommand("printf 'hello\\n\\033[32mgreen\\n'; stty size; echo $TERM; exit 3"));
    });
    EXPECT_EQ(status, 3);
    EXPECT_EQ(textAt(machine.pc(), 0, 0, 5), "hello");
    // Starts at column 0 although printf wrote only a line feed, as the terminal adds the carriage
    // return.
    EXPECT_EQ(textAt(machine.pc(), 1, 0, 5), "green");
    EXPECT_EQ(attrAt(machine.pc(), 1, 0), 0x02);
    EXPECT_EQ(textAt(machine.pc(), 2, 0, 5), "25 80");
    EXPECT_EQ(textAt(machine.pc(), 3, 0, 5), "xterm");
}

// A host whose terminal shows 24 rows, until it is made taller.
class TwentyFourRowMachine : public TestMachine {
public:
    uint16_t programRows() const override { return rows; }
    uint16_t rows = 24;
};

// There a program gets 24 rows: it lays out and scrolls in them, and the last row stays the DOS
// screen's.
TEST(ConsoleRun, AProgramGetsTheRowsTheTerminalShows)
{
    TwentyFourRowMachine machine;
    int status = -1;
    machine.run([&](Shell& shell) {
        // Row 24 does not exist for a program with rows 0 to 23, so the run has to begin by
        // bringing the cursor inside.
        shell.pc.video.setCursorPosition(0, {24, 0});
        status = shell.pc.console.run(shell.pc, shellCommand("stty size; seq 1 30; printf 'end'"));
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(textAt(machine.pc(), 23, 0, 3), "end");
    EXPECT_EQ(textAt(machine.pc(), 22, 0, 3), "30 ");
    // With "end" on row 23 and 30 on row 22, each row above holds its index plus 8; the size line
    // and 1 to 7 have scrolled out.
    EXPECT_EQ(textAt(machine.pc(), 0, 0, 3), "8  ");
    EXPECT_EQ(textAt(machine.pc(), 24, 0, 80), std::string(80, ' '));
    EXPECT_EQ(machine.pc().console.screen().programRows(), 25);
}

// The rows are the program's only while it runs: the next one, once the terminal is taller,
// has all 25.
TEST(ConsoleRun, TheNextProgramGetsAllRowsOnATallerTerminal)
{
    TwentyFourRowMachine machine;
    machine.run([&](Shell& shell) {
        // Row 30 is beyond the screen in both runs, so the cursor stops at the last row the
        // program has: index 23 here, 24 in the second run.
        shell.pc.console.run(shell.pc, shellCommand("stty size; printf '\\033[30;1Hfirst'"));
        machine.rows = 25;
        shell.pc.console.run(shell.pc, shellCommand("printf '\\033[1;1H'; stty size; printf '\\033[30;1Hsecond'"));
    });
    EXPECT_EQ(textAt(machine.pc(), 0, 0, 5), "25 80");
    EXPECT_EQ(textAt(machine.pc(), 23, 0, 5), "first");
    EXPECT_EQ(textAt(machine.pc(), 24, 0, 6), "second");
}

TEST(ConsoleRun, AProgramEndingOnTheAlternateScreenGivesTheDosScreenBack)
{
    TestMachine machine;
    Pc& pc = machine.pc();
    machine.run([&](Shell& shell) {
        writeTextAt(shell, 0, 0, "BEFORE");
        // The program never switches back, so the end of the run has to leave the alternate screen
        // for it.
        shell.pc.console.run(shell.pc, shellCommand("printf '\\033[?1049hFULL SCREEN'"));
    });
    EXPECT_EQ(textAt(pc, 0, 0, 6), "BEFORE");
    // The next program's alternate screen saves what the shell drew since.
    machine.run([&](Shell& shell) {
        // The two blanks cover the rest of BEFORE, so the six cells tell the newer screen from the
        // older one.
        writeTextAt(shell, 0, 0, "MENU  ");
        shell.pc.console.run(shell.pc, shellCommand("printf '\\033[?1049hX\\033[?1049l'"));
    });
    EXPECT_EQ(textAt(pc, 0, 0, 6), "MENU  ");
}

TEST(ConsoleRun, TypedKeysAndTheF4AssignmentReachTheProgram)
{
    TestMachine machine;
    // The keys are queued before the program starts. F4 needs no Enter after it, because its
    // assignment ends in a carriage return.
    machine.type("abc").press(namedKey(scan::ENTER)).press(functionKey(4));
    machine.pc().console.show(bytesOf("\x1b[0;62;\"second\";13p"));
    machine.run([&](Shell& shell) {
        shell.pc.console.run(shell.pc, shellCommand("read a; read b; echo \"[$a][$b]\""));
    });
    // Row 2, because the echo of the two typed lines fills rows 0 and 1.
    EXPECT_NE(rowText(machine.pc(), 2).find("[abc][second]"), std::string::npos) << rowText(machine.pc(), 2);
}

TEST(ConsoleRun, CtrlCInterruptsTheProgram)
{
    TestMachine machine;
    machine.press(ctrlLetter('C'));
    int status = 0;
    auto start = std::chrono::steady_clock::now();
    machine.run([&](Shell& shell) {
        // Runs sleep without a shell between, so the status comes from the interrupted program
        // itself.
        status = shell.pc.console.run(shell.pc, {{"/bin/sleep", "30"}, "/", consoleEnvironment()});
    });
    // A program ended by a signal gives 128 plus the signal's number, and the interrupt is signal
    // 2.
    EXPECT_EQ(status, 128 + 2);
    // Well below the 30 seconds of sleep, which shows that the key ended it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST(ConsoleRun, AProgramThatCannotStartIsReported)
{
    TestMachine machine;
    // An exception, not an exit status, tells a program that never started from one that ran and
    // failed.
    EXPECT_THROW(machine.pc().console.run(machine.pc(), {{"/nonexistent/program"}, "/", consoleEnvironment()}),
                 LaunchError);
}

TEST(Console, LinesToCursorAreLeftAsText)
{
    TestMachine machine;
    Console& console = machine.pc().console;
    console.show(bytesOf("first   \r\n\xc4 second\r\n"));
    // Blanks at a line's end are dropped, and the CP437 byte 0xC4 comes back as the UTF-8 line
    // character.
    EXPECT_EQ(console.linesToCursor(), "first\n\xe2\x94\x80 second\n");
    console.show(bytesOf("\x1b[2J"));
    EXPECT_EQ(console.linesToCursor(), "");
    // With the cursor below the screen the result is empty, not 25 blank lines.
    machine.pc().video.setCursorPosition(0, {25, 1});
    EXPECT_EQ(console.linesToCursor(), "");
}

// The colour switches and a CLS reach the user's terminal with the lines left behind.
TEST(Console, LinesToCursorKeepTheirColoursAndTheClear)
{
    TestMachine machine;
    Console& console = machine.pc().console;
    console.show(bytesOf("\x1b[37;44m\x1b[2J\x1b[1mbright\x1b[0m plain\r\n"));
    // Both colour switches start with 0 and then name the full colours, so neither depends on the
    // one before: bold on blue gives 0;1;37;44, and the text after the reset 0;37;40.
    EXPECT_EQ(console.linesToCursor(), "\x1b[H\x1b[2J\x1b[0;1;37;44mbright\x1b[0;37;40m plain\n");
}

}  // namespace
}  // namespace vexta
