#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/console/outputguard.h"
#include "platform/host/programs/environment.h"
#include "platform/pc.h"
#include "support/casename.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using test::TestMachine;
using test::textAt;

// The span only looks into the string. A temporary lives to the end of the full expression, so
// passing the result straight to a call works, but keeping it would not.
std::span<const uint8_t> bytesOf(const std::string& s)
{
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

std::string repeated(const std::string& part, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) out += part;
    return out;
}

// What a program writes, in the pieces it arrives in, and what the emulator is given.
struct GuardCase {
    const char* name;
    std::vector<std::string> pieces;
    std::string passed;
};

class OutputGuardFilter : public ::testing::TestWithParam<GuardCase> {};

TEST_P(OutputGuardFilter, PassesOnlyWholeSafeUnits)
{
    // One guard takes all pieces of a case, as it would successive reads; a fresh one for each
    // piece would lose the split sequences.
    OutputGuard guard;
    std::string passed;
    for (const std::string& piece : GetParam().pieces) passed += guard.filter(bytesOf(piece));
    EXPECT_EQ(passed, GetParam().passed);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Bytes, OutputGuardFilter,
    ::testing::Values(
        // What well-formed programs write arrives as it was written.
        GuardCase{"text_and_controls", {"ab\r\n\tc\b\a"}, "ab\r\n\tc\b\a"},
        GuardCase{"sgr_and_cursor", {"\x1b[1;31mX\x1b[10;20H\x1b[K"}, "\x1b[1;31mX\x1b[10;20H\x1b[K"},
        GuardCase{"private_modes", {"\x1b[?1049h\x1b[?25l\x1b[>c\x1b[2 q"}, "\x1b[?1049h\x1b[?25l\x1b[>c\x1b[2 q"},
        GuardCase{"colour_subparameters", {"\x1b[38:5:200m\x1b[48;2;1;2;3m"}, "\x1b[38:5:200m\x1b[48;2;1;2;3m"},
        GuardCase{"charset_and_escapes", {"\x1b(0qx\x1b(B\x1b" "7\x1b" "8\x1bM"}, "\x1b(0qx\x1b(B\x1b" "7\x1b" "8\x1bM"},
        GuardCase{"utf8_text", {"\xc3\xa9\xe2\x94\x80\xf0\x9f\x98\x80"}, "\xc3\xa9\xe2\x94\x80\xf0\x9f\x98\x80"},
        GuardCase{"utf8_split_between_reads", {"\xc3", "\xa9", "\xe2\x94", "\x80"}, "\xc3\xa9\xe2\x94\x80"},
        GuardCase{"sequence_split_between_reads", {"\x1b", "[3", "1m", "\x1b]0;ti", "tle\x07"},
                  "\x1b[31m\x1b]0;title\x1b\\"},
        GuardCase{"repeat_after_a_character", {"x\x1b[3b", "\xe2\x94\x80\x1b[5b"}, "x\x1b[3b\xe2\x94\x80\x1b[5b"},
        GuardCase{"sixteen_parameters", {"\x1b[" + repeated("1;", 15) + "1m"}, "\x1b[" + repeated("1;", 15) + "1m"},
        GuardCase{"title_and_status_request", {"\x1b]2;vim\x1b\\\x1bP$qm\x1b\\"}, "\x1b]2;vim\x1b\\\x1bP$qm\x1b\\"},
        // Runs and whole sequences pass unchanged; where a read cuts one, or a malformed unit
        // stands beside them, the rest is taken as it would be a byte at a time.
        GuardCase{"sgr_split_inside_a_number", {"ab\x1b[1;3", "1mcd"}, "ab\x1b[1;31mcd"},
        GuardCase{"sgr_split_after_the_escape", {"ab\x1b", "[38;5;208mcd"}, "ab\x1b[38;5;208mcd"},
        GuardCase{"private_mode_split_after_the_bracket", {"ab\x1b[", "?1049h"}, "ab\x1b[?1049h"},
        GuardCase{"utf8_split_after_a_run", {"ab\xe4\xb8", "\xad" "cd", "ab\xf0", "\x9f\x98\x80"},
                  "ab\xe4\xb8\xad" "cdab\xf0\x9f\x98\x80"},
        GuardCase{"invalid_utf8_between_valid_runs",
                  {"ab\xc3\xa9\xe0\x80\xaf\xc3\xa9" "cd\xed\xa0\x80\xe2\x94\x80\xf4\x90\x80\x80\xf0\x9f\x98\x80"
                   "\x80\xc3\xa9\xf5\x80\x80\x80x\xc2\x9fy\xc0\xaf"},
                  "ab\xc3\xa9\xef\xbf\xbd\xc3\xa9" "cd\xef\xbf\xbd\xe2\x94\x80\xef\xbf\xbd\xf0\x9f\x98\x80"
                  "\xef\xbf\xbd\xc3\xa9\xef\xbf\xbdxy\xef\xbf\xbd"},
        GuardCase{"many_digits_inside_an_sgr",
                  {"\x1b[38;5;0000000208m\x1b[1;99999999999m\x1b[65535;65536H\x1b[00m\x1b[0m"},
                  "\x1b[38;5;208m\x1b[1;65535m\x1b[65535;65535H\x1b[0m\x1b[0m"},
        GuardCase{"repeat_after_the_last_glyph_of_a_run",
                  {"x\xc2\x94\x1b[2b", "\xe4\xb8\xad\x1b[2b", "\xe4\xb8\xadx\x1b[2b", "\xc3\xa9\x1b[2b"},
                  "x\x1b[2b\xe4\xb8\xad\xe4\xb8\xadx\x1b[2b\xc3\xa9\x1b[2b"},
        GuardCase{"sgr_that_carries_faint_as_a_font", {"\x1b[0;2m\x1b[1m\x1b[22m"}, "\x1b[0;2;11m\x1b[1m\x1b[22;10m"},
        // Numbers keep their meaning in a bounded form.
        GuardCase{"leading_zeros", {"\x1b[001;002H"}, "\x1b[1;2H"},
        GuardCase{"huge_parameter", {"\x1b[99999999999999999999999C"}, "\x1b[65535C"},
        // What could crash or stop the emulator does not reach it.
        GuardCase{"c1_control_as_utf8", {"a\xc2\x94" "b\xc2\x9b" "c"}, "abc"},
        GuardCase{"c1_then_repeat", {"\xc2\x94\x1b[b"}, ""},
        GuardCase{"seventeen_parameters", {"\x1b[" + repeated("1;", 16) + "1mX"}, "X"},
        GuardCase{"twenty_two_parameters", {"\x1b[;;;;;;;;;;;;;;;;;;;;;@X"}, "X"},
        GuardCase{"repeat_of_more_than_a_screen", {"x\x1b[65535b", "y\x1b[2000b"}, "x\x1b[2015by\x1b[2000b"},
        GuardCase{"repeat_with_nothing_printed", {"\x1b[b\x1b[5b"}, ""},
        GuardCase{"repeat_after_a_combining_mark", {"e\xcc\x81\x1b[2b"}, "e\xcc\x81"},
        GuardCase{"repeat_after_a_reset", {"x\x1b" "c\x1b[2b", "y\x1b[!p\x1b[2b"}, "x\x1b" "cy\x1b[!p"},
        GuardCase{"control_and_escape_inside_a_string", {"\x1b]0;t\x1b\n", "\x1b[Hok"}, "\n\x1b[Hok"},
        GuardCase{"nul_inside_a_string", {"\x1bP$q\x1b", std::string("\0m\x1b\\", 4)}, "\x1bm"},
        GuardCase{"controls_dropped_from_a_string", {"\x1b]0;h\ni\x7f\x07"}, "\x1b]0;hi\x1b\\"},
        GuardCase{"overlong_osc_number", {"\x1b]1234567;x\x07ok"}, "ok"},
        GuardCase{"strings_the_emulator_does_not_act_on", {"\x1b]52;c;eA==\x07\x1b]4;1;?\x07\x1bPq#0\x1b\\ok"}, "ok"},
        GuardCase{"unknown_status_request", {"\x1bP$qm:\x1b\\\x1bP$qx\x1b\\ok"}, "ok"},
        GuardCase{"status_requests_it_knows", {"\x1bP$qr\x1b\\\x1bP$q q\x1b\\"}, "\x1bP$qr\x1b\\\x1bP$q q\x1b\\"},
        GuardCase{"overlong_string", {"\x1b]0;" + std::string(5000, 'a') + "\x07ok"}, "ok"},
        GuardCase{"sos_pm_apc", {"\x1bXa\x1b\\\x1b^b\x1b\\\x1b_c\x07ok"}, "ok"},
        GuardCase{"string_cancelled", {"\x1b]0;abc\x18ok"}, "ok"},
        GuardCase{"string_broken_by_an_escape", {"\x1b]0;ab\x1b[Hok"}, "\x1b[Hok"},
        // Malformed input is dropped or shown as the replacement character.
        GuardCase{"invalid_utf8", {"\xff" "a\xc0\xaf" "b\xed\xa0\x80"}, "\xef\xbf\xbd" "a\xef\xbf\xbd" "b\xef\xbf\xbd"},
        GuardCase{"utf8_cut_by_a_control", {"\xe2\x94\n"}, "\xef\xbf\xbd\n"},
        GuardCase{"nul_del_can_sub", {std::string("a\0b\x7f\x18\x1a" "c", 7)}, "abc"},
        GuardCase{"control_inside_csi_acts_at_once", {"\x1b[1\r;2H"}, "\r\x1b[1;2H"},
        GuardCase{"escape_restarts_csi", {"\x1b[12\x1b[3Ax"}, "\x1b[3Ax"},
        GuardCase{"leader_after_parameters", {"\x1b[1?h\x1b[?1;?2h"}, ""},
        GuardCase{"too_many_intermediates", {"\x1b[1    q\x1b(((((B"}, ""},
        GuardCase{"stray_string_terminator", {"\x1b\\ok"}, "ok"},
        GuardCase{"sequence_opened_after_intermediates", {"\x1b*P$q\\\x07\x1b([1;2H\x1b#]0;t\x07ok"}, "$q\\\x07" "1;2H0;t\x07ok"}),
    test::ByName{});
