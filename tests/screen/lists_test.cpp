/*
 * Checks the routines that list command and description slots, put a slot's text back on its line,
 * and unmark or clear a field, by reading the simulated screen. The fixture fills chosen slots in
 * the settings block and clears the work area before each test. The redraw and bar tests then set
 * shared screen state by hand: EditFieldWidth selects commands at 50 or descriptions at 25, and
 * BarOffset says which row and which letter are meant. That state has to be in place before the
 * routine is called.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/strings/joined.h"
#include "screen/fields.h"
#include "screen/lists.h"
#include "screen/video.h"
#include "shell.h"
#include "support/casename.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using test::attrsAre;
using test::TestMachine;
using test::textAt;

class Lists : public ::testing::Test {
protected:
    // Slots 0, 10, 11 and 21 are the first and last of the two pages of eleven. Slot 10 has the
    // full 50 characters, to show that a text of greatest length fits its line.
    Lists()
    {
        SettingsBlock& block = machine.settings();
        setText(block.commands[0], "DIR /W");
        setText(block.commands[10], std::string(50, 'k'));
        setText(block.commands[11], "EDIT");
        setText(block.commands[21], "TREE");
        setText(block.descriptions[21], "Show the tree");
        clearWorkArea(shell);
    }
    // The machine must be declared before the two references, since members are initialised in
    // order of declaration and both refer into it.
    TestMachine machine;
    Shell& shell = machine.shell();
    const Pc& pc = machine.pc();
};

TEST_F(Lists, CommandPagesAtColumnTenEachAtItsLength)
{
    drawCommandList(shell);
    EXPECT_EQ(textAt(pc, 5, 10, 7), "DIR /W ");
    EXPECT_TRUE(attrsAre(pc, 5, 10, 6, 0x17));
    EXPECT_EQ(textAt(pc, 15, 10, 51), std::string(50, 'k') + " ");
    // Slots 1 to 9 have no command, so rows 6 to 14 must stay blank.
    for (int row = 6; row < 15; ++row) EXPECT_EQ(textAt(pc, row, 10, 50), std::string(50, ' ')) << row;

    // Without this, "EDIT" drawn over "DIR /W" would read "EDIT/W" and the check for a blank after
    // it would fail.
    clearWorkArea(shell);
    drawCommandList2(shell);
    EXPECT_EQ(textAt(pc, 5, 10, 5), "EDIT ");
    // Slot 21 is the eleventh on the second page: 21 - 11 = 10 rows below row 5.
    EXPECT_EQ(textAt(pc, 15, 10, 5), "TREE ");
    EXPECT_EQ(textAt(pc, 6, 10, 50), std::string(50, ' '));
}

TEST_F(Lists, DescriptionsInTwoColumns)
{
    drawDescriptionList(shell);
    EXPECT_EQ(textAt(pc, 5, 10, 25), "Command Description......");
    EXPECT_EQ(textAt(pc, 6, 10, 25), std::string(25, '.'));
    // The second column starts with slot 11, back on row 5, so slot 21 lands on row 15.
    EXPECT_EQ(textAt(pc, 5, 47, 25), "Command Description......");
    EXPECT_EQ(textAt(pc, 15, 47, 14), "Show the tree ");
    // The first column ends at 10 + 25 = 35, which leaves twelve blank cells before column 47.
    EXPECT_EQ(textAt(pc, 5, 35, 12), std::string(12, ' '));
}

// An expected text of blanks only marks a slot that is empty.
struct RedrawCase {
    const char* name;
    uint16_t width;
    int row;
    char letter;
    int letterColumn;
    int textColumn;
    std::string expected;
};

class RedrawSlotText : public Lists, public ::testing::WithParamInterface<RedrawCase> {};

// The letter two cells left of the bar names the slot; the slot's text goes back on that row.
TEST_P(RedrawSlotText, PutsBackTheStoredLine)
{
    const RedrawCase& c = GetParam();
    shell.screen.EditFieldWidth = c.width;
    // The bar goes on the dash, two cells right of the letter, which is where the routine expects
    // to find the letter from.
    writeTextAt(shell, c.row, c.letterColumn, std::string(1, c.letter) + " -");
    shell.screen.BarOffset = cellOffset(c.row, c.letterColumn + 2);
    // The cursor starts well away from the line, so the later check shows that the routine puts
    // its offset back.
    shell.video.CellCursor = {cellOffset(0, 3), 9};
    redrawSlotText(shell);
    int n = static_cast<int>(c.expected.size());
    EXPECT_EQ(textAt(pc, c.row, c.textColumn, n), c.expected);
    EXPECT_EQ(shell.video.CellCursor.offset, cellOffset(0, 3));
    if (c.expected.find_first_not_of(' ') == std::string::npos) {
        EXPECT_EQ(textAt(pc, c.row, 10, 68), std::string(68, ' '));  // an empty slot writes nothing
    }
}

// The letter picks the text and the bar picks the row: 'L' is slot 11 yet is drawn on row 5 here,
// and an unknown letter falls back to slot 21.
INSTANTIATE_TEST_SUITE_P(
    Slots, RedrawSlotText,
    ::testing::Values(RedrawCase{"commandA", 50, 5, 'A', 6, 10, "DIR /W "},
                      RedrawCase{"commandL", 50, 5, 'L', 6, 10, "EDIT "},
                      RedrawCase{"emptyCommandB", 50, 6, 'B', 6, 10, std::string(50, ' ')},
                      RedrawCase{"unknownLetterIsV", 50, 9, '?', 6, 10, "TREE "},
                      RedrawCase{"descriptionA", 25, 5, 'A', 6, 10, "Command Description......"},
                      RedrawCase{"descriptionVSecondColumn", 25, 15, 'V', 43, 47, "Show the tree "}),
    test::ByName{});

TEST_F(Lists, EmptyDescriptionSlotLeavesTheLineAlone)
{
    // Description slots start out with a text, so this one, 'D' or index 3, has to be emptied
    // first.
    setText(machine.settings().descriptions[3], "");
    shell.screen.EditFieldWidth = 25;
    writeTextAt(shell, 8, 6, "D - being edited");
    shell.screen.BarOffset = cellOffset(8, 8);
    redrawSlotText(shell);
    EXPECT_EQ(textAt(pc, 8, 6, 16), "D - being edited");
}

TEST_F(Lists, UnmarkBarAndClearField)
{
    shell.screen.EditFieldWidth = 25;
    shell.screen.BarOffset = cellOffset(7, 8);
    writeTextAt(shell, 7, 8, std::string(29, '#'));
    shell.video.CellCursor = {cellOffset(7, 8), 0};
    for (int i = 0; i < 29; ++i) {
        // One past a cell's offset is its attribute byte, so putChar colours the 29 cells of the
        // bar and leaves each '#' in place.
        shell.video.CellCursor.offset = static_cast<VideoOffset>(cellOffset(7, 8 + i) + 1);
        shell.video.CellCursor.value = 0x70;
        putChar(shell);
    }
    shell.video.CurrentAttr = 0x17;
    unmarkBar(shell);
    EXPECT_TRUE(attrsAre(pc, 7, 8, 29, 0x17));
    // The last cell of the bar, column 36, loses its character as well as its colour.
    EXPECT_EQ(textAt(pc, 7, 8, 29), std::string(28, '#') + " ");

    shell.video.CurrentAttr = 0x1E;
    shell.video.CellCursor = {cellOffset(7, 10), 5};
    clearField(shell, 4);
    // The field is cleared to zero bytes, not spaces, and the '#' on either side must survive.
    EXPECT_EQ(textAt(pc, 7, 9, 6), joined({"#", std::string(4, '\0'), "#"}));
    EXPECT_TRUE(attrsAre(pc, 7, 10, 4, 0x1E));
    EXPECT_TRUE(attrsAre(pc, 7, 14, 1, 0x17));
    EXPECT_EQ(shell.video.CellCursor.offset, cellOffset(7, 10));
}

}  // namespace
}  // namespace vexta
