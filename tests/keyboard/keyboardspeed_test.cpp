/*
 * Runs the keyboard speed dialog and its sending routines on a simulated PC, then checks the
 * screen cells, the bytes written to the keyboard ports and the status bits in the BIOS data area.
 * Keys are queued on the machine first, because run plays the whole script. A run that ends with
 * ScriptUsedUp left the dialog open, so its screen can still be read, while Returned means that
 * the dialog closed itself. Expected port traffic comes from rateSequence and is compared with
 * what keyboardWrites filters from the log.
 */
#include "keyboard/keyboardspeed.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/bios/bda.h"
#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "shell.h"
#include "support/casename.h"
#include "support/keylists.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using test::attrAt;
using test::attrsAre;
using test::BACKSPACE;
using test::typing;
using test::operator+;
using test::RunEnd;
using test::TestMachine;
using test::textAt;

// The pad spans columns 39 to 71 of row 15: 32 cells for characters and one more for the cursor
// glyph, so column 72 already lies outside it.
constexpr int PAD_ROW = 15, PAD_FIRST = 39, PAD_CELLS = 33;
const std::string SELECTION_LEGEND = "    Press Hi-Lited Key to make Selection   ";

Keystroke letter(uint8_t scanCode, char c) { return {scanCode, static_cast<uint8_t>(c)}; }

// The writes that went to the keyboard and its controller.
std::vector<PortWrite> keyboardWrites(const Pc& pc)
{
    std::vector<PortWrite> writes;
    for (const PortWrite& w : pc.ports.writes())
        if (w.port == port::KEYBOARD_DATA || w.port == port::KEYBOARD_CONTROLLER) writes.push_back(w);
    return writes;
}

// One rate change as the ports see it: the controller switches the keyboard off, the keyboard gets
// the set-rate command 0xF3 and its argument, the controller switches it on again, and 0xF4 makes
// the keyboard resume scanning. Whole vectors are compared, so order and count both matter.
std::vector<PortWrite> rateSequence(uint8_t rate)
{
    return {{0x64, 0xAD}, {0x60, 0xF3}, {0x60, rate}, {0x64, 0xAE}, {0x60, 0xF4}};
}

TEST(KeyboardSpeed, DrawsItsChoicesTheirKeysAndTheEmptyPad)
{
    TestMachine machine;
    Pc& pc = machine.pc();
    EXPECT_EQ(machine.run(showKeyboardSpeed).how, RunEnd::ScriptUsedUp);

    EXPECT_EQ(textAt(pc, 1, 32, 16), " Keyboard Speed ");
    EXPECT_TRUE(attrsAre(pc, 1, 32, 16, 0x07));
    struct Line {
        int row, column;
        std::string text;
        int keyCells;
    };
    // keyCells counts the leading cells in the highlight 0x1F, and the cell right after them must
    // be back to 0x17. Tab has three such cells; the heading has none, so its first letter is
    // tested for 0x17.
    const Line lines[] = {{5, 6, "S - Slow", 1},
                          {6, 6, "N - Normal", 1},
                          {7, 6, "F - Fast", 1},
                          {19, 6, "Tab - Toggle Keyboard Test Pad", 3},
                          {14, 48, "Keyboard Test Pad", 0}};
    for (const Line& line : lines) {
        EXPECT_EQ(textAt(pc, line.row, line.column, static_cast<int>(line.text.size())), line.text);
        EXPECT_TRUE(attrsAre(pc, line.row, line.column, line.keyCells, 0x1F)) << line.text;
        EXPECT_EQ(attrAt(pc, line.row, line.column + line.keyCells), 0x17) << line.text;
    }
    // An untouched pad holds zero bytes, not blanks, so the expected string is built from a count
    // and a NUL character.
    EXPECT_EQ(textAt(pc, PAD_ROW, PAD_FIRST, PAD_CELLS), std::string(PAD_CELLS, '\0'));
    EXPECT_TRUE(attrsAre(pc, PAD_ROW, PAD_FIRST, PAD_CELLS, 0x07));
    EXPECT_EQ(textAt(pc, PAD_ROW + 1, PAD_FIRST, PAD_CELLS), std::string(PAD_CELLS, '\xC4'));
    EXPECT_EQ(textAt(pc, 24, 18, static_cast<int>(SELECTION_LEGEND.size())), SELECTION_LEGEND);
    // The keyboard's rate cannot be read back: no choice is marked.
    for (int row = 5; row <= 7; ++row) EXPECT_EQ(textAt(pc, row, 4, 1), " ");
    EXPECT_TRUE(keyboardWrites(pc).empty());
}