// clang-format on

TEST(OutputGuard, ResetForgetsAnUnfinishedSequence)
{
    OutputGuard guard;
    // The open title is held back, so nothing comes out yet.
    EXPECT_EQ(guard.filter(bytesOf("\x1b]0;never ended")), "");
    guard.reset();
    // Without the reset this text would be taken as more of the title and vanish.
    EXPECT_EQ(guard.filter(bytesOf(" Press any key")), " Press any key");
}

// The modes a program sets are read from its sequences whether they come whole in one read or
// cut across two.
TEST(OutputGuard, ReadsModesFromWholeAndCutSequences)
{
    for (size_t cut : {size_t{0}, size_t{2}, size_t{5}, size_t{9}}) {
        const std::string bytes = "\x1b[?1;2004h\x1b=";
        OutputGuard guard;
        guard.filter(bytesOf(bytes.substr(0, cut)));
        guard.filter(bytesOf(bytes.substr(cut)));
        EXPECT_TRUE(guard.modes().cursorKeys) << cut;
        EXPECT_TRUE(guard.modes().bracketedPaste) << cut;
        EXPECT_TRUE(guard.modes().keypad) << cut;
        guard.filter(bytesOf("\x1b[?2004l"));
        EXPECT_FALSE(guard.modes().bracketedPaste) << cut;
    }
}

