/*
 * Checks which terminal input modes a program switches on through its escape sequences, and how
 * those modes shape the keys it is sent. Program output goes in through feed, while show carries
 * what the system writes, such as key reassignments. The resulting InputModes are read back with
 * programModes(), caught in the machine's programModes override, or seen in the bytes that
 * terminalKey and keyBytes return. Modes persist from call to call on one console, so the order of
 * the calls matters and each test builds a machine of its own.
 */
#include "platform/console/programmodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bios/scancodes.h"
#include "platform/console/console.h"
#include "platform/host/programs/environment.h"
#include "platform/pc.h"
#include "support/casename.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using test::TestMachine;

// The span points into s and owns nothing. A string literal passed here becomes a temporary that
// lives to the end of the full expression, which covers a call such as feed(bytesOf("...")) but
// not a span kept for later.
std::span<const uint8_t> bytesOf(const std::string& s)
{
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

struct ModesCase {
    const char* name;
    std::vector<std::string> pieces;  // what the program writes, one read after another
    // Modes a case does not name keep their defaults, so {.keypad = true} also demands that the
    // others are off.
    InputModes expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the object's
// raw bytes.
void PrintTo(const ModesCase& c, std::ostream* out) { *out << c.name; }

class ProgramModesFromOutput : public testing::TestWithParam<ModesCase> {};

TEST_P(ProgramModesFromOutput, AreWhatTheSequencesSet)
{
    const ModesCase& c = GetParam();
    TestMachine machine;
    Console& console = machine.pc().console;
    // One feed per piece, so a sequence may begin in one call and end in the next: "\x1b[?20"
    // followed by "04h" has to switch on mode 2004 just as the unbroken sequence does.
    for (const std::string& piece : c.pieces) console.feed(bytesOf(piece));
    InputModes modes = console.programModes();
    EXPECT_EQ(modes.cursorKeys, c.expected.cursorKeys);
    EXPECT_EQ(modes.keypad, c.expected.keypad);
    EXPECT_EQ(modes.bracketedPaste, c.expected.bracketedPaste);
    EXPECT_EQ(modes.focus, c.expected.focus);
    EXPECT_EQ(modes.mouse, c.expected.mouse);
    EXPECT_EQ(modes.modifyOtherKeys, c.expected.modifyOtherKeys);
    // The flags are bits on a stack. Pushing 1 and then adding 8 with "=8;2u" gives 9, pushing 15
    // and taking 2 away with "=2;3u" gives 13, and popping nine entries after one push ends at 0.
    EXPECT_EQ(modes.kittyFlags, c.expected.kittyFlags);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Sequences, ProgramModesFromOutput,
    testing::Values(
        ModesCase{"none", {"plain text\r\n"}, {}},
        ModesCase{"curses keypad on", {"\x1b[?1h\x1b="}, {.cursorKeys = true, .keypad = true}},
        ModesCase{"curses keypad off", {"\x1b[?1h\x1b=", "\x1b[?1l\x1b>"}, {}},
        ModesCase{"numeric keypad mode", {"\x1b[?66h"}, {.keypad = true}},
        ModesCase{"several in one", {"\x1b[?1;1004;2004h"}, {.cursorKeys = true, .bracketedPaste = true, .focus = true}},
        ModesCase{"one reset of several", {"\x1b[?1;2004h", "\x1b[?2004l"}, {.cursorKeys = true}},
        ModesCase{"split across reads", {"\x1b[?20", "04h"}, {.bracketedPaste = true}},
        ModesCase{"mouse from the emulator", {"\x1b[?1002h"}, {.mouse = 2}},
        ModesCase{"modify other keys", {"\x1b[>4;2m"}, {.modifyOtherKeys = 2}},
        ModesCase{"modify other keys default", {"\x1b[>4;1m", "\x1b[>4m"}, {}},
        ModesCase{"kitty push", {"\x1b[>5u"}, {.kittyFlags = 5}},
        ModesCase{"kitty push and pop", {"\x1b[>5u\x1b[>1u", "\x1b[<u"}, {.kittyFlags = 5}},
        ModesCase{"kitty pop too many", {"\x1b[>5u\x1b[<9u"}, {}},
        ModesCase{"kitty flags added", {"\x1b[>1u\x1b[=8;2u"}, {.kittyFlags = 9}},
        ModesCase{"kitty flags taken away", {"\x1b[>15u\x1b[=2;3u"}, {.kittyFlags = 13}},
        ModesCase{"soft reset", {"\x1b[?1h\x1b=\x1b[?2004h\x1b[!p"}, {.bracketedPaste = true}},
        ModesCase{"full reset", {"\x1b[?1h\x1b[?2004h\x1b[>4;1m\x1b" "c"}, {}},
        ModesCase{"malformed is nothing", {"\x1b[?1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18h"}, {}}),
    test::ByName{});
// clang-format on

// A host that remembers what it was told of the program's modes.
class ModeRecordingMachine : public TestMachine {
public:
    // Stores a copy of every report in order, so that modes which were in force only for a while
    // can still be found after the program has ended.
    void programModes(const InputModes& modes) override { told.push_back(modes); }
    std::vector<InputModes> told;
};

// The command is a single argument of sh -c, so the shell itself handles its quotes and
// semicolons.
ProgramLaunch shellCommand(const std::string& command)
{
    return {{"/bin/sh", "-c", command}, "/", consoleEnvironment()};
}

// The host hears of each change, and the program's end puts everything back: the next program
// and the keys encoded for it start from a fresh terminal's modes.
TEST(ProgramModes, TheHostIsToldAndTheEndPutsThemBack)
{
    ModeRecordingMachine machine;
    machine.run([&](Shell& shell) {
        // The doubled backslashes leave \033 for the shell's printf to turn into ESC. The program
        // exits without undoing its modes, so the reset seen below cannot come from its own
        // output.
        shell.pc.console.run(shell.pc, shellCommand("printf '\\033[?1h\\033=\\033[?2004h\\033[>3u'; exit 0"));
    });
    // One report for the modes being set and one for their return is the least there can be. The
    // assertion also keeps back() from being called on an empty vector.
    ASSERT_GE(machine.told.size(), 2u);
    bool sawSet = false;
    // The output may arrive in one read or several, so the number of reports is not fixed; it is
    // enough that one of them shows all four settings together.
    for (const InputModes& modes : machine.told)
        sawSet |= modes.cursorKeys && modes.keypad && modes.bracketedPaste && modes.kittyFlags == 3;
    EXPECT_TRUE(sawSet);
    EXPECT_TRUE(machine.told.back() == InputModes{});
    // ESC [ B is the plain form of the Down key. Had cursor key mode survived the program, this
    // would be ESC O B.
    EXPECT_EQ(machine.pc().console.keyBytes(namedKey(scan::DOWN).word()), "\x1b[B");
}

struct KeyCase {
    const char* name;
    std::string output;  // what the program wrote before
    std::string bytes;   // the key as the terminal sent it
    // Empty for the paste frames, which stand for no key.
    Keystroke keystroke;
    // An empty string means that nothing may reach the program.
    std::string expected;
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class KeysFromTheTerminal : public testing::TestWithParam<KeyCase> {};

TEST_P(KeysFromTheTerminal, ReachTheProgramInItsModes)
{
    const KeyCase& c = GetParam();
    TestMachine machine;
    Console& console = machine.pc().console;
    // The quoted text and the number 13 together make F4 yield dir and a carriage return.
    console.show(bytesOf("\x1b[0;62;\"dir\";13p\x1b[120;\"X\"p"));  // F4 and the letter x reassigned
    console.feed(bytesOf(c.output));
    // The form the terminal used does not decide the result: with mode 1 set, ESC [ B comes out as
    // ESC O B, and without it ESC O H comes out as ESC [ H.
    EXPECT_EQ(console.terminalKey(c.bytes, c.keystroke.word()), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Keys, KeysFromTheTerminal,
    testing::Values(
        KeyCase{"down as sent in cursor mode", "", "\x1b[B", namedKey(scan::DOWN), "\x1b[B"},
        KeyCase{"down in cursor form to an application", "\x1b[?1h", "\x1b[B", namedKey(scan::DOWN), "\x1bOB"},
        KeyCase{"down in application form to an application", "\x1b[?1h", "\x1bOB", namedKey(scan::DOWN), "\x1bOB"},
        KeyCase{"home in application form to a plain program", "", "\x1bOH", namedKey(scan::HOME), "\x1b[H"},
        KeyCase{"ctrl up passes as it is", "\x1b[?1h", "\x1b[1;5A", Keystroke{0x8D, 0, 0}, "\x1b[1;5A"},
        KeyCase{"reassigned f4", "\x1b[?1h", "\x1bOS", functionKey(4), "dir\r"},
        KeyCase{"reassigned letter", "", "x", typedCharacter('x'), "X"},
        KeyCase{"paste frame to a program without it", "", "\x1b[200~", Keystroke{}, ""},
        KeyCase{"paste frame to a program that asked", "\x1b[?2004h", "\x1b[200~", Keystroke{}, "\x1b[200~"}),
    test::ByName{});
// clang-format on

// What is pasted passes whole: a reassigned key inside the frame is the text it was.
TEST(KeysFromTheTerminal, APasteKeepsReassignedKeysAsTheyWere)
{
    TestMachine machine;
    Console& console = machine.pc().console;
    console.show(bytesOf("\x1b[120;\"X\"p"));
    // Without mode 2004 the frames themselves would be dropped, as in the table above.
    console.feed(bytesOf("\x1b[?2004h"));
    std::string sent;
    // All keys go through the same console, since the opening frame has to affect the calls after
    // it: the first x becomes X, the one inside the frame stays x, and the one after the closing
    // frame is X again.
    for (std::string_view key : {"x", "\x1b[200~", "x", "\r", "\x1b[201~", "x"})
        sent += console.terminalKey(key, key == "x"    ? typedCharacter('x').word()
                                         : key == "\r" ? namedKey(scan::ENTER).word()
                                                       : 0);
    EXPECT_EQ(sent, "X\x1b[200~x\r\x1b[201~X");
}

}  // namespace
}  // namespace vexta
