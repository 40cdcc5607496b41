/*
 * Checks the routines that draw the shell's fixed screen parts, from the frame and legends to
 * marks, field bars and the directory line. Each test calls them directly on a fresh TestMachine
 * and reads characters and attributes back from video memory, with no keys or run involved. Some
 * routines take their colour from CurrentAttr, their place from CellCursor or their layout from
 * EditFieldWidth, so tests set these shared fields where the outcome depends on them. Neighbouring
 * cells are checked too, to catch drawing that runs too far.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/strings/joined.h"
#include "screen/furniture.h"
#include "screen/video.h"
#include "shell.h"
#include "support/casename.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using test::attrAt;
using test::attrsAre;
using test::TestMachine;
using test::textAt;

// Takes ints because a braced list of char would reject values such as 0xD5 where char is signed;
// the cast in the loop narrows them instead.
std::string bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

void setCell(Pc& pc, int row, int column, uint8_t character, uint8_t attr)
{
    pc.video.memory[static_cast<size_t>(cellOffset(row, column))] = character;
    pc.video.memory[static_cast<size_t>(cellOffset(row, column)) + 1] = attr;
}

TEST(Frame, CoversRowsOneToTwentyTwoAndColumnsOneToSeventyEight)
{
    TestMachine machine;
    Shell& shell = machine.shell();
    // The inside is cleared first and the frame drawn over it. Top and bottom are a corner, 76
    // line characters and another corner, 78 cells in columns 1 to 78; the side character belongs
    // in rows 2 to 21 only, so drawing the sides must leave the corners alone.
    clearWorkArea(shell);
    drawTopFrameLine(shell);
    drawFrameSides(shell);
    drawBottomFrameLine(shell);
    const Pc& pc = machine.pc();
    EXPECT_EQ(textAt(pc, 1, 1, 78), bytes({0xD5}) + std::string(76, '\xCD') + bytes({0xB8}));
    EXPECT_EQ(textAt(pc, 22, 1, 78), bytes({0xC0}) + std::string(76, '\xC4') + bytes({0xD9}));
    for (int row = 2; row <= 21; ++row) {
        EXPECT_EQ(textAt(pc, row, 1, 1), "\xB3") << row;
        EXPECT_EQ(textAt(pc, row, 78, 1), "\xB3") << row;
        EXPECT_TRUE(attrsAre(pc, row, 2, 76, 0x17)) << row;
    }
    // Rows 1 to 22 here, against 2 to 21 above: the corners share the frame's 0x16, while columns
    // 0 and 79 keep the blank screen's space and 0x07.
    for (int row = 1; row <= 22; ++row) {
        EXPECT_TRUE(attrsAre(pc, row, 1, 1, 0x16) && attrsAre(pc, row, 78, 1, 0x16)) << row;
        EXPECT_EQ(textAt(pc, row, 0, 1) + textAt(pc, row, 79, 1), "  ") << row;
        EXPECT_TRUE(attrsAre(pc, row, 0, 1, 0x07) && attrsAre(pc, row, 79, 1, 0x07)) << row;
    }
    EXPECT_TRUE(attrsAre(pc, 1, 1, 78, 0x16));
    EXPECT_TRUE(attrsAre(pc, 0, 0, 80, 0x07));
    EXPECT_TRUE(attrsAre(pc, 23, 0, 80, 0x07));
}

TEST(Frame, TitleTagInRedLeavesTheDrawingAttribute)
{
    TestMachine machine;
    drawTitleTag(machine.shell());
    EXPECT_EQ(textAt(machine.pc(), 1, 33, 13), " vEXTA v2.07 ");
    EXPECT_TRUE(attrsAre(machine.pc(), 1, 33, 13, 0x4F));
    // White on red, 0x4F, is for the tag alone; drawing that follows must still find 0x17 in
    // CurrentAttr.
    EXPECT_EQ(machine.shell().video.CurrentAttr, 0x17);
}

struct TextLegendCase {
    const char* name;
    void (*draw)(Shell&);
    int row;
    int column;
    std::string text;
};

class TextLegends : public ::testing::TestWithParam<TextLegendCase> {};

TEST_P(TextLegends, WrittenInTheDrawingAttributeAtTheirPlace)
{
    const TextLegendCase& c = GetParam();
    TestMachine machine;
    // 0x70 is neither the untouched screen's 0x07 nor the usual 0x17, so a legend that ignored
    // CurrentAttr would show. Its padding spaces must carry the colour too.
    machine.shell().video.CurrentAttr = 0x70;
    c.draw(machine.shell());
    const Pc& pc = machine.pc();
    // The command entry legend, for example, has 35 cells from column 22 to 56, so columns 21 and
    // 57 have to be untouched.
    int count = static_cast<int>(c.text.size());
    EXPECT_EQ(textAt(pc, c.row, c.column, count), c.text);
    EXPECT_TRUE(attrsAre(pc, c.row, c.column, count, 0x70));
    EXPECT_TRUE(attrsAre(pc, c.row, c.column - 1, 1, 0x07));      // nothing before it
    EXPECT_TRUE(attrsAre(pc, c.row, c.column + count, 1, 0x07));  // nor after it
}

INSTANTIATE_TEST_SUITE_P(
    Furniture, TextLegends,
    ::testing::Values(
        TextLegendCase{"selection", showSelectionLegend, 24, 18, "    Press Hi-Lited Key to make Selection   "},
        TextLegendCase{"password", showPasswordPrompt, 24, 17, "          Please Enter Your PassWord       "},
        TextLegendCase{"headerDesign", showHeaderDesignLegend, 24, 20, "     Use KeyBoard to Design Header      "},
        TextLegendCase{"commandEntry", showCommandEntryLegend, 22, 22, " Enter COMMAND as if at DOS Prompt "},
        TextLegendCase{"descriptionEntry", showDescriptionEntryLegend, 22, 23, " Enter Your Command Description "}),
    test::ByName{});

// The key names of a legend are highlighted; the first cell keeps the frame's colour.
TEST(KeyLegends, CancelAndConfirmOverTheBottomFrameLine)
{
    TestMachine machine;
    Shell& shell = machine.shell();
    drawBottomFrameLine(shell);
    showCancelLegend(shell);
    showConfirmLegend(shell);
    const Pc& pc = machine.pc();
    // Cancel covers columns 5 to 25 and confirm 52 to 74, so the 26 cells from 26 to 51 still show
    // the frame line. That line has to be drawn before the legends, or it would overwrite them.
    EXPECT_EQ(textAt(pc, 22, 5, 21), " Esc - Cancel Action ");
    EXPECT_EQ(attrAt(pc, 22, 5), 0x16);
    EXPECT_TRUE(attrsAre(pc, 22, 6, 3, 0x1F));
    EXPECT_TRUE(attrsAre(pc, 22, 9, 17, 0x17));
    EXPECT_EQ(textAt(pc, 22, 52, 23), joined({" ", bytes({0x11, 0xC4, 0xC4, 0xD9}), " - Confirm Action "}));
    EXPECT_EQ(attrAt(pc, 22, 52), 0x16);
    EXPECT_TRUE(attrsAre(pc, 22, 53, 4, 0x1F));
    EXPECT_TRUE(attrsAre(pc, 22, 57, 18, 0x17));
    EXPECT_EQ(textAt(pc, 22, 26, 26), std::string(26, '\xC4'));  // the frame line between them
}

struct CursorLegendCase {
    const char* name;
    uint16_t width;
    int firstArrowColumn;
    std::string arrows;
};

class CursorKeysLegend : public ::testing::TestWithParam<CursorLegendCase> {};

TEST_P(CursorKeysLegend, ArrowsFollowTheFieldWidth)
{
    const CursorLegendCase& c = GetParam();
    TestMachine machine;
    Shell& shell = machine.shell();
    shell.screen.EditFieldWidth = c.width;
    showCursorKeysLegend(shell);
    const Pc& pc = machine.pc();
    int n = static_cast<int>(c.arrows.size());
    // Both sets of arrows sit directly against the 35 cells of text in columns 22 to 56. Two
    // arrows therefore start at 22 - 2 = 20 and four at 22 - 4 = 18, while the right-hand set
    // starts at 57 for either width.
    EXPECT_EQ(textAt(pc, 24, c.firstArrowColumn, n), c.arrows);
    EXPECT_EQ(textAt(pc, 24, 57, n), c.arrows);
    EXPECT_TRUE(attrsAre(pc, 24, c.firstArrowColumn, n, 0x1F));
    EXPECT_TRUE(attrsAre(pc, 24, 57, n, 0x1F));
    EXPECT_EQ(textAt(pc, 24, 22, 35), " Use Cursor Keys to Make Selection ");
    EXPECT_TRUE(attrsAre(pc, 24, 22, 35, 0x17));
    // With two arrows, columns 18 and 19 must stay untouched; with four there is no gap to check.
    if (c.firstArrowColumn > 18) {
        EXPECT_TRUE(attrsAre(pc, 24, 18, c.firstArrowColumn - 18, 0x07));
    }
    EXPECT_TRUE(attrsAre(pc, 24, 57 + n, 1, 0x07));  // nothing after the right arrows
}

INSTANTIATE_TEST_SUITE_P(Widths, CursorKeysLegend,
                         ::testing::Values(CursorLegendCase{"commandWidth", 50, 20, "\x18\x19"},
                                           CursorLegendCase{"descriptionWidth", 25, 18, "\x1B\x18\x19\x1A"}),
                         test::ByName{});

TEST(KeyLegends, BackspaceLegendOnThePromptRow)
{
    TestMachine machine;
    showBackspaceLegend(machine.shell());
    const Pc& pc = machine.pc();
    std::string arrow = bytes({0x11, 0xC4, 0xC4});
    EXPECT_EQ(textAt(pc, 24, 18, 42), arrow + " Use BackSpace Key to Correct Input " + arrow);
    EXPECT_TRUE(attrsAre(pc, 24, 18, 3, 0x1F));
    EXPECT_TRUE(attrsAre(pc, 24, 21, 36, 0x17));
    EXPECT_TRUE(attrsAre(pc, 24, 57, 3, 0x1F));
}

TEST(PromptRow, ClearPromptRowBlanksEvenWithTextLeftInTheScratchBuffer)
{
    TestMachine machine;
    Shell& shell = machine.shell();
    // Leftover x bytes in the scratch buffer must not reach the screen. The row is blanked with
    // zero bytes, not spaces, and the buffer itself has to end up zeroed.
    std::fill(shell.screen.TextScratch.begin(), shell.screen.TextScratch.end(), uint8_t{'x'});
    writeTextAt(shell, 24, 0, std::string(80, 'q'));
    shell.video.CurrentAttr = 0x1E;
    clearPromptRow(shell);
    EXPECT_EQ(textAt(machine.pc(), 24, 0, 80), std::string(80, '\0'));
    EXPECT_TRUE(attrsAre(machine.pc(), 24, 0, 80, 0x1E));
    EXPECT_EQ(textAt(machine.pc(), 23, 79, 1), " ");  // the row before is untouched
    for (uint8_t b : shell.screen.TextScratch) EXPECT_EQ(b, 0);

    clearMenuRow(shell);
    EXPECT_EQ(textAt(machine.pc(), 0, 0, 80), std::string(80, '\0'));
    EXPECT_TRUE(attrsAre(machine.pc(), 0, 0, 80, 0x1E));
}

TEST(Marks, WaitBlinksInTheDrawingAttributeAndClearsBackToIt)
{
    TestMachine machine;
    Shell& shell = machine.shell();
    showWait(shell);
    EXPECT_EQ(textAt(machine.pc(), 2, 4, 4), "Wait");
    // 0x97 is the drawing attribute with the blink bit added, 0x17 | 0x80. The bit must be gone
    // from CurrentAttr afterwards, or later text would blink as well.
    EXPECT_TRUE(attrsAre(machine.pc(), 2, 4, 4, 0x97));
    EXPECT_EQ(shell.video.CurrentAttr, 0x17);
    clearWait(shell);
    EXPECT_EQ(textAt(machine.pc(), 2, 4, 4), "    ");
    EXPECT_TRUE(attrsAre(machine.pc(), 2, 4, 4, 0x17));
    EXPECT_TRUE(attrsAre(machine.pc(), 2, 8, 1, 0x07));
}

struct CellMarkCase {
    const char* name;
    void (*mark)(Shell&);
    uint8_t character;  // 'Q' when the mark leaves the character alone
    uint8_t attr;
};

class CellMarks : public ::testing::TestWithParam<CellMarkCase> {};

TEST_P(CellMarks, ChangeTheCellAtTheCursorAndLeaveTheCursor)
{
    const CellMarkCase& c = GetParam();
    TestMachine machine;
    Shell& shell = machine.shell();
    setCell(machine.pc(), 10, 10, 'Q', 0x30);
    setCell(machine.pc(), 10, 11, 'R', 0x30);
    // Cell and CurrentAttr hold different colours to tell where a result comes from: the block's
    // 0x93 is 0x13 | 0x80 and the highlight's 0x1B is 0x13 | 0x08, both built on CurrentAttr and
    // not on the cell's 0x30.
    shell.video.CurrentAttr = 0x13;
    shell.video.CellCursor = {cellOffset(10, 10), 0x41};
    c.mark(shell);
    EXPECT_EQ(textAt(machine.pc(), 10, 10, 2), std::string(1, static_cast<char>(c.character)) + "R");
    EXPECT_EQ(attrAt(machine.pc(), 10, 10), c.attr);
    EXPECT_EQ(attrAt(machine.pc(), 10, 11), 0x30);
    // 0x41 is not what the cell holds, so a cursor reloaded from the screen and not restored would
    // be caught.
    EXPECT_EQ(shell.video.CellCursor.offset, cellOffset(10, 10));
    EXPECT_EQ(shell.video.CellCursor.value, 0x41);
}

INSTANTIATE_TEST_SUITE_P(Marks, CellMarks,
                         ::testing::Values(CellMarkCase{"checkMark", showCheckMark, 0xFB, 0x1E},
                                           CellMarkCase{"blinkBlock", showBlinkBlock, 0xDC, 0x93},
                                           CellMarkCase{"blinkAttr", setBlinkAttr, 'Q', 0x87},
                                           CellMarkCase{"highlight", highlightCell, 'Q', 0x1B},
                                           CellMarkCase{"clockAttr", setClockAttr, 'Q', 0x17}),
                         test::ByName{});

struct PainterCase {
    const char* name;
    void (*paint)(Shell&, int);
    uint8_t character;
    uint8_t attr;
};

class Painters : public ::testing::TestWithParam<PainterCase> {};

TEST_P(Painters, CoverTheCountOfCellsFromTheCursor)
{
    const PainterCase& c = GetParam();
    TestMachine machine;
    Shell& shell = machine.shell();
    // Five cells are filled, but painting starts at column 6 with a count of 3, so 6 to 8 are
    // covered while 5 and 9 stand guard. clearCells zeroes the characters and leaves 0x1E showing;
    // the two bar routines change the colour and keep the z.
    for (int col = 5; col < 10; ++col) setCell(machine.pc(), 7, col, 'z', 0x1E);
    shell.video.CellCursor = {cellOffset(7, 6), 0x55};
    c.paint(shell, 3);
    const Pc& pc = machine.pc();
    EXPECT_EQ(textAt(pc, 7, 5, 5), joined({"z", std::string(3, static_cast<char>(c.character)), "z"}));
    EXPECT_TRUE(attrsAre(pc, 7, 6, 3, c.attr));
    EXPECT_TRUE(attrsAre(pc, 7, 5, 1, 0x1E) && attrsAre(pc, 7, 9, 1, 0x1E));
    EXPECT_EQ(shell.video.CellCursor.offset, cellOffset(7, 6));
    EXPECT_EQ(shell.video.CellCursor.value, 0x55);
}

INSTANTIATE_TEST_SUITE_P(Furniture, Painters,
                         ::testing::Values(PainterCase{"clearCells", clearCells, 0, 0x1E},
                                           PainterCase{"fieldBar", paintFieldBar, 'z', 0x70},
                                           PainterCase{"unpaint", unpaintFieldBar, 'z', 0x07}),
                         test::ByName{});

struct LetterColumnCase {
    const char* name;
    uint16_t width;
    int secondColumn;
};

class LetterColumns : public ::testing::TestWithParam<LetterColumnCase> {};

TEST_P(LetterColumns, HighlightedLettersWithDashesTwoCellsRight)
{
    const LetterColumnCase& c = GetParam();
    TestMachine machine;
    Shell& shell = machine.shell();
    shell.screen.EditFieldWidth = c.width;
    clearWorkArea(shell);
    drawLetterColumn(shell);
    std::string first;
    // Read before the second column is drawn: with a width of 50 that column also starts at column
    // 6 and replaces these letters. With 25 it stands beside them at 43.
    for (int row = 5; row <= 15; ++row) first += textAt(machine.pc(), row, 6, 3);
    drawLetterColumn2(shell);
    const Pc& pc = machine.pc();
    EXPECT_EQ(first, "A -B -C -D -E -F -G -H -I -J -K -");
    for (int row = 5; row <= 15; ++row) {
        // Eleven rows give the letters L to V: row 15 holds 'L' + 15 - 5 = 'V'.
        char letter = static_cast<char>('L' + row - 5);
        EXPECT_EQ(textAt(pc, row, c.secondColumn, 3), (std::string{letter, ' ', '-'})) << row;
        EXPECT_EQ(attrAt(pc, row, c.secondColumn), 0x1F) << row;
        EXPECT_EQ(attrAt(pc, row, c.secondColumn + 2), 0x17) << row;
    }
    EXPECT_EQ(textAt(pc, 4, c.secondColumn, 1), " ");
    EXPECT_EQ(textAt(pc, 16, c.secondColumn, 1), " ");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Widths, LetterColumns,
                         ::testing::Values(LetterColumnCase{"descriptionWidth", 25, 43}, LetterColumnCase{"commandWidth", 50, 6}),
                         test::ByName{});
// clang-format on

TEST(MainScreenPieces, MenuKeyHint)
{
    TestMachine machine;
    Shell& shell = machine.shell();
    clearWorkArea(shell);
    showMenuKeyHint(shell);
    EXPECT_EQ(textAt(machine.pc(), 16, 41, 10), "F10 - Menu");
    // Just the key name in columns 41 to 43 is highlighted; the dash and the word after it keep
    // the drawing attribute.
    EXPECT_TRUE(attrsAre(machine.pc(), 16, 41, 3, 0x1F));
    EXPECT_TRUE(attrsAre(machine.pc(), 16, 44, 7, 0x17));
}

TEST(MainScreenPieces, DirectoryLineShowsTheFirstFortyNineCharacters)
{
    TestMachine machine;
    Shell& shell = machine.shell();
    clearWorkArea(shell);
    // At 3 + 57 = 60 characters the path is longer than the line can show, so its first 49 must
    // fill columns 20 to 68 and column 69 stay blank.
    std::string path = "C:\\" + std::string(57, 'D');
    std::copy(path.begin(), path.end(), shell.screen.CurrentDirText.begin());
    showDirectoryLine(shell);
    const Pc& pc = machine.pc();
    EXPECT_EQ(textAt(pc, 20, 9, 10), "Directory ");
    EXPECT_TRUE(attrsAre(pc, 20, 9, 10, 0x17));
    EXPECT_EQ(textAt(pc, 20, 20, 49), path.substr(0, 49));
    EXPECT_TRUE(attrsAre(pc, 20, 20, 49, 0x1E));
    EXPECT_EQ(textAt(pc, 20, 69, 1), " ");
    EXPECT_TRUE(attrsAre(pc, 20, 69, 1, 0x17));
    EXPECT_EQ(shell.flags.DateShownDay, 0x16);
}

}  // namespace
}  // namespace vexta
