/*
 * Drives the two screens that list the command slots, one for commands and one for their
 * descriptions, with scripted keys and checks what is left on the screen, in the settings and in
 * the shell's flags. The keys are queued on a TestMachine before run() starts the screen. A script
 * without a leaving key ends the run as ScriptUsedUp with the screen still open, which is how the
 * layout, bar and cursor tests see it; a script ending in Esc or F2 lets the screen return, which
 * the storing tests require. The parameterised suites cover entries, scrolling of the command list
 * and the walk through the description columns.
 */
#include "maintenance/commandlist.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/pc.h"
#include "screen/fields.h"
#include "shell.h"
#include "support/casename.h"
#include "support/dialogscript.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using namespace std::string_literals;
using test::attrAt;
using test::attrsAre;
using test::field;
using test::key;
using test::RunEnd;
using test::Steps;
using test::TestMachine;
using test::textAt;
using test::typed;

// Fifty characters, A to Z and a to x, as many as a command entry takes: with "yz" typed after
// them the slot still holds just these. A description entry keeps only the first 25.
const std::string FIFTY = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwx";

// Every command slot named by its letter, so that a line shows which slot it is.
void nameCommands(SettingsBlock& block)
{
    // Slot 0 becomes "echo a" and slot 21 "echo v". Each text is six characters long, so reading
    // six cells from column 10 gives a row's whole command.
    for (int i = 0; i < COMMAND_SLOTS; ++i)
        setText(block.commands[static_cast<size_t>(i)], std::string("echo ") + static_cast<char>('a' + i));
}

// Must build the same text as nameCommands, since the screen is compared with it.
std::string commandOf(int slot) { return std::string("echo ") + static_cast<char>('a' + slot); }

// The bar on (row, column) over `cells` cells with the blinking mark after it.
void expectBar(const Pc& pc, int row, int column, int cells)
{
    // Black on light grey; the blank where an entry's mark stood may keep its blink.
    for (int i = 0; i < cells; ++i) EXPECT_EQ(attrAt(pc, row, column + i) & 0x7F, 0x70) << row << "," << column + i;
    // The mark is the cell right after the bar, so a bar one cell too long or too short fails here
    // as well.
    EXPECT_EQ(textAt(pc, row, column + cells, 1), "\xDC") << row;
    // 0x97 is the list's own 0x17, light grey on blue, with the blink bit 0x80 set.
    EXPECT_EQ(attrAt(pc, row, column + cells), 0x97) << row;
}

TEST(AddCommand, ShowsAToKWithTheBarOnA)
{
    TestMachine machine;
    nameCommands(machine.settings());
    // No keys are queued, so the run stops as soon as the screen asks for one, with the list as
    // first drawn.
    ASSERT_EQ(machine.run(runAddCommand).how, RunEnd::ScriptUsedUp);
    const Pc& pc = machine.pc();
    EXPECT_EQ(textAt(pc, 1, 33, 13), " Add Command ");
    EXPECT_TRUE(attrsAre(pc, 1, 33, 13, 0x07));
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(textAt(pc, 5 + i, 6, 3), std::string(1, static_cast<char>('A' + i)) + " -");
        EXPECT_EQ(attrAt(pc, 5 + i, 6), 0x1F);
        EXPECT_EQ(textAt(pc, 5 + i, 10, 6), commandOf(i));
    }
    // The bar covers columns 8 to 60: the dash and a blank, fifty cells of text from column 10,
    // and one cell more for the mark of a full entry. The list's mark then stands in column 61.
    expectBar(pc, 5, 8, 53);
    // 54 cells are the bar's 53 and the mark's one, so row B must show neither.
    EXPECT_TRUE(attrsAre(pc, 6, 8, 54, 0x17));
    EXPECT_EQ(textAt(pc, 22, 22, 35), " Enter COMMAND as if at DOS Prompt ");
    EXPECT_EQ(textAt(pc, 24, 20, 39), "\x18\x19 Use Cursor Keys to Make Selection \x18\x19");
    EXPECT_EQ(machine.shell().maintenance.EditMode, 1);
}