TEST(KeyboardSpeed, FastThenSlowSendsBothSequencesAndOnlyTheSlowMarkStays)
{
    TestMachine machine;
    Pc& pc = machine.pc();
    machine.press(letter(scan::F, 'f')).press(letter(scan::S, 's'));
    EXPECT_EQ(machine.run(showKeyboardSpeed).how, RunEnd::ScriptUsedUp);

    // Each choice sends its full five writes, so two keys give ten, in the order they were
    // pressed.
    std::vector<PortWrite> expected = rateSequence(0x00);
    for (const PortWrite& w : rateSequence(0x74)) expected.push_back(w);
    EXPECT_EQ(keyboardWrites(pc), expected);
    EXPECT_EQ(machine.typematicRates(), (std::vector<uint8_t>{0x00, 0x74}));
    EXPECT_EQ(textAt(pc, 5, 4, 1), "\xFB");
    EXPECT_EQ(attrAt(pc, 5, 4), 0x1E);
    // The length 3 keeps the leading NUL, which would otherwise end the string at once. This cell
    // held a blank until a choice wrote the marks.
    EXPECT_EQ(textAt(pc, 6, 4, 3), std::string("\0 N", 3));
    EXPECT_EQ(textAt(pc, 7, 4, 3), std::string("\0 F", 3));
    EXPECT_TRUE(pc.ports.keyboardEnabled());
    EXPECT_TRUE(pc.interruptsEnabled());
}

TEST(KeyboardSpeed, NormalSendsItsByteAndTheSettingIsNotASettingsChange)
{
    TestMachine machine;
    machine.press(letter(scan::N, 'N'));
    machine.run(showKeyboardSpeed);
    EXPECT_EQ(machine.typematicRates(), std::vector<uint8_t>{0x2C});
    EXPECT_EQ(textAt(machine.pc(), 6, 4, 1), "\xFB");
    EXPECT_EQ(machine.shell().settings.SettingsChanged, 0);
}

// Without an answer, the two rate bytes and the closing 0xF4 go out three times each and the two
// controller commands once, so 1 + 3 + 3 + 1 + 3 makes 11 writes. Giving up on a byte does not
// stop the sequence; otherwise the keyboard would stay switched off.
TEST(KeyboardSpeed, AKeyboardThatNeverAnswersGetsEachByteThreeTimesAndTheErrorBit)
{
    TestMachine machine;
    Pc& pc = machine.pc();
    pc.ports.setKeyboardConnected(false);
    // Both reply bits start out set, so a routine that did not clear them would take the stale
    // acknowledge for an answer and stop after one try.
    pc.bda.setByte(bda::KEYBOARD_STATUS, bda::KEYBOARD_ACK | bda::KEYBOARD_RESEND);
    machine.run([](Shell& shell) { setTypematic(shell, 0x2C); });

    std::vector<PortWrite> expected{{0x64, 0xAD}};
    for (uint8_t byte : {uint8_t{0xF3}, uint8_t{0x2C}}) expected.insert(expected.end(), 3, PortWrite{0x60, byte});
    expected.push_back({0x64, 0xAE});
    expected.insert(expected.end(), 3, PortWrite{0x60, 0xF4});
    EXPECT_EQ(keyboardWrites(pc), expected);
    // The old acknowledge and resend bits were cleared before each attempt.
    EXPECT_EQ(pc.bda.byte(bda::KEYBOARD_STATUS), bda::KEYBOARD_ERROR);
    EXPECT_TRUE(machine.typematicRates().empty());
    EXPECT_TRUE(pc.interruptsEnabled());
}

TEST(KeyboardSpeed, AnAnsweredByteClearsAnOldErrorBitAndIsSentOnce)
{
    TestMachine machine;
    Pc& pc = machine.pc();
    pc.bda.setByte(bda::KEYBOARD_STATUS, bda::KEYBOARD_ERROR);
    machine.run([](Shell& shell) { sendToKeyboard(shell, 0xF4); });
    EXPECT_EQ(keyboardWrites(pc), (std::vector<PortWrite>{{0x60, 0xF4}}));
    // The status is compared as a whole: the acknowledge bit alone is left, which proves that the
    // earlier error bit went.
    EXPECT_EQ(pc.bda.byte(bda::KEYBOARD_STATUS), bda::KEYBOARD_ACK);
}

TEST(KeyboardSpeed, EscReturnsAndF2AlsoLeavesTheMenuBar)
{
    for (uint8_t leaving : {scan::ESC, scan::F2}) {
        TestMachine machine;
        machine.press(leaving == scan::ESC ? namedKey(scan::ESC) : functionKey(2));
        EXPECT_EQ(machine.run(showKeyboardSpeed).how, RunEnd::Returned);
        EXPECT_EQ(machine.shell().flags.leaveMenuBar, leaving == scan::F2 ? 1 : 0);
        // The main screen is back: its tag on the top frame line, and the date drawn afresh.
        EXPECT_EQ(textAt(machine.pc(), 1, 33, 13), " vEXTA v2.07 ");
        EXPECT_EQ(machine.shell().flags.DateShownDay, 0x16);
    }
}

