/*
 * Runs the header designer on a simulated PC with scripted keys, then checks video memory, the
 * settings block and the shell's flags. Two endings matter: a script that runs out leaves the
 * designer waiting for a key, so its own screen can be examined, while a script that ends in Esc
 * or F2 lets it return, so the stored result and what it leaves behind can be checked. Keys must
 * be queued and settings prepared before the run. The parameterized cases cover what an entry
 * stores; the single tests cover layout, abandoned entries, centring and F2.
 */
#include "maintenance/headerdesigner.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/pc.h"
#include "screen/fields.h"
#include "services/mainscreen.h"
#include "shell.h"
#include "support/casename.h"
#include "support/dialogscript.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using test::attrAt;
using test::attrsAre;
using test::field;
using test::key;
using test::RunEnd;
using test::Steps;
using test::TestMachine;
using test::textAt;

const std::string EXAMPLE(EXAMPLE_HEADER);
const std::string LEGEND = "     Use KeyBoard to Design Header      ";
// Exactly 50 characters, 26 capitals plus a to x, which fills an entry completely. Appending "yz"
// therefore tests the 51st and 52nd characters.
const std::string ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwx";  // 50

// The header row of the designer: the bar from column 14, the header inside it, the blinking
// mark after it.
void expectDesignerRow(const Pc& pc, const std::string& header, int column)
{
    // The bar covers columns 14 to 65, so a screen column becomes an index by subtracting 14. A
    // 50-character header at column 15 starts at index 1 and leaves one blank at each end. The
    // header must fit within the bar, or the replacement would lengthen the expected string.
    std::string bar(52, ' ');
    bar.replace(static_cast<size_t>(column - 14), header.size(), header);
    EXPECT_EQ(textAt(pc, 3, 14, 52), bar);
    // Black on light grey; a blank where an input mark stood may keep its blink.
    for (int i = 0; i < 52; ++i) EXPECT_EQ(attrAt(pc, 3, 14 + i) & 0x7F, 0x70) << 14 + i;
    // Compared without the mask used above: under the header itself even the blink bit must be
    // clear.
    EXPECT_TRUE(attrsAre(pc, 3, column, static_cast<int>(header.size()), 0x70));
    EXPECT_EQ(textAt(pc, 3, 66, 1), "\xDC");
    // 0x97 is the main screen's 0x17 with the blink bit 0x80 set; the mark stands just outside the
    // grey bar.
    EXPECT_EQ(attrAt(pc, 3, 66), 0x97);
    EXPECT_EQ(textAt(pc, 24, 20, 40), LEGEND);
}

TEST(HeaderDesigner, FirstShowsTheExampleHeaderCentredInTheBar)
{
    TestMachine machine;
    // No keys are queued, so the run stops at the designer's first wait for input with the opening
    // screen still up.
    ASSERT_EQ(machine.run(runHeaderDesigner).how, RunEnd::ScriptUsedUp);
    const Pc& pc = machine.pc();
    EXPECT_EQ(textAt(pc, 1, 30, 20), " Personalize Header ");
    EXPECT_TRUE(attrsAre(pc, 1, 30, 20, 0x07));
    EXPECT_EQ(textAt(pc, 1, 2, 28), std::string(28, '\xCD'));
    EXPECT_EQ(textAt(pc, 22, 2, 76), std::string(76, '\xC4'));
    // The example is 50 characters long, so (80 - 50) / 2 gives column 15.
    expectDesignerRow(pc, EXAMPLE, 15);
    EXPECT_EQ(textAt(pc, 10, 2, 76), std::string(76, ' '));
}

// The first character replaces the whole header; the entry shows its legends.
TEST(HeaderDesigner, AnEntryShowsOnlyWhatIsTyped)
{
    TestMachine machine;
    machine.type("Hi");
    ASSERT_EQ(machine.run(runHeaderDesigner).how, RunEnd::ScriptUsedUp);
    const Pc& pc = machine.pc();
    // Text being typed starts at column 15 whatever its length; centring comes only once the entry
    // is closed.
    EXPECT_EQ(textAt(pc, 3, 14, 3), " Hi");
    EXPECT_TRUE(attrsAre(pc, 3, 15, 2, 0x70));
    EXPECT_EQ(textAt(pc, 3, 17, 1), "\xDC");
    // Inside the bar the mark blinks on grey: 0x70 plus the blink bit 0x80.
    EXPECT_EQ(attrAt(pc, 3, 17), 0xF0);
    // Columns 18 to 65, the rest of the bar: nothing of the 50-character example may remain behind
    // the two typed letters.
    EXPECT_EQ(textAt(pc, 3, 18, 48), std::string(48, ' '));
    // The mark beyond the bar is gone while an entry is open, since the mark now follows the typed
    // text.
    EXPECT_EQ(textAt(pc, 3, 66, 1), std::string(1, '\0'));
    EXPECT_EQ(textAt(pc, 22, 6, 20), "Esc - Cancel Action ");
    EXPECT_EQ(textAt(pc, 22, 57, 18), " - Confirm Action ");
    EXPECT_EQ(textAt(pc, 24, 21, 36), " Use BackSpace Key to Correct Input ");
    // Typing alone stores nothing; the header counts as designed only after Enter.
    EXPECT_EQ(machine.shell().settings.block.headerDesigned, 0);
}