TEST(CommandDescription, ShowsAllTwentyTwoInTwoColumns)
{
    TestMachine machine;
    // The settings are left as a new TestMachine has them, so the texts below are the descriptions
    // it starts with, each filling its 25 cells with dots.
    ASSERT_EQ(machine.run(runCommandDescription).how, RunEnd::ScriptUsedUp);
    const Pc& pc = machine.pc();
    EXPECT_EQ(textAt(pc, 1, 29, 21), " Command Description ");
    EXPECT_EQ(textAt(pc, 5, 6, 29), "A - Command Description......");
    EXPECT_EQ(textAt(pc, 5, 43, 29), "L - Command Description......");
    EXPECT_EQ(textAt(pc, 15, 6, 29), "K - " + std::string(25, '.'));
    EXPECT_EQ(textAt(pc, 15, 43, 29), "V - " + std::string(25, '.'));
    // 28 cells hold the dash, a blank, 25 characters of description and one cell for the mark of a
    // full entry, as on the command screen.
    expectBar(pc, 5, 8, 28);
    EXPECT_EQ(textAt(pc, 22, 23, 32), " Enter Your Command Description ");
    EXPECT_EQ(textAt(pc, 24, 18, 43), "\x1B\x18\x19\x1A Use Cursor Keys to Make Selection \x1B\x18\x19\x1A");
}

struct SlotCase {
    const char* name;
    bool descriptions;
    Steps steps;         // from the list with the bar on A, up to the Esc that leaves the screen
    int slot;            // the slot the entry goes to
    std::string stored;  // "" when the slot must keep its text
};

// The plain TESTs named SlotEntry further down do not use this fixture. The parameterised cases
// are registered under the prefix "Entries/", so the two kinds do not clash.
class SlotEntry : public ::testing::TestWithParam<SlotCase> {};

// Backspace as the first key takes over the old text at the full width of the field. "echo a"
// becomes fifty characters, six and 44 blanks, and Enter stores them all; 46 more backspaces
// before Enter leave four, "echo". Any other first character starts an empty entry instead.
TEST_P(SlotEntry, EnterStoresTheTypedTextInTheSlotUnderTheBar)
{
    const SlotCase& c = GetParam();
    TestMachine machine;
    SettingsBlock& block = machine.settings();
    nameCommands(block);
    // A copy, taken before the run, because block refers to the settings the screen writes to.
    // Comparing both whole arrays with it also catches a write to a neighbouring slot or to the
    // other list.
    const SettingsBlock original = block;
    test::script(machine, c.steps);
    ASSERT_EQ(machine.run(c.descriptions ? runCommandDescription : runAddCommand).how, RunEnd::Returned);

    const auto index = static_cast<size_t>(c.slot);
    SettingsBlock expected = original;
    // With no stored text expected stays equal to the original, so a cancelled or empty entry must
    // leave every slot as it was.
    if (!c.stored.empty()) {
        if (c.descriptions)
            expected.descriptions[index] = field<26>(c.stored);
        else
            expected.commands[index] = field<51>(c.stored);
    }
    EXPECT_EQ(block.commands, expected.commands);
    EXPECT_EQ(block.descriptions, expected.descriptions);
    // Only an entry that was stored may mark the settings as changed; Esc and an Enter on empty
    // text must not.
    EXPECT_EQ(machine.shell().settings.SettingsChanged, c.stored.empty() ? 0 : 1);
    // Esc leaves this screen alone, unlike F2, which raises the flag.
    EXPECT_EQ(machine.shell().flags.leaveMenuBar, 0);
}

