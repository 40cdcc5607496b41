/*
 * Runs the dialogs that assign and reset F4 on a test machine, with the keys scripted before each
 * run. The checks compare the screen, the bytes sent to standard output and what the console then
 * types for F4, so a sequence must be both written correctly and understood by the emulated
 * ANSI.SYS. A run ends when the dialog returns or when the script is used up, which leaves an open
 * dialog on the screen to be examined. A table of typed texts covers the field's limits and the
 * coding of quotes.
 */
#include "keyboard/f4key.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "menubar/items.h"
#include "platform/bios/scancodes.h"
#include "platform/console/ansisys.h"
#include "platform/pc.h"
#include "platform/strings/joined.h"
#include "shell.h"
#include "support/casename.h"
#include "support/keylists.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using namespace std::chrono_literals;
using test::attrAt;
using test::attrsAre;
using test::BACKSPACE;
using test::typing;
using test::operator+;
using test::RunEnd;
using test::TestMachine;
using test::textAt;

// The field spans columns 17 to 64. It takes 47 characters, which leaves the last cell for the
// cursor mark.
constexpr int FIELD_ROW = 14, FIELD_FIRST = 17, FIELD_CELLS = 48;
const std::string ESC = "\x1b";

// An ANSI.SYS key reassignment: 0;62 is the extended code of F4 (62 is its scan code), and the
// closing 13 adds Enter, which f4Types shows as "\r".
std::string assignment(const std::string& quoted) { return ESC + "[0;62;\"" + quoted + "\";13p"; }

// What F4 types into a running program now.
std::string f4Types(Pc& pc) { return pc.console.keyBytes(static_cast<uint16_t>(scan::F4 << 8)); }

// The dialog builds its output in this shared buffer and must leave it cleared, however long the
// sequence was.
bool scratchIsZero(Shell& shell)
{
    const auto& scratch = shell.screen.TextScratch;
    return std::all_of(scratch.begin(), scratch.end(), [](uint8_t b) { return b == 0; });
}

TEST(AssignF4Key, DrawsTheFieldWithItsCursorAndLegends)
{
    TestMachine machine;
    Pc& pc = machine.pc();
    // No key is scripted, so the run stops while the dialog waits for its first one, and the
    // screen stays as drawn.
    EXPECT_EQ(machine.run(assignF4Key).how, RunEnd::ScriptUsedUp);
    EXPECT_EQ(textAt(pc, 1, 31, 17), " Assign <F4> Key ");
    EXPECT_TRUE(attrsAre(pc, 1, 31, 17, 0x07));
    EXPECT_EQ(textAt(pc, 13, 25, 30), "Assign DOS COMMAND to <F4> Key");
    EXPECT_EQ(textAt(pc, FIELD_ROW, FIELD_FIRST, 1), "\x16");
    // 0x87 is the field's 0x07 with bit 7, the blink bit, set.
    EXPECT_EQ(attrAt(pc, FIELD_ROW, FIELD_FIRST), 0x87);
    // The unused cells hold NUL bytes, not spaces.
    EXPECT_EQ(textAt(pc, FIELD_ROW, FIELD_FIRST + 1, FIELD_CELLS - 1), std::string(FIELD_CELLS - 1, '\0'));
    EXPECT_TRUE(attrsAre(pc, FIELD_ROW, FIELD_FIRST + 1, FIELD_CELLS - 1, 0x07));
    EXPECT_EQ(textAt(pc, FIELD_ROW + 1, FIELD_FIRST, FIELD_CELLS), std::string(FIELD_CELLS, '\xC4'));
    EXPECT_EQ(textAt(pc, 22, 6, 20), "Esc - Cancel Action ");
    EXPECT_EQ(textAt(pc, 22, 57, 18), " - Confirm Action ");
}

TEST(AssignF4Key, DirSendsTheSixteenBytesAndF4TypesIt)
{
    TestMachine machine;
    machine.type("DIR").press(namedKey(scan::ENTER));
    EXPECT_EQ(machine.run(assignF4Key).how, RunEnd::Returned);
    EXPECT_EQ(machine.standardOutput(), ESC + "[0;62;\"DIR\";13p");
    // 1 for ESC, 6 for "[0;62;", 5 for DIR in its quotes and 4 for ";13p" make 16.
    EXPECT_EQ(machine.standardOutput().size(), 16u);
    EXPECT_TRUE(scratchIsZero(machine.shell()));
    EXPECT_EQ(f4Types(machine.pc()), "DIR\r");
    // The main screen is back.
    EXPECT_EQ(textAt(machine.pc(), 1, 33, 13), " vEXTA v2.07 ");
    EXPECT_EQ(machine.shell().flags.DateShownDay, 0x16);
}