// The kitty keyboard query is no business of the emulator's: the guard answers it with the flags
// the program's sequences have set so far, whole or cut across reads.
TEST(OutputGuard, AnswersTheKittyQueryWithTheFlagsInForce)
{
    struct Case {
        std::vector<std::string> pieces;
        std::string passed;
        std::string answers;
    };
    const Case cases[] = {
        {{"\x1b[?u"}, "", "\x1b[?0u"},
        {{"\x1b[>5u\x1b[?u"}, "\x1b[>5u", "\x1b[?5u"},
        {{"\x1b[>5u\x1b[", "?u", "\x1b[=2;2u\x1b[?", "u\x1b[<u\x1b[?u"},
         "\x1b[>5u\x1b[=2;2u\x1b[<u",
         "\x1b[?5u\x1b[?7u\x1b[?0u"},
        {{"\x1b[?1u\x1b[?;u"}, "\x1b[?1u\x1b[?;u", ""},  // not the query
    };
    for (const Case& c : cases) {
        OutputGuard guard;
        std::string passed;
        for (const std::string& piece : c.pieces) passed += guard.filter(bytesOf(piece));
        EXPECT_EQ(passed, c.passed) << c.pieces.front();
        EXPECT_EQ(guard.takeAnswers(), c.answers) << c.pieces.front();
        EXPECT_EQ(guard.takeAnswers(), "");
    }
    OutputGuard guard;
    guard.filter(bytesOf("\x1b[?u"));
    guard.reset();
    EXPECT_EQ(guard.takeAnswers(), "");
}