// Follows the key that closes the entry. After an Esc that cancels an entry this second Esc is
// still needed, as the first only goes back to the list.
const Steps LEAVE = {key(scan::ESC)};
// Gives single keys as Steps, so that they can be joined with typed text and repeated keys by "+".
Steps keys(std::initializer_list<uint8_t> scans)
{
    Steps steps;
    for (uint8_t scan : scans) steps.push_back(key(scan));
    return steps;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Entries, SlotEntry,
    ::testing::Values(
        SlotCase{"CommandOnB", false, keys({scan::DOWN}) + typed("dir") + keys({scan::ENTER}) + LEAVE, 1, "dir"},
        SlotCase{"CommandFiftyFirstIgnored", false, typed(FIFTY + "yz") + keys({scan::ENTER}) + LEAVE, 0, FIFTY},
        SlotCase{"CommandBackspaceFirstTakesTheField", false, keys({scan::BACKSPACE, scan::ENTER}) + LEAVE, 0,
                 "echo a" + std::string(44, ' ')},
        SlotCase{"CommandBackspaceFirstThenTrim", false,
                 keys({scan::BACKSPACE}) + Steps(46, key(scan::BACKSPACE)) + keys({scan::ENTER}) + LEAVE,
                 0, "echo"},
        SlotCase{"CommandCorrected", false, typed("lx") + keys({scan::BACKSPACE}) + typed("s") + keys({scan::ENTER}) + LEAVE,
                 0, "ls"},
        SlotCase{"CommandEscKeepsTheSlot", false, typed("rm -r x") + keys({scan::ESC}) + LEAVE, 0, ""},
        SlotCase{"CommandEmptyEnterStoresNothing", false,
                 typed("ab") + keys({scan::BACKSPACE, scan::BACKSPACE, scan::BACKSPACE, scan::ENTER}) + LEAVE, 0, ""},
        SlotCase{"CommandOutsideCharactersIgnored", false, typed("l~s") + keys({scan::F1, scan::ENTER}) + LEAVE, 0, "ls"},
        SlotCase{"CommandAfterScroll", false, Steps(11, key(scan::DOWN)) + typed("x") + keys({scan::ENTER}) + LEAVE, 11,
                 "x"},
        SlotCase{"CommandOnVByEnd", false, keys({scan::END}) + typed("v") + keys({scan::ENTER}) + LEAVE, 21, "v"},
        SlotCase{"CommandOnKAfterEndAndUp", false,
                 keys({scan::END}) + Steps(11, key(scan::UP)) + typed("k") + keys({scan::ENTER}) + LEAVE, 10, "k"},
        SlotCase{"DescriptionOnL", true, keys({scan::RIGHT}) + typed("Mail") + keys({scan::ENTER}) + LEAVE, 11, "Mail"},
        SlotCase{"DescriptionTwentySixthIgnored", true, typed(FIFTY) + keys({scan::ENTER}) + LEAVE, 0, FIFTY.substr(0, 25)},
        SlotCase{"DescriptionShorterThanTheOld", true, typed("ab") + keys({scan::ENTER}) + LEAVE, 0, "ab"},
        SlotCase{"DescriptionBackspaceFirstTakesTheField", true, keys({scan::DOWN, scan::BACKSPACE, scan::ENTER}) + LEAVE,
                 1, std::string(25, '.')},
        SlotCase{"DescriptionEscKeepsTheSlot", true, typed("new") + keys({scan::ESC}) + LEAVE, 0, ""}),
    test::ByName{});
// clang-format on

// Esc in an entry puts the stored text back in the bar; Enter leaves the new text in it.
TEST(SlotEntry, TheBarShowsTheSlotAfterTheEntry)
{
    for (bool confirm : {false, true}) {
        TestMachine machine;
        nameCommands(machine.settings());
        machine.type("pwd").press(namedKey(confirm ? scan::ENTER : scan::ESC));
        ASSERT_EQ(machine.run(runAddCommand).how, RunEnd::ScriptUsedUp);
        const Pc& pc = machine.pc();
        // The blank after "pwd" is where the entry's mark stood, and the cells beyond it hold zero
        // bytes. The s suffix keeps those zeros in the expected string, which would otherwise end
        // at the first one.
        EXPECT_EQ(textAt(pc, 5, 10, 6), confirm ? "pwd \0\0"s : "echo a");
        expectBar(pc, 5, 8, 53);
        EXPECT_EQ(textAt(pc, 22, 22, 35), " Enter COMMAND as if at DOS Prompt ");
        EXPECT_EQ(textAt(pc, 24, 20, 39), "\x18\x19 Use Cursor Keys to Make Selection \x18\x19");
    }
}