// The pad after the keys typed once Tab opened it: its 33 cells, the cursor glyph's place.
struct PadCase {
    const char* name;
    std::vector<Keystroke> keys;
    std::string shown;  // the characters in the pad's cells before the cursor
};

class TestPad : public testing::TestWithParam<PadCase> {};

TEST_P(TestPad, TakesPrintableCharactersUpToThirtyTwo)
{
    const PadCase& c = GetParam();
    TestMachine machine;
    Pc& pc = machine.pc();
    machine.press(namedKey(scan::TAB));
    for (const Keystroke& key : c.keys) machine.press(key);
    EXPECT_EQ(machine.run(showKeyboardSpeed).how, RunEnd::ScriptUsedUp);

    // The cursor glyph stands right after the text. With 32 characters shown it sits at column 39
    // + 32 = 71, the pad's last cell, so a 33rd character would leave it no room.
    const int typed = static_cast<int>(c.shown.size());
    EXPECT_EQ(textAt(pc, PAD_ROW, PAD_FIRST, typed), c.shown);
    EXPECT_TRUE(attrsAre(pc, PAD_ROW, PAD_FIRST, typed, 0x07));
    EXPECT_EQ(textAt(pc, PAD_ROW, PAD_FIRST + typed, 1), "\x16");
    EXPECT_EQ(attrAt(pc, PAD_ROW, PAD_FIRST + typed), 0x87);
    // The cells either side of the pad keep the work area's colour.
    EXPECT_EQ(textAt(pc, PAD_ROW, PAD_FIRST - 1, 1), " ");
    EXPECT_EQ(attrAt(pc, PAD_ROW, PAD_FIRST - 1), 0x17);
    EXPECT_EQ(attrAt(pc, PAD_ROW, 72), 0x17);
    // The pad asks for typing: no selection legend while it is open.
    EXPECT_EQ(textAt(pc, 24, 18, 10), std::string(10, '\0'));
}


// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Keys, TestPad,
    testing::Values(PadCase{"BackspaceOnTheEmptyPadDoesNothing", BACKSPACE + BACKSPACE, ""},
                    PadCase{"BackspaceTakesTheLastCharacterBack", typing("ab") + BACKSPACE, "a"},
                    PadCase{"TheThirtyThirdCharacterIsRefused", typing(std::string(33, 'x')), std::string(32, 'x')},
                    PadCase{"TildeAndAboveAreRefused",
                            typing("a~") + std::vector<Keystroke>{{0x35, 0x7F}, {0x1E, 0x80}, {0x10, 0xE0}} + typing("}"),
                            "a}"},
                    PadCase{"ControlCharactersAndExtendedKeysAreRefused",
                            std::vector<Keystroke>{ctrlLetter('A'), namedKey(scan::ENTER), functionKey(5)} + typing(" "),
                            " "}),
    test::ByName{});
// clang-format on

TEST(KeyboardSpeed, EscInThePadClosesOnlyThePadAndASecondEscLeavesTheDialog)
{
    using namespace std::chrono_literals;
    TestMachine machine;
    Pc& pc = machine.pc();
    std::string padAfterEsc, legendAfterEsc, titleAfterEsc;
    bool padAttrs = false;
    // The pad is read by a step inside the script, because the dialog has closed by the time run
    // returns. The idle second lets the Esc be handled first.
    machine.press(namedKey(scan::TAB)).type("hello").press(namedKey(scan::ESC)).idle(1s).act([&] {
        padAfterEsc = textAt(pc, PAD_ROW, PAD_FIRST, PAD_CELLS);
        padAttrs = attrsAre(pc, PAD_ROW, PAD_FIRST, PAD_CELLS, 0x07);
        legendAfterEsc = textAt(pc, 24, 18, static_cast<int>(SELECTION_LEGEND.size()));
        titleAfterEsc = textAt(pc, 1, 32, 16);
    });
    // Tab closes the pad as well, and the dialog still takes its keys.
    machine.press(namedKey(scan::TAB)).type("x").press(namedKey(scan::TAB)).press(letter(scan::S, 's'));
    machine.press(namedKey(scan::ESC));
    EXPECT_EQ(machine.run(showKeyboardSpeed).how, RunEnd::Returned);

    EXPECT_EQ(padAfterEsc, std::string(PAD_CELLS, '\0'));
    EXPECT_TRUE(padAttrs);
    EXPECT_EQ(legendAfterEsc, SELECTION_LEGEND);
    EXPECT_EQ(titleAfterEsc, " Keyboard Speed ");
    EXPECT_EQ(machine.typematicRates(), std::vector<uint8_t>{0x74});
}

}  // namespace
}  // namespace vexta