// Esc, or Enter with every character removed, puts the stored header back in the bar.
TEST(HeaderDesigner, AnAbandonedEntryBringsBackTheStoredHeader)
{
    for (const Steps& steps : {Steps{{"abc"}, key(scan::ESC)}, Steps{{"a"}, key(scan::BACKSPACE), key(scan::ENTER)}}) {
        TestMachine machine;
        test::script(machine, steps);
        ASSERT_EQ(machine.run(runHeaderDesigner).how, RunEnd::ScriptUsedUp);
        expectDesignerRow(machine.pc(), EXAMPLE, 15);
        EXPECT_EQ(textAt(machine.pc(), 22, 2, 76), std::string(76, '\xC4'));
        // Both ways of abandoning must also reset the count of typed characters, not just the
        // screen.
        EXPECT_EQ(machine.shell().maintenance.TypedCount, 0);
    }
}

// One scripted visit to the designer. An empty result means the settings must stay exactly as they
// were, which is not the same as storing an empty header.
struct HeaderCase {
    const char* name;
    std::string before;  // a designed header to start from; "" for the shipped settings
    Steps steps;         // ended by the Esc that leaves the designer
    std::string stored;  // "" when nothing may be stored
};

class HeaderEntry : public ::testing::TestWithParam<HeaderCase> {};

