/*
 * Drives the print options dialog with scripted keys and checks the bytes sent to the printer, the
 * check marks in video memory and the mark bytes in the shell. A test queues keys, pauses and
 * callbacks on a TestMachine, and showPrintOptions meets them when run is called. What can be seen
 * only while the dialog is open is copied by an act callback placed before the closing key;
 * printer output is read after run returns.
 */
#include "printer/printoptions.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/bios/bda.h"
#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "printer/status.h"
#include "shell.h"
#include "support/casename.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using test::attrAt;
using test::RunEnd;
using test::TestMachine;
using test::textAt;

constexpr uint8_t CHECK = 0xFB;

// Where each option's check mark stands, by its key letter.
struct MarkCell {
    char key;
    int row;
    int column;
};
// clang-format off
const std::vector<MarkCell> MARK_CELLS = {
    {'R', 5, 4},   {'A', 6, 4},   {'B', 7, 4},   {'C', 8, 4},   {'D', 9, 4},   {'E', 10, 4},  {'F', 11, 4},
    {'G', 12, 4},  {'I', 13, 4},  {'J', 14, 4},  {'K', 15, 4},  {'L', 5, 39},  {'M', 6, 39},  {'N', 7, 39},
    {'O', 8, 39},  {'Q', 9, 39},  {'S', 10, 39}, {'T', 11, 39}, {'U', 12, 39}, {'W', 13, 39}, {'Y', 14, 39},
    {'Z', 15, 39},
};
// clang-format on

// The letters whose mark stands, in the order of MARK_CELLS.
std::string marksShown(const Pc& pc)
{
    std::string shown;
    for (const MarkCell& cell : MARK_CELLS) {
        // A row is 160 bytes, 80 cells of character and attribute, so the mark of L at row 5,
        // column 39 is read at 5 * 160 + 39 * 2 = 878.
        uint8_t character = pc.video.memory[static_cast<size_t>(cell.row * 160 + cell.column * 2)];
        if (character == CHECK) shown.push_back(cell.key);
    }
    return shown;
}

std::string printed(const TestMachine& machine)
{
    return std::string(machine.printerOutput().begin(), machine.printerOutput().end());
}

HostChoices withPrinter(bool present)
{
    HostChoices choices;
    choices.printer = present;
    return choices;
}

// Types the letters into the dialog, notes the marks then, and leaves with Esc.
struct Session {
    TestMachine machine{withPrinter(true)};
    std::string marks;
    std::vector<uint8_t> markBytes;

    explicit Session(std::string_view keys)
    {
        for (char key : keys) machine.press(typedCharacter(static_cast<uint8_t>(key)));
        // The pause has to outlast the flash of E and F, or a passing mark would be noted as a
        // standing one: "if" must leave just I.
        machine.idle(std::chrono::seconds(1)).act([this] {
            marks = marksShown(machine.pc());
            auto& bytes = machine.shell().printer.PrintOptionMarks;
            // Copied while the dialog is open, since the bytes are zero again once it has closed.
            markBytes.assign(bytes.begin(), bytes.end());
        });
        machine.press(namedKey(scan::ESC));
        EXPECT_EQ(machine.run(showPrintOptions).how, RunEnd::Returned);
    }
};

struct OptionCase {
    const char* name;
    const char* keys;
    // A hex escape swallows the hex digits that follow it, so the literals are split where a code
    // goes on with one: "\x1B" "E" is the two bytes 1B 45. N is no hex digit and can follow
    // directly, as in "\x1BN".
    std::string sent;
    std::string marks;  // the marks standing after the keys
};

class PrintOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(PrintOptions, KeysSendTheirCodesAndLeaveTheirMarks)
{
    const OptionCase& c = GetParam();
    Session session(c.keys);
    EXPECT_EQ(printed(session.machine), c.sent);
    // Marks come back in the order of MARK_CELLS, not of typing, so "tq" and "qt" send different
    // bytes but both expect "QT". For "rc" the printer gets 1B 40 and then 0F, and C erases the
    // mark of R, leaving "C".
    EXPECT_EQ(session.marks, c.marks);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, PrintOptions,
    ::testing::Values(
        OptionCase{"BoldTwice", "bb", "\x1B" "E\x1B" "F", ""},
        OptionCase{"BoldOnce", "b", "\x1B" "E", "B"},
        OptionCase{"ResetLeavesOnlyItsOwn", "abcgmsuwr", "\x1Bx1\x1B" "E\x0F\x1B" "8\x1B" "0\x1BN\x08\x1B-1\x1BT\x1BT\x1BW1\x1B@", "R"},
        OptionCase{"TheNextOptionErasesReset", "rc", std::string("\x1B@\x0F"), "C"},
        OptionCase{"NAfterM", "mn", "\x1B" "0\x1B" "2", "N"},
        OptionCase{"QAfterT", "tq", "\x1B-0\x1BM\x0F\x1B" "A\x06\x1BS0\x1BW0\x1B" "A\x06", "QT"},
        OptionCase{"TAfterQ", "qt", "\x1B" "A\x06\x1B-0\x1BM\x0F\x1B" "A\x06\x1BS0\x1BW0", "QT"},
        OptionCase{"OClearsTheRest", "lmo", "\x1Bl\x08\x1B" "0\x1B" "A\x18", "LO"},
        OptionCase{"UnderlineWithNoScript", "u", "\x1B-1\x1BT\x1BT", "U"},
        OptionCase{"UnderlineErasesScriptsAndTiny", "jtu", "\x1BS0\x1B-0\x1BM\x0F\x1B" "A\x06\x1BS0\x1BW0\x1B-1\x1BT\x1BT", "U"},
        OptionCase{"UnderlineOff", "uu", "\x1B-1\x1BT\x1BT\x1B-0", ""},
        OptionCase{"SuperscriptThenSubscript", "jk", "\x1BS0\x1BS1", "K"},
        OptionCase{"TinyErasesPitchWideAndUnderline", "ywut", "\x1BP\x1BW1\x1B-1\x1BT\x1BT\x1B-0\x1BM\x0F\x1B" "A\x06\x1BS0\x1BW0", "T"},
        OptionCase{"WideErasesTiny", "tw", "\x1B-0\x1BM\x0F\x1B" "A\x06\x1BS0\x1BW0\x1BW1", "W"},
        OptionCase{"PitchAndQuality", "azd", "\x1Bx1\x1BM\x1Bx0", "DZ"},
        OptionCase{"SelectSendsAgain", "ll", "\x1Bl\x08\x1Bl\x08", "L"},
        OptionCase{"FormFeedLeavesNoMark", "if", "\x1B" "4\x0C", "I"},
        OptionCase{"OtherKeysDoNothing", "hpvx1", "", ""}),
    test::ByName{});
// clang-format on

TEST(PrintOptions, MarkBytesFollowTheMarks)
{
    Session session("rbj");
    // B erases the mark of R, so only the entries of B and J may be 1. Comparing whole vectors
    // also ties the length of PrintOptionMarks to PrintMark::Count.
    std::vector<uint8_t> expected(static_cast<size_t>(PrintMark::Count), 0);
    expected[static_cast<size_t>(PrintMark::B)] = 1;
    expected[static_cast<size_t>(PrintMark::J)] = 1;
    EXPECT_EQ(session.markBytes, expected);
    EXPECT_EQ(session.marks, "BJ");
}

TEST(PrintOptions, WithoutAPortEveryKeyOnlyShowsNotReady)
{
    TestMachine machine(withPrinter(false));
    // Starts as text the marks cannot spell, so a callback that never ran would fail the check for
    // an empty string.
    std::string marks = "unseen";
    std::string bottom;
    machine.type("rabcdefgijklmnoqstuwyz").press(namedKey(scan::TAB)).idle(std::chrono::seconds(1)).act([&] {
        marks = marksShown(machine.pc());
        bottom = textAt(machine.pc(), 24, 18, 43);
    });
    machine.press(namedKey(scan::ESC));
    machine.run(showPrintOptions);
    EXPECT_EQ(marks, "");
    EXPECT_EQ(bottom, PRINTER_NOT_READY);
    EXPECT_TRUE(machine.printerOutput().empty());
}

// A printer that comes back takes the next key, and the selection legend returns.
TEST(PrintOptions, ThePromptComesBackWithThePrinter)
{
    TestMachine machine(withPrinter(true));
    machine.setPrinterReady(false);
    std::string whileOff, afterwards;
    machine.type("b").idle(std::chrono::seconds(2)).act([&] { whileOff = textAt(machine.pc(), 24, 18, 43); });
    // Readiness changes in a callback so that it happens while the dialog is open. No key comes in
    // the two seconds after it, so the dialog has to notice the printer by itself.
    machine.act([&] { machine.setPrinterReady(true); }).idle(std::chrono::seconds(2));
    machine.act([&] { afterwards = textAt(machine.pc(), 24, 18, 43); }).type("b").press(namedKey(scan::ESC));
    machine.run(showPrintOptions);
    EXPECT_EQ(whileOff, PRINTER_NOT_READY);
    EXPECT_EQ(afterwards, "    Press Hi-Lited Key to make Selection   ");
    // A single 1B 45 shows that the first b was dropped: had it counted, the second would have
    // switched bold off and sent 1B 46.
    EXPECT_EQ(printed(machine),
              "\x1B"
              "E");
}

