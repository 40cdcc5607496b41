/*
 * Checks the keyboard routines on a simulated PC: finding a scan code in a key table, waiting for
 * one key, waiting for a key or held modifier and then clearing the screen, and polling for Esc
 * without waiting. The waiting and polling tests queue typed keys, idle time and shift states on
 * the machine, then pass run a function that works on the Shell. Queued steps take effect in
 * order, so the order of those calls is part of each case. Results are read from how the run
 * ended, the simulated clock, the key still ready, the recorded port writes and the screen.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/bios/bda.h"
#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "screen/keyinput.h"
#include "shell.h"
#include "support/casename.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using namespace std::chrono_literals;
using test::attrsAre;
using test::RunEnd;
using test::TestMachine;
using test::textAt;

// An index of nullopt means the lookup must find nothing; otherwise it is the zero-based position
// in the table.
struct LookupCase {
    const char* name;
    KeyTable table;
    uint8_t scan;
    std::optional<int> index;
};

class FindKey : public ::testing::TestWithParam<LookupCase> {};

// Scan code 0 is tried on all three tables because a search that ran on into the terminator would
// report it as a hit. The other nullopt cases are real keys that the table does not hold.
TEST_P(FindKey, FindsEntriesBeforeTheTerminatorOnly)
{
    const LookupCase& c = GetParam();
    EXPECT_EQ(findKey(c.table, c.scan), c.index);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Tables, FindKey,
    ::testing::Values(LookupCase{"commandZero", COMMAND_KEYS, 0, std::nullopt},
                      LookupCase{"protectedZero", PROTECTED_KEYS, 0, std::nullopt},
                      LookupCase{"menuZero", MENU_KEYS, 0, std::nullopt},
                      LookupCase{"commandA", COMMAND_KEYS, 0x1E, 0},
                      LookupCase{"commandV", COMMAND_KEYS, 0x2F, 21},
                      LookupCase{"commandZ", COMMAND_KEYS, 0x2C, std::nullopt},
                      LookupCase{"protectedC", PROTECTED_KEYS, 0x2E, 2},
                      LookupCase{"protectedD", PROTECTED_KEYS, 0x20, std::nullopt},
                      LookupCase{"menuX", MENU_KEYS, 0x2D, 8},
                      LookupCase{"menuEsc", MENU_KEYS, 0x01, std::nullopt}),
    test::ByName{});
// clang-format on

// Index i of the command keys is the key that types the i-th letter, in either case.
TEST(FindKey, CommandKeysAreTheLettersAToV)
{
    // Subtracting 32 turns a lower-case ASCII letter into its capital, 'a' (97) into 'A' (65).
    // Both come from the same key, so both must give the same index.
    for (char letter = 'a'; letter <= 'v'; ++letter) {
        EXPECT_EQ(findKey(COMMAND_KEYS, typedCharacter(static_cast<uint8_t>(letter)).scan), letter - 'a') << letter;
        EXPECT_EQ(findKey(COMMAND_KEYS, typedCharacter(static_cast<uint8_t>(letter - 32)).scan), letter - 'a');
    }
    // 'v' is the last entry, at index 21, so 'w' is the first letter that must miss.
    EXPECT_EQ(findKey(COMMAND_KEYS, typedCharacter('w').scan), std::nullopt);
}

// Idle work comes before idleTick on each pass, one pass per second of waiting, and the key
// read resets the inactivity count.
TEST(WaitKey, RunsIdleWorkEachSecondThenReturnsTheKey)
{
    TestMachine machine;
    machine.settings().saverEnabled = 1;
    // The key is queued behind three idle seconds, so waitKey has to make passes without a key
    // first.
    machine.idle(3s).type("q");
    std::vector<uint16_t> seenBeforeTick;
    BiosKey key;
    auto run = machine.run([&](Shell& shell) {
        key = waitKey(shell, [&](Shell& s) { seenBeforeTick.push_back(s.saver.idleSeconds); });
    });
    EXPECT_EQ(run.how, RunEnd::Returned);
    EXPECT_EQ(key.scan, 0x10);
    EXPECT_EQ(key.character, 'q');
    // Four passes fit into three seconds of waiting. The second pass still sees 0, so the first
    // tick does not raise the count; the next two bring it to 1 and 2.
    EXPECT_EQ(seenBeforeTick, (std::vector<uint16_t>{0, 0, 1, 2}));
    EXPECT_EQ(machine.shell().saver.idleSeconds, 0);
    // The clock stops at exactly three seconds: the key is taken as soon as it is there, with no
    // further second of waiting.
    EXPECT_EQ(machine.now(), Nanos(3s));
}

TEST(WaitKey, KeysComeInTheOrderTyped)
{
    TestMachine machine;
    machine.type("aZ").press(namedKey(scan::ESC));
    std::vector<uint16_t> words;
    machine.run([&](Shell& shell) {
        for (int i = 0; i < 3; ++i) {
            BiosKey k = waitKey(shell);
            // The scan code goes in the high byte and the character in the low one: 'a' has scan
            // 0x1E and character 0x61, which gives 0x1E61.
            words.push_back(static_cast<uint16_t>(k.scan << 8 | k.character));
        }
    });
    EXPECT_EQ(words, (std::vector<uint16_t>{0x1E61, 0x2C5A, 0x011B}));
}

// The port writes, in this order, by which the tests tell that a key was thrown away and not left
// for the next reader.
const std::vector<PortWrite> DISCARD = {{0x61, 0x80}, {0x61, 0x00}, {0x20, 0x20}};

// Compares only the tail, so earlier port writes do not matter. The size test must come first,
// because with fewer than three writes the iterator would point before the start. The 3 has to
// stay equal to the length of DISCARD.
bool endsWithDiscard(const std::vector<PortWrite>& writes)
{
    return writes.size() >= DISCARD.size() && std::equal(DISCARD.begin(), DISCARD.end(), writes.end() - 3);
}

// When ends is false the wait must go on until the script is used up, and discarded is then not
// looked at.
struct AnyKeyCase {
    const char* name;
    bool typeKeys;
    uint8_t shift;
    bool ends;
    bool discarded;
};

class WaitAnyKeyAndClear : public ::testing::TestWithParam<AnyKeyCase> {};

TEST_P(WaitAnyKeyAndClear, EndsOnAKeyOrAHeldModifier)
{
    const AnyKeyCase& c = GetParam();
    TestMachine machine;
    // The idle time comes before the key or modifier, so a correct wait ends at two seconds and
    // not at once.
    machine.idle(2s);
    if (c.typeKeys) machine.type("ab");
    if (c.shift) machine.holdShift(c.shift);
    Shell& shell = machine.shell();
    // The text, the attribute and the idle count are set to values that the routine must visibly
    // change or use: the text has to vanish, the blanks have to take 0x1E, and the count has to
    // fall from 40 to 0.
    writeTextAt(shell, 12, 10, "still here");
    shell.video.CurrentAttr = 0x1E;
    shell.saver.idleSeconds = 40;
    auto run = machine.run([](Shell& s) { waitAnyKeyAndClear(s); });
    const Pc& pc = machine.pc();
    // A wait that never ended must not have cleared the screen either.
    if (!c.ends) {
        EXPECT_EQ(run.how, RunEnd::ScriptUsedUp);
        EXPECT_EQ(textAt(pc, 12, 10, 10), "still here");
        return;
    }
    EXPECT_EQ(run.how, RunEnd::Returned);
    EXPECT_EQ(machine.now(), Nanos(2s));
    EXPECT_EQ(shell.saver.idleSeconds, 0);
    for (int row = 0; row < 25; ++row) {
        EXPECT_EQ(textAt(pc, row, 0, 80), std::string(80, ' ')) << row;
        EXPECT_TRUE(attrsAre(pc, row, 0, 80, 0x1E)) << row;
    }
    EXPECT_EQ(endsWithDiscard(pc.ports.writes()), c.discarded);
    // False for each listed case that gets here: typed keys are discarded, and the modifier cases
    // type none.
    EXPECT_EQ(machine.pc().keyReady().has_value(), c.typeKeys && !c.discarded);
}

// Left Shift ends the wait but right Shift does not, so the two bits cannot be treated as one.
INSTANTIATE_TEST_SUITE_P(
    Enders, WaitAnyKeyAndClear,
    ::testing::Values(AnyKeyCase{"typedKeysAreDiscarded", true, 0, true, true},
                      AnyKeyCase{"heldCtrl", false, bda::CTRL, true, false},
                      AnyKeyCase{"heldAlt", false, bda::ALT, true, false},
                      AnyKeyCase{"heldLeftShift", false, bda::LEFT_SHIFT, true, false},
                      AnyKeyCase{"rightShiftDoesNotEndIt", false, bda::RIGHT_SHIFT, false, false},
                      AnyKeyCase{"locksDoNotEndIt", false, bda::NUM_LOCK | bda::CAPS_LOCK, false, false}),
    test::ByName{});

// A key typed while Ctrl ends the wait is left for whoever reads next.
TEST(WaitAnyKeyAndClear, HeldCtrlLeavesALaterKeyInTheBuffer)
{
    TestMachine machine;
    // Ctrl ends the first wait after one second, while 'k' comes a second later, once Ctrl is
    // released. The waitKey call must therefore wait on until it arrives.
    machine.idle(1s).holdShift(bda::CTRL).idle(1s).holdShift(0).type("k");
    BiosKey next;
    machine.run([&](Shell& s) {
        waitAnyKeyAndClear(s);
        next = waitKey(s);
    });
    EXPECT_EQ(next.character, 'k');
}

// The expected state after one poll: the value of the EscPressed flag, and whether a key is still
// ready.
struct EscapeCase {
    const char* name;
    std::string typed;  // "\x1b" stands for the Esc key
    uint8_t escPressed;
    bool keyLeft;
};

class PollEscape : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(PollEscape, ConsumesOneKeyAndNeverWaits)
{
    const EscapeCase& c = GetParam();
    TestMachine machine;
    for (char ch : c.typed) ch == '\x1b' ? machine.press(namedKey(scan::ESC)) : machine.type(std::string(1, ch));
    // These five seconds must stay unused; if the poll waited at all, the clock would no longer
    // read 0.
    machine.idle(5s);
    Shell& shell = machine.shell();
    // Starting from 1 shows that the poll clears the flag itself, both for another key and for no
    // key.
    shell.flags.EscPressed = 1;
    auto run = machine.run([](Shell& s) { pollEscape(s); });
    EXPECT_EQ(run.how, RunEnd::Returned);
    EXPECT_EQ(machine.now(), Nanos(0));
    EXPECT_EQ(shell.flags.EscPressed, c.escPressed);
    // With 'x' then Esc queued, the poll takes only 'x': the flag becomes 0 and Esc stays ready
    // for the next reader.
    EXPECT_EQ(machine.pc().keyReady().has_value(), c.keyLeft);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Keys, PollEscape,
                         ::testing::Values(EscapeCase{"x", "x", 0, false}, EscapeCase{"esc", "\x1b", 1, false},
                                           EscapeCase{"none", "", 0, false},
                                           EscapeCase{"xThenEsc", "x\x1b", 0, true}),
                         test::ByName{});
// clang-format on

}  // namespace
}  // namespace vexta