// Letters, signs and box glyphs of code page 437 go into the slot as its bytes; "~" and FFh
// are refused with a tone each, and nothing else of the entry changes.
TEST(SlotEntry, CodePageCharactersAreKeptAndOthersRefusedAloud)
{
    struct Case {
        const char* name;
        bool descriptions;
        std::vector<uint8_t> typed;
        std::string stored;
        // Counted for accepted characters too: a tone on one of them fails the case.
        size_t tones;
    };
    // The literal with 9Ah is split before "bung" because a hex escape takes in all hex digits
    // that follow it, and b is one.
    const Case cases[] = {
        {"command",
         false,
         {'c', 'a', 't', ' ', 0x9A, 'b', 'u', 'n', 'g'},
         "cat \x9A"
         "bung",
         0},
        {"description", true, {0x82, 0xA4, 0xCD, 0xB0, 0xE1}, "\x82\xA4\xCD\xB0\xE1", 0},
        {"refused", false, {'a', '~', 0xFF, 'b'}, "ab", 2},
    };
    for (const Case& c : cases) {
        TestMachine machine;
        for (uint8_t character : c.typed) machine.press(typedCharacter(character));
        // The bar starts on A, so Enter stores into slot 0; Esc then leaves the screen so that the
        // run returns.
        machine.press(namedKey(scan::ENTER)).press(namedKey(scan::ESC));
        ASSERT_EQ(machine.run(c.descriptions ? runCommandDescription : runAddCommand).how, RunEnd::Returned);
        if (c.descriptions)
            EXPECT_EQ(machine.settings().descriptions[0], field<26>(c.stored)) << c.name;
        else
            EXPECT_EQ(machine.settings().commands[0], field<51>(c.stored)) << c.name;
        EXPECT_EQ(machine.pc().ports.tones().size(), c.tones) << c.name;
    }
}

// The terminal's cursor stands where the blinking mark is: after the bar, then on the entry's
// mark as it moves; leaving the screen parks it off the screen again.
TEST(SlotEntry, TheCursorStandsOnTheInputMark)
{
    struct Case {
        const char* name;
        Steps steps;
        RunEnd how;
        int row, column;  // row 25: parked
    };
    // Text starts in column 10, so three characters put the mark in column 13 and a backspace
    // moves it to 12. On the list it stands after the bar, at 8 + 53 = 61.
    const Case cases[] = {
        {"on the list", {}, RunEnd::ScriptUsedUp, 5, 61},
        {"typing", typed("pwd"), RunEnd::ScriptUsedUp, 5, 13},
        {"corrected", typed("pwd") + keys({scan::BACKSPACE}), RunEnd::ScriptUsedUp, 5, 12},
        {"entered, on B", typed("pwd") + keys({scan::ENTER, scan::DOWN}), RunEnd::ScriptUsedUp, 6, 61},
        {"left", keys({scan::ESC}), RunEnd::Returned, 25, 1},
    };
    for (const Case& c : cases) {
        TestMachine machine;
        test::script(machine, c.steps);
        ASSERT_EQ(machine.run(runAddCommand).how, c.how) << c.name;
        EXPECT_EQ(machine.pc().video.cursor().row, c.row) << c.name;
        EXPECT_EQ(machine.pc().video.cursor().column, c.column) << c.name;
    }
}

// While an entry is open: the typed text in the bar's colour, the blinking mark after it, and
// the entry's legends.
TEST(SlotEntry, TheEntryShowsItsTextMarkAndLegends)
{
    TestMachine machine;
    nameCommands(machine.settings());
    machine.type("cd");
    ASSERT_EQ(machine.run(runAddCommand).how, RunEnd::ScriptUsedUp);
    const Pc& pc = machine.pc();
    EXPECT_EQ(textAt(pc, 5, 10, 3), "cd\xDC");
    EXPECT_TRUE(attrsAre(pc, 5, 10, 2, 0x70));
    // The bar's 0x70 with the blink bit: within an entry the mark takes the bar's colours, not the
    // list's 0x97.
    EXPECT_EQ(attrAt(pc, 5, 12), 0xF0);
    // Columns 13 to 61, the rest of the bar and the cell of the list's mark, which must be gone
    // while the entry is open.
    EXPECT_EQ(textAt(pc, 5, 13, 49), std::string(49, '\0'));
    EXPECT_EQ(textAt(pc, 22, 6, 20), "Esc - Cancel Action ");
    EXPECT_EQ(textAt(pc, 24, 21, 36), " Use BackSpace Key to Correct Input ");
}