// The bytes of the faults found, as a program writes them, and the console after them: it still
// draws what comes next where it should.
struct HostileCase {
    const char* name;
    // A std::string and not a char pointer, because one case holds a NUL.
    std::string bytes;
};

class HostileOutput : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileOutput, LeavesTheConsoleDrawing)
{
    TestMachine machine;
    Console& console = machine.pc().console;
    console.feed(bytesOf(GetParam().bytes));
    // Homes the cursor and clears the attributes, so the two letters have one right place whatever
    // the bytes before them did; the cursor must then stand at column 2.
    console.feed(bytesOf("\x1b[H\x1b[0mok"));
    EXPECT_EQ(textAt(machine.pc(), 0, 0, 2), "ok");
    EXPECT_EQ(machine.pc().video.cursor().row, 0);
    EXPECT_EQ(machine.pc().video.cursor().column, 2);
}

// The bytes are mostly in octal, whose escapes end after three digits, so a digit or letter may
// follow directly. 302 224 is the UTF-8 form of the control U+0094.
INSTANTIATE_TEST_SUITE_P(
    Faults, HostileOutput,
    ::testing::Values(HostileCase{"c1_as_utf8_then_repeat", "\302\224\033[b"},
                      HostileCase{"c1_as_utf8_alone", "\302\224\302\224\302\224"},
                      HostileCase{"c1_at_the_right_edge", "\033[1;80H\302\224\302\224x\033[3b"},
                      HostileCase{"more_than_sixteen_parameters", "\033[;;;;;;;;;;;;;;;;;;;;;@X"},
                      HostileCase{"repeat_before_any_character", "\033[b"},
                      HostileCase{"repeat_after_a_lone_combining_mark", "\r\xcc\x81\033[9b"},
                      HostileCase{"osc_broken_at_the_end_of_a_read", "\033]2;title\033\n"},
                      HostileCase{"dcs_broken_at_the_end_of_a_read", std::string("\033P$q\033\0", 6)},
                      HostileCase{"status_request_opened_after_an_intermediate", "\033*P$q\\\007"},
                      HostileCase{"csi_opened_after_an_intermediate", "\033([;;;;;;;;;;;;;;;;;;;;;@X"},
                      HostileCase{"unknown_status_request", "\033]0;tii\364etii\007\033P$qm:\033\\\216"}),
    test::ByName{});

TEST(HostileOutput, ACursorOffTheRowNeverReachesTheBiosCursor)
{
    TestMachine machine;
    // Two controls that print nothing, so the cursor must not have left the first cell.
    machine.pc().console.feed(bytesOf("\302\224\302\224"));
    CursorPosition cursor = machine.pc().video.cursor();
    EXPECT_EQ(cursor.row, 0);
    EXPECT_EQ(cursor.column, 0);
}