// What Enter stores, and the main screen the designer leaves behind it.
TEST_P(HeaderEntry, StoresTheTypedHeaderAndTheMainScreenShowsIt)
{
    const HeaderCase& c = GetParam();
    TestMachine machine;
    SettingsBlock& block = machine.settings();
    if (!c.before.empty()) {
        setText(block.headerText, c.before);
        // Text and flag are set together because the flag decides whether the stored text or the
        // example is shown.
        block.headerDesigned = 1;
    }
    // A copy, not a reference: block refers to the live settings that the run may change.
    const SettingsBlock original = block;
    test::script(machine, c.steps);
    ASSERT_EQ(machine.run(runHeaderDesigner).how, RunEnd::Returned);

    Shell& shell = machine.shell();
    if (c.stored.empty()) {
        EXPECT_EQ(block.headerText, original.headerText);
        EXPECT_EQ(block.headerDesigned, original.headerDesigned);
        EXPECT_EQ(shell.settings.SettingsChanged, 0);
    } else {
        // The whole 51-byte field is compared, not only the visible text, so remains of a longer
        // header after "xy" would be noticed.
        EXPECT_EQ(block.headerText, field<51>(c.stored));
        EXPECT_EQ(block.headerDesigned, 1);
        EXPECT_EQ(shell.settings.SettingsChanged, 1);
    }
    // Every script here leaves by Esc, which keeps the menu bar open; F2 sets this flag instead.
    EXPECT_EQ(shell.flags.leaveMenuBar, 0);
    std::string shown =
        block.headerDesigned == 1 ? std::string(reinterpret_cast<const char*>(block.headerText.data())) : EXAMPLE;
    // Integer division rounds down: "My Own Menu" has 11 characters, so (80 - 11) / 2 gives column
    // 34.
    int column = (80 - static_cast<int>(shown.size())) / 2;
    EXPECT_EQ(textAt(machine.pc(), 3, column, static_cast<int>(shown.size())), shown);
    // Everything left of the header must be blank, so a longer header shown earlier cannot show
    // through.
    EXPECT_EQ(textAt(machine.pc(), 3, 2, column - 2), std::string(static_cast<size_t>(column - 2), ' '));
    // Columns 2 to 77 are back in the main screen's colour, with no trace of the grey bar.
    EXPECT_TRUE(attrsAre(machine.pc(), 3, 2, 76, 0x17));
    EXPECT_EQ(textAt(machine.pc(), 24, 0, 80), std::string(80, '\0'));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Entries, HeaderEntry,
    ::testing::Values(
        HeaderCase{"Typed", "", {{"My Own Menu"}, key(scan::ENTER), key(scan::ESC)}, "My Own Menu"},
        HeaderCase{"FiftyFirstIgnored", "", {{ALPHABET + "yz"}, key(scan::ENTER), key(scan::ESC)}, ALPHABET},
        HeaderCase{"BackspaceFirstStoresTheShownCells", "", {key(scan::BACKSPACE), key(scan::ENTER), key(scan::ESC)},
                   EXAMPLE},
        HeaderCase{"BackspaceFirstTrimsTheEnd", "", {key(scan::BACKSPACE), key(scan::BACKSPACE), key(scan::BACKSPACE),
                                                    key(scan::ENTER), key(scan::ESC)},
                   EXAMPLE.substr(0, 48)},
        HeaderCase{"CorrectedWithBackspace", "", {{"Helxo"}, key(scan::BACKSPACE), key(scan::BACKSPACE), {"lo"},
                                                 key(scan::ENTER), key(scan::ESC)},
                   "Hello"},
        HeaderCase{"ShorterThanTheOld", ALPHABET, {{"xy"}, key(scan::ENTER), key(scan::ESC)}, "xy"},
        HeaderCase{"TwoEntries", "", {{"one"}, key(scan::ENTER), {"two"}, key(scan::ENTER), key(scan::ESC)}, "two"},
        HeaderCase{"EscAbandons", "Kept Header", {{"new"}, key(scan::ESC), key(scan::ESC)}, ""},
        HeaderCase{"AllRemovedThenEnter", "", {{"ab"}, key(scan::BACKSPACE), key(scan::BACKSPACE), key(scan::BACKSPACE),
                                              key(scan::ENTER), key(scan::ESC)},
                   ""},
        HeaderCase{"OutsideCharactersIgnored", "", {{"a~b"}, key(scan::TAB), key(scan::ENTER), key(scan::ESC)}, "ab"},
        HeaderCase{"CodePageLettersKept", "", {{"Gr\x81\xE1" "e \xCD\xCD"}, key(scan::ENTER), key(scan::ESC)},
                   "Gr\x81\xE1" "e \xCD\xCD"},
        HeaderCase{"CodePageLettersStartAnEntry", "", {{"\x9A" "bung"}, key(scan::ENTER), key(scan::ESC)}, "\x9A" "bung"},
        HeaderCase{"LeftAtOnce", "", {key(scan::ESC)}, ""}),
    test::ByName{});
// clang-format on

// Odd lengths: (80 - n) / 2 on the main screen and at first, 40 - n / 2 after an entry.
TEST(HeaderDesigner, AFiveCharacterHeaderStandsOneColumnFurtherRightAfterTheEntry)
{
    TestMachine machine;
    machine.type("Hello").press(namedKey(scan::ENTER));
    ASSERT_EQ(machine.run(runHeaderDesigner).how, RunEnd::ScriptUsedUp);
    // After an entry the column is 40 - 5 / 2 = 40 - 2 = 38.
    expectDesignerRow(machine.pc(), "Hello", 38);
    EXPECT_EQ(textAt(machine.pc(), 22, 2, 76), std::string(76, '\xC4'));

    // A fresh machine with the header already stored shows the opening position, with no entry
    // made: (80 - 5) / 2 = 37.
    TestMachine again;
    setText(again.settings().headerText, "Hello");
    again.settings().headerDesigned = 1;
    ASSERT_EQ(again.run(runHeaderDesigner).how, RunEnd::ScriptUsedUp);
    expectDesignerRow(again.pc(), "Hello", 37);
    again.run(redrawMainScreen);
    // Reading one cell more on each side pins the header to columns 37 to 41.
    EXPECT_EQ(textAt(again.pc(), 3, 36, 7), " Hello ");
}

TEST(HeaderDesigner, F2LeavesTheMenuBar)
{
    // F2 is tried both on the opening screen and after an entry that Enter has already closed.
    for (const Steps& steps : {Steps{key(test::F2)}, Steps{{"abc"}, key(scan::ENTER), key(test::F2)}}) {
        TestMachine machine;
        test::script(machine, steps);
        ASSERT_EQ(machine.run(runHeaderDesigner).how, RunEnd::Returned);
        EXPECT_EQ(machine.shell().flags.leaveMenuBar, 1);
    }
}

}  // namespace
}  // namespace vexta