TEST(SlotEntry, BackspaceFirstKeepsTheTextWithTheMarkOnTheFieldsLastCell)
{
    TestMachine machine;
    nameCommands(machine.settings());
    machine.press(namedKey(scan::BACKSPACE));
    ASSERT_EQ(machine.run(runAddCommand).how, RunEnd::ScriptUsedUp);
    const Pc& pc = machine.pc();
    EXPECT_EQ(textAt(pc, 5, 10, 6), "echo a");
    // Fifty characters from column 10 end in column 59, so the mark goes to 60. The zero byte in
    // column 61 shows that the list's mark was taken away.
    EXPECT_EQ(textAt(pc, 5, 60, 2), "\xDC\0"s);
    EXPECT_EQ(attrAt(pc, 5, 60), 0xF0);
}

struct MoveCase {
    const char* name;
    Steps steps;
    int barRow;
    std::string letters;  // the letters shown on rows 5 to 15
};

class CommandListMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(CommandListMove, TheWindowFollowsTheBar)
{
    const MoveCase& c = GetParam();
    TestMachine machine;
    nameCommands(machine.settings());
    test::script(machine, c.steps);
    ASSERT_EQ(machine.run(runAddCommand).how, RunEnd::ScriptUsedUp);
    const Pc& pc = machine.pc();
    std::string letters;
    for (int row = 5; row <= 15; ++row) {
        letters += textAt(pc, row, 6, 1);
        // The slot is worked out from the letter on the row, so the command beside it is checked
        // wherever the window has scrolled to.
        int slot = textAt(pc, row, 6, 1)[0] - 'A';
        EXPECT_EQ(textAt(pc, row, 8, 8), "- " + commandOf(slot)) << row;
        EXPECT_EQ(attrAt(pc, row, 6), 0x1F) << row;
        if (row != c.barRow) {
            // Columns 7 to 61 take in the mark's cell, so a bar or mark left behind by a move is
            // found.
            EXPECT_TRUE(attrsAre(pc, row, 7, 55, 0x17)) << row;
        }
    }
    EXPECT_EQ(letters, c.letters);
    expectBar(pc, c.barRow, 8, 53);
    // SlotIndex counts from A and not from the window's top row. After eleven Downs the window
    // shows B to L with the bar on row 15, whose letter L gives 11.
    EXPECT_EQ(machine.shell().maintenance.SlotIndex, c.letters[static_cast<size_t>(c.barRow - 5)] - 'A');
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Moves, CommandListMove,
    ::testing::Values(MoveCase{"Down", keys({scan::DOWN}), 6, "ABCDEFGHIJK"},
                      MoveCase{"DownToK", Steps(10, key(scan::DOWN)), 15, "ABCDEFGHIJK"},
                      MoveCase{"DownOnTheBottomRowScrolls", Steps(11, key(scan::DOWN)), 15, "BCDEFGHIJKL"},
                      MoveCase{"UpOnTheTopRowScrollsBack", Steps(11, key(scan::DOWN)) + Steps(10, key(scan::UP)) +
                                                               keys({scan::UP}),
                               5, "ABCDEFGHIJK"},
                      MoveCase{"UpOnAStays", keys({scan::UP, scan::LEFT, scan::RIGHT}), 5, "ABCDEFGHIJK"},
                      MoveCase{"End", keys({scan::END}), 15, "LMNOPQRSTUV"},
                      MoveCase{"DownOnVStays", keys({scan::END, scan::DOWN}), 15, "LMNOPQRSTUV"},
                      MoveCase{"HomeFromB", keys({scan::DOWN, scan::HOME}), 5, "ABCDEFGHIJK"},
                      MoveCase{"HomeAfterEnd", keys({scan::END, scan::UP, scan::HOME}), 5, "ABCDEFGHIJK"},
                      MoveCase{"EndAfterScroll", Steps(12, key(scan::DOWN)) + keys({scan::END}), 15, "LMNOPQRSTUV"}),
    test::ByName{});
// clang-format on

struct CycleCase {
    const char* name;
    Steps steps;
    int row;
    // Where the bar starts, two cells right of the letter: 8 for A to K, 45 for L to V.
    int column;
};