// Whatever coordinates the emulator reports, the callbacks write only inside video memory: a
// screen of marks keeps every mark outside the part that lies on the screen.
TEST(ConsoleCallbacks, KeepToTheScreen)
{
    TestMachine machine;
    ConsoleScreen& console = machine.pc().console.screen();
    VideoAdapter& video = machine.pc().video;
    auto mark = [&] {
        for (size_t i = 0; i < video.memory.size(); i += 2) video.memory[i] = '#', video.memory[i + 1] = 0x1E;
    };
    auto blanks = [&] {
        int count = 0;
        for (size_t i = 0; i < video.memory.size(); i += 2) count += video.memory[i] == ' ';
        return count;
    };
    const uint32_t glyph[] = {'Z', 0};

    mark();
    console.putGlyph(glyph, 1, 0, -1);
    console.putGlyph(glyph, 1, -1, 5);
    console.putGlyph(glyph, 1, 25, 0);
    console.putGlyph(glyph, 2, 24, 79);  // a wide glyph at the last cell keeps to it
    EXPECT_EQ(video.character(24, 79), 'Z');
    EXPECT_EQ(video.character(24, 78), '#');

    mark();
    console.erase(-3, -3, 2, 2);  // the part on the screen: rows 0-1, columns 0-1
    EXPECT_EQ(blanks(), 4);
    console.erase(20, 70, 1000, 1000);
    EXPECT_EQ(blanks(), 4 + 5 * 10);
    console.erase(30, 0, 40, 80);
    console.erase(5, 5, 3, 3);
    EXPECT_EQ(blanks(), 54);

    mark();
    video.memory[0] = 'A';
    console.moveRect(0, 1, 0, 0, 1, 100);  // cut where the destination leaves the row
    EXPECT_EQ(video.character(0, 1), 'A');
    console.moveRect(0, 0, 0, 0, -4, -4);
    EXPECT_EQ(video.character(0, 0), 'A');
    mark();
    video.memory[(5 * 80) * 2] = 'B';
    console.moveRect(-5, 0, 0, 0, 10, 80);  // rows 5-9 land on rows 0-4
    EXPECT_EQ(video.character(0, 0), 'B');
    video.memory[(24 * 80 + 3) * 2] = 'C';
    console.moveRect(0, 0, 20, 0, 10, 80);  // only rows 20-24 exist to move
    EXPECT_EQ(video.character(4, 3), 'C');

    mark();
    console.scrollRows(-5, 40, 1);  // the whole screen up by one
    console.settle();
    EXPECT_EQ(blanks(), 80);
    EXPECT_EQ(video.character(24, 0), ' ');
    console.scrollRows(30, 40, -1);
    console.settle();
    EXPECT_EQ(blanks(), 80);

    console.moveCursor(-1, 200);
    EXPECT_EQ(video.cursor().row, 0);
    EXPECT_EQ(video.cursor().column, 79);
}

// Runs the text in /bin/sh from the root directory, with the environment that the console gives
// its programs.
ProgramLaunch shellCommand(const std::string& command)
{
    return {{"/bin/sh", "-c", command}, "/", consoleEnvironment()};
}

// The faults as programs in the console's pseudo-terminal: each ends, and its status and the
// text it writes after the bytes come back.
TEST(HostileOutput, ProgramsInThePseudoTerminalEndAndKeepDrawing)
{
    const char* commands[] = {
        "printf '\\302\\224\\033[b'",
        "printf '\\033[;;;;;;;;;;;;;;;;;;;;;@X'",
        "printf '\\033[b'",
    };
    for (const char* command : commands) {
        TestMachine machine;
        int status = -1;
        machine.run([&](Shell& shell) {
            status =
                shell.pc.console.run(shell.pc, shellCommand(std::string(command) + "; printf '\\033[Hafter'; exit 7"));
        });
        EXPECT_EQ(status, 7) << command;
        EXPECT_EQ(textAt(machine.pc(), 0, 0, 5), "after") << command;
    }
}

}  // namespace
}  // namespace vexta