// E and F flash their mark for 250 delay units.
TEST(PrintOptions, LineFeedFlashesItsMark)
{
    TestMachine machine(withPrinter(true));
    std::string during, after;
    // R is marked first so that E has a mark to erase. The first look comes at 200 units, within
    // the flash, the second at 200 + 100 = 300, after it, when neither mark may stand.
    machine.type("re").idle(Pc::delayLength(200)).act([&] { during = marksShown(machine.pc()); });
    machine.idle(Pc::delayLength(100)).act([&] { after = marksShown(machine.pc()); });
    machine.press(namedKey(scan::ESC));
    machine.run(showPrintOptions);
    EXPECT_EQ(during, "E");
    EXPECT_EQ(after, "");
    EXPECT_EQ(printed(machine), "\x1B@\n");
    ASSERT_EQ(machine.printerWrites().size(), 2u);
}

TEST(PrintOptions, ReopeningShowsNoMarksAndTheTimeOutIsOneOnlyWhileOpen)
{
    TestMachine machine(withPrinter(true));
    Pc& pc = machine.pc();
    uint8_t timeOutOpen = 0;
    std::string marksOnReopening = "unseen";
    machine.type("bu")
        .idle(std::chrono::seconds(1))
        .act([&] { timeOutOpen = pc.bda.byte(bda::PRINTER_TIMEOUT); })
        .press(namedKey(scan::ESC));
    machine.run(showPrintOptions);
    // The dialog works with a time-out of 1 and has to leave 19 behind, since the BIOS data area
    // outlives it.
    EXPECT_EQ(timeOutOpen, 1);
    EXPECT_EQ(pc.bda.byte(bda::PRINTER_TIMEOUT), 19);
    // B and U were still marked when Esc came, so zeros here show that closing clears the bytes.
    for (uint8_t byte : machine.shell().printer.PrintOptionMarks) EXPECT_EQ(byte, 0);

    machine.act([&] { marksOnReopening = marksShown(pc); }).press(functionKey(2));
    machine.run(showPrintOptions);
    EXPECT_EQ(marksOnReopening, "");
    EXPECT_EQ(machine.shell().flags.leaveMenuBar, 1);
}

TEST(PrintOptions, TheDialogShowsItsTable)
{
    TestMachine machine(withPrinter(true));
    Pc& pc = machine.pc();
    machine.shell().video.CurrentAttr = 0x17;
    struct Seen {
        int row, column;
        std::string text;
    };
    std::vector<Seen> seen = {{1, 32, " Print Options "},
                              {5, 6, "R - Reset/Initialize"},
                              {9, 41, "Q - 6/72\" Line Spacing"},
                              {6, 41, "M - Tight  Spacing (8 LPI)"},
                              {15, 41, "Z - 12 Pitch"},
                              {16, 4, "TAB"},
                              {16, 8, "- Print File"}};
    std::vector<std::string> shown;
    uint8_t letterAttr = 0, textAttr = 0, titleAttr = 0, fieldAttr = 0;
    std::string underline;
    machine.act([&] {
        for (const Seen& s : seen) shown.push_back(textAt(pc, s.row, s.column, static_cast<int>(s.text.size())));
        letterAttr = attrAt(pc, 15, 41);
        textAttr = attrAt(pc, 15, 42);
        titleAttr = attrAt(pc, 1, 32);
        fieldAttr = attrAt(pc, 18, 74);
        underline = textAt(pc, 19, 7, 69);
    });
    machine.press(namedKey(scan::ESC));
    machine.run(showPrintOptions);
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(shown[i], seen[i].text) << seen[i].row;
    // The key letter is its text's colour with the intensity bit added, 0x17 | 0x08 = 0x1F; title
    // and field use 0x07 instead of CurrentAttr.
    EXPECT_EQ(letterAttr, 0x1F);
    EXPECT_EQ(textAttr, 0x17);
    EXPECT_EQ(titleAttr, 0x07);
    EXPECT_EQ(fieldAttr, 0x07);
    EXPECT_EQ(underline, std::string(69, '\xC4'));
}

}  // namespace
}  // namespace vexta