// The typed text as the field took it, and the sequence Enter then sends.
struct FieldCase {
    const char* name;
    std::vector<Keystroke> keys;
    std::string sent;
    std::string f4;  // what F4 types afterwards
};

// The literal part is 42 characters long, and five nines fill it up to 47. The tilde is there
// because it must be accepted.
const std::string FORTY_SEVEN = "cd /tmp && ls -la | grep -v x > out.txt ~ " + std::string(47 - 42, '9');

std::string repeated(const std::string& text, int count)
{
    std::string result;
    for (int i = 0; i < count; ++i) result += text;
    return result;
}

// 24 single quotes between 23 letters: the longest sequence the field can produce.
const std::string ALTERNATING = "\"" + repeated("x\"", 23);
// Each quote closes the string, goes as code 34 and opens the string again: six characters for
// one. That makes 6 + 23 * 7 = 167, and 180 with the 13 that assignment() puts around it.
const std::string ALTERNATING_SENT = "\";34;\"" + repeated("x\";34;\"", 23);

class AssignField : public testing::TestWithParam<FieldCase> {};

// Enter is pressed here and not listed in the cases, so a case with no keys tests Enter on an
// empty field: nothing is sent and F4 keeps its own sequence.
TEST_P(AssignField, SendsWhatWasTypedOnEnter)
{
    const FieldCase& c = GetParam();
    TestMachine machine;
    for (const Keystroke& key : c.keys) machine.press(key);
    machine.press(namedKey(scan::ENTER));
    EXPECT_EQ(machine.run(assignF4Key).how, RunEnd::Returned);
    EXPECT_EQ(machine.standardOutput(), c.sent);
    EXPECT_TRUE(scratchIsZero(machine.shell()));
    EXPECT_EQ(f4Types(machine.pc()), c.f4);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Keys, AssignField,
    testing::Values(
        FieldCase{"EnterOnAnEmptyFieldSendsNothing", {}, "", ESC + "OS"},
        FieldCase{"BackspaceOnTheEmptyFieldDoesNothing", BACKSPACE + typing("ver"), assignment("ver"), "ver\r"},
        FieldCase{"BackspaceTakesTheLastCharacterBack", typing("dirx") + BACKSPACE + typing("/w"), assignment("dir/w"),
                  "dir/w\r"},
        FieldCase{"TheFortyEighthCharacterIsRefusedAndTildeTaken", typing(FORTY_SEVEN + "!"), assignment(FORTY_SEVEN),
                  FORTY_SEVEN + "\r"},
        FieldCase{"DeleteAndExtendedKeysAreRefused",
                  typing("a") + std::vector<Keystroke>{{0x35, 0x7F}, {0x1E, 0x80}, functionKey(5)} + typing("b"),
                  assignment("ab"), "ab\r"},
        // A quote of the command goes as its code, so F4 types exactly what was typed.
        FieldCase{"AQuoteGoesAsItsCode", typing("echo \"hi\""), assignment("echo \";34;\"hi\";34;\""), "echo \"hi\"\r"},
        FieldCase{"ARunOfQuotesGoesAsOneRunOfCodes", typing("a\"\"b"), assignment("a\";34;34;\"b"), "a\"\"b\r"},
        // Past what one write of the scratch buffer holds; the driver joins the writes.
        FieldCase{"QuotesEverywhereStillArriveWhole", typing(ALTERNATING), assignment(ALTERNATING_SENT), ALTERNATING + "\r"},
        FieldCase{"AFieldOfQuotes", typing(std::string(47, '"')),
                  assignment(joined({"\"", repeated(";34", 47), ";\""})), std::string(47, '"') + "\r"}),
    test::ByName{});

TEST(AssignF4Key, FieldShowsTypedCharactersInTheirCells)
{
    TestMachine machine;
    Pc& pc = machine.pc();
    machine.type("mem /c");
    machine.run(assignF4Key);
    // Six characters fill columns 17 to 22, and the mark follows in column 23. Without Enter the
    // field is still on the screen when the run ends.
    EXPECT_EQ(textAt(pc, FIELD_ROW, FIELD_FIRST, 7), "mem /c\x16");
    EXPECT_TRUE(attrsAre(pc, FIELD_ROW, FIELD_FIRST, 6, 0x07));
    EXPECT_EQ(attrAt(pc, FIELD_ROW, FIELD_FIRST + 6), 0x87);
}