class DescriptionCycle : public ::testing::TestWithParam<CycleCase> {};

// The bar walks A .. K, L .. V and round; only the cell under it and its mark change colour.
TEST_P(DescriptionCycle, TheBarWalksTheTwoColumnsAsOneCycle)
{
    const CycleCase& c = GetParam();
    TestMachine machine;
    test::script(machine, c.steps);
    ASSERT_EQ(machine.run(runCommandDescription).how, RunEnd::ScriptUsedUp);
    const Pc& pc = machine.pc();
    expectBar(pc, c.row, c.column, 28);
    // Both columns are looked at on all eleven rows, since a step from K to L or from V to A has
    // to clear a bar in the other column.
    for (int row = 5; row <= 15; ++row)
        for (int column : {8, 45})
            if (row != c.row || column != c.column) {
                // 29 cells are the bar's 28 and its mark.
                EXPECT_TRUE(attrsAre(pc, row, column, 29, 0x17)) << row << "," << column;
            }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Moves, DescriptionCycle,
    ::testing::Values(CycleCase{"Down", keys({scan::DOWN}), 6, 8},
                      CycleCase{"DownFromKToL", Steps(11, key(scan::DOWN)), 5, 45},
                      CycleCase{"DownFromVToA", Steps(22, key(scan::DOWN)), 5, 8},
                      CycleCase{"UpFromAToV", keys({scan::UP}), 15, 45},
                      CycleCase{"UpFromLToK", keys({scan::RIGHT, scan::UP}), 15, 8},
                      CycleCase{"RightThenLeft", keys({scan::DOWN, scan::RIGHT}), 6, 45},
                      CycleCase{"LeftFromTheRight", keys({scan::DOWN, scan::RIGHT, scan::LEFT}), 6, 8},
                      CycleCase{"LeftInTheLeftColumn", keys({scan::DOWN, scan::LEFT}), 6, 8},
                      CycleCase{"RightInTheRightColumn", keys({scan::RIGHT, scan::RIGHT}), 5, 45},
                      CycleCase{"End", keys({scan::END}), 15, 45},
                      CycleCase{"HomeFromV", keys({scan::END, scan::HOME}), 5, 8}),
    test::ByName{});
// clang-format on

// The description the bar stands on is the one an entry replaces, all the way round.
TEST(DescriptionCycle, EverySlotIsReachedInOrder)
{
    TestMachine machine;
    // Enter leaves the bar on the slot just filled, so Down is needed to reach the next one. The
    // Down after the last slot goes round to A, and no text follows it there.
    for (int i = 0; i < COMMAND_SLOTS; ++i) {
        machine.type(std::string(1, static_cast<char>('A' + i)))
            .press(namedKey(scan::ENTER))
            .press(namedKey(scan::DOWN));
    }
    machine.press(namedKey(scan::ESC));
    ASSERT_EQ(machine.run(runCommandDescription).how, RunEnd::Returned);
    // A slot skipped or visited twice would shift the letters after it, so each slot must hold its
    // own.
    for (int i = 0; i < COMMAND_SLOTS; ++i)
        EXPECT_EQ(machine.settings().descriptions[static_cast<size_t>(i)],
                  field<26>(std::string(1, static_cast<char>('A' + i))));
}

TEST(CommandList, F2LeavesTheMenuBarFromTheListAndFromAnEntry)
{
    // The second script closes its entry with Enter first, so F2 is pressed on the list both
    // times: once untouched and once after an entry was stored.
    for (auto screen : {runAddCommand, runCommandDescription})
        for (const Steps& steps : {Steps{key(test::F2)}, Steps{{"abc"}, key(scan::ENTER), key(test::F2)}}) {
            // A new machine for each run, so that flags set by one F2 cannot satisfy the checks of
            // the next.
            TestMachine machine;
            test::script(machine, steps);
            ASSERT_EQ(machine.run(screen).how, RunEnd::Returned);
            EXPECT_EQ(machine.shell().flags.leaveMenuBar, 1);
            EXPECT_EQ(machine.shell().flags.DateShownDay, DATE_REDRAW);
        }
}

}  // namespace
}  // namespace vexta