TEST(AssignF4Key, EscSendsNothingAndF2AlsoLeavesTheMenuBar)
{
    // Both keys drop the typed text; only F2 also sets leaveMenuBar. Each pass has a fresh
    // machine, so the flag cannot carry over.
    for (bool f2 : {false, true}) {
        TestMachine machine;
        machine.type("dir").press(f2 ? functionKey(2) : namedKey(scan::ESC));
        EXPECT_EQ(machine.run(assignF4Key).how, RunEnd::Returned);
        EXPECT_EQ(machine.standardOutput(), "");
        EXPECT_EQ(machine.shell().flags.leaveMenuBar, f2 ? 1 : 0);
        EXPECT_EQ(f4Types(machine.pc()), ESC + "OS") << "F4 is F4";
    }
}

TEST(AssignF4Key, WithoutTheDriverTheNoticeOpensInstead)
{
    TestMachine machine;
    Pc& pc = machine.pc();
    machine.shell().startup.AnsiPresent = 0;
    std::string title, notice;
    // The screen is read from within the script, while the run is still going, and kept in strings
    // for the checks after it. The same keys would assign F4 if the dialog had opened.
    machine.type("dir").press(namedKey(scan::ENTER)).idle(1s).act([&] {
        title = textAt(pc, 1, 31, 17);
        notice = textAt(pc, 10, 28, 22);
    });
    machine.run(chooseF4Assignment);
    EXPECT_NE(title, " Assign <F4> Key ");
    EXPECT_EQ(notice, "ANSI.SYS not installed");
    EXPECT_EQ(machine.standardOutput(), "");
    EXPECT_EQ(f4Types(pc), ESC + "OS");
}

TEST(AssignF4Key, WithTheDriverTheMenuItemOpensTheDialog)
{
    TestMachine machine;
    machine.shell().startup.AnsiPresent = 1;
    machine.type("dir").press(namedKey(scan::ENTER));
    machine.run(chooseF4Assignment);
    EXPECT_EQ(machine.standardOutput(), assignment("dir"));
}

TEST(ResetF4Key, AsksAndYSendsTheTwelveBytesThatGiveF4Back)
{
    TestMachine machine;
    Pc& pc = machine.pc();
    // F4 gets a command first; otherwise the last check would hold even if the reset did nothing.
    machine.type("cls").press(namedKey(scan::ENTER));
    machine.run(assignF4Key);
    ASSERT_EQ(f4Types(pc), "cls\r");

    std::string question, mark;
    uint8_t markAttr = 0;
    // The stray key comes first and the screen is read after it, so finding the question there
    // shows that 'a' did not answer it. Y is scripted last and ends the dialog.
    machine.press(typedCharacter('a')).idle(1s).act([&] {
        question = textAt(pc, 12, 28, 22);
        mark = textAt(pc, 12, 50, 1);
        markAttr = attrAt(pc, 12, 50);
    });
    machine.press(Keystroke{scan::Y, 'Y'});
    // Standard output still holds the bytes of the assignment, so the reset's own bytes are those
    // after this length.
    size_t before = machine.standardOutput().size();
    EXPECT_EQ(machine.run(resetF4Key).how, RunEnd::Returned);
    EXPECT_EQ(question, " Reset  <F4> Key (Y/N)") << "a stray key leaves the question open";
    EXPECT_EQ(mark, "\x16");
    EXPECT_EQ(markAttr, 0x97);
    // The sequence maps 0;62 to itself, which undoes the assignment: ESC and the 11 characters
    // after it make 12 bytes.
    EXPECT_EQ(machine.standardOutput().substr(before), std::string("\x1b[0;62;0;62p", 12));
    EXPECT_EQ(f4Types(pc), ESC + "OS");
}

TEST(ResetF4Key, NAndEscSendNothingAndF2AlsoLeavesTheMenuBar)
{
    // Three ways to decline, the first with a lower-case n. None may write anything, and only F2
    // sets leaveMenuBar.
    for (Keystroke key : {Keystroke{scan::N, 'n'}, namedKey(scan::ESC), functionKey(2)}) {
        TestMachine machine;
        machine.press(key);
        EXPECT_EQ(machine.run(resetF4Key).how, RunEnd::Returned);
        EXPECT_EQ(machine.standardOutput(), "");
        EXPECT_EQ(machine.shell().flags.leaveMenuBar, key.scan == scan::F2 ? 1 : 0);
    }
}

}  // namespace
}  // namespace vexta

// clang-format on
