/*
 * Checks adapter detection and the routines that write, fill, save, restore and clear cells in
 * simulated video memory. A cell is two bytes, the character at an even offset and its attribute
 * at the odd offset after it, with 80 cells to a row and 25 rows. Routines take their position
 * from arguments, an area slot or CellCursor, and some take their colour from CurrentAttr, so
 * tests set these before the call. The last two groups look at side effects: reads of the status
 * port, and whether larger routines leave CurrentAttr and CellCursor as they found them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "menubar/menubar.h"
#include "platform/pc.h"
#include "screen/video.h"
#include "screensettings/saver.h"
#include "services/julian.h"
#include "services/password.h"
#include "support/casename.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using test::attrAt;
using test::attrsAre;
using test::rowText;
using test::RunEnd;
using test::TestMachine;
using test::textAt;

// choices describes the hardware the machine is built with; the other values are what detectVideo
// must derive from it.
struct AdapterCase {
    const char* name;
    HostChoices choices;
    uint16_t segment;
    uint8_t attr;
    uint8_t snow;
};

class DetectVideo : public ::testing::TestWithParam<AdapterCase> {};

TEST_P(DetectVideo, SetsSegmentAttributeAndSnowFlag)
{
    const AdapterCase& c = GetParam();
    TestMachine machine(c.choices);
    Shell& shell = machine.shell();
    detectVideo(shell);
    EXPECT_EQ(shell.video.VideoSegment, c.segment);
    EXPECT_EQ(shell.video.CurrentAttr, c.attr);
    EXPECT_EQ(shell.video.SnowCheck, c.snow);
    EXPECT_EQ(shell.video.VideoMode, c.choices.colour ? 3 : 7);
    detectVideo(shell);  // a second run on the same hardware changes nothing
    EXPECT_EQ(shell.video.VideoSegment, c.segment);
    EXPECT_EQ(shell.video.SnowCheck, c.snow);
}

// Only colour without EGA or VGA sets the snow flag; the monochrome adapter has neither the flag
// nor the colour segment.
INSTANTIATE_TEST_SUITE_P(Adapters, DetectVideo,
                         ::testing::Values(AdapterCase{"vga", {.colour = true, .egaVga = true}, 0xB800, 0x17, 0},
                                           AdapterCase{"cga", {.colour = true, .egaVga = false}, 0xB800, 0x17, 1},
                                           AdapterCase{"mda", {.colour = false, .egaVga = false}, 0xB000, 0x07, 0}),
                         test::ByName{});

}  // namespace
}  // namespace vexta

namespace vexta {
namespace {

class VideoText : public ::testing::Test {
protected:
    TestMachine machine;
    Shell& shell = machine.shell();
    Pc& pc = machine.pc();

    // Letters repeat every 26 cells and attributes every 256, so the same pair returns only after
    // 3328 cells, more than the 2000 on the screen. A cell saved or restored in the wrong place
    // therefore shows. The pattern contains no spaces, which lets tests tell a blanked cell from
    // an untouched one.
    void fillPattern()
    {
        for (int i = 0; i < VIDEO_BYTES; i += 2) {
            pc.video.memory[i] = static_cast<uint8_t>('A' + (i / 2) % 26);
            pc.video.memory[i + 1] = static_cast<uint8_t>((i / 2) % 256);
        }
    }
};

TEST_F(VideoText, WriteTextAtUsesCurrentAttrAndRunsOnIntoTheNextRow)
{
    shell.video.CurrentAttr = 0x4F;
    // Columns 75 to 79 take the first five letters, and the rest go on at column 0 of the next
    // row, because video memory is continuous.
    writeTextAt(shell, 3, 75, "ABCDEFGHIJ");
    EXPECT_EQ(textAt(pc, 3, 75, 5), "ABCDE");
    EXPECT_EQ(textAt(pc, 4, 0, 5), "FGHIJ");
    EXPECT_TRUE(attrsAre(pc, 3, 75, 5, 0x4F));
    EXPECT_TRUE(attrsAre(pc, 4, 0, 5, 0x4F));
    EXPECT_EQ(textAt(pc, 4, 5, 1), " ");
    EXPECT_EQ(attrAt(pc, 4, 5), 0x07);
}

TEST_F(VideoText, WriteTextAtStopsAtTheEndOfVideoMemory)
{
    // Only two cells are left on the last row, so 'Z' has nowhere to go and must be dropped.
    writeTextAt(shell, 24, 78, "XYZ");
    EXPECT_EQ(textAt(pc, 24, 78, 2), "XY");
}

TEST_F(VideoText, PutCharAtAnOddOffsetChangesOnlyTheColour)
{
    writeTextAt(shell, 5, 10, "Q");
    // An even offset replaces the character alone: the cell keeps the attribute 0x17 that
    // writeTextAt gave it.
    shell.video.CellCursor = {cellOffset(5, 10), 0x16};
    putChar(shell);
    EXPECT_EQ(textAt(pc, 5, 10, 1), "\x16");
    EXPECT_EQ(attrAt(pc, 5, 10), 0x17);

    shell.video.CellCursor = {static_cast<VideoOffset>(cellOffset(5, 10) + 1), 0x1287};
    putChar(shell);
    EXPECT_EQ(textAt(pc, 5, 10, 1), "\x16");
    EXPECT_EQ(attrAt(pc, 5, 10), 0x87) << "only the low byte of the value is written";
    EXPECT_EQ(attrAt(pc, 5, 11), 0x07);
}

TEST_F(VideoText, ReadCellByteReadsCharacterOrAttribute)
{
    shell.video.CurrentAttr = 0x1E;
    writeTextAt(shell, 0, 79, "7");
    shell.video.CellCursor.offset = cellOffset(0, 79);
    EXPECT_EQ(readCellByte(shell), '7');
    shell.video.CellCursor.offset = static_cast<VideoOffset>(cellOffset(0, 79) + 1);
    EXPECT_EQ(readCellByte(shell), 0x1E);
}

TEST_F(VideoText, FillBoxCoversExactlyItsRectangle)
{
    fillPattern();
    auto before = pc.video.memory;
    // The arguments are top, left, height and width, then attribute and character: rows 2 to 5 and
    // columns 3 to 7.
    fillBox(shell, 2, 3, 4, 5, 0x70, 0xB0);
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            bool inside = r >= 2 && r < 6 && c >= 3 && c < 8;
            int at = (r * 80 + c) * 2;
            if (inside) {
                EXPECT_EQ(pc.video.memory[at], 0xB0) << r << "," << c;
                EXPECT_EQ(pc.video.memory[at + 1], 0x70) << r << "," << c;
            } else {
                // ASSERT ends the test at the first stray cell, where EXPECT could report nearly
                // the whole screen.
                ASSERT_EQ(pc.video.memory[at], before[at]) << r << "," << c;
                ASSERT_EQ(pc.video.memory[at + 1], before[at + 1]) << r << "," << c;
            }
        }
}

TEST_F(VideoText, ClearWorkAreaBlanksTheInsideOfTheFrame)
{
    fillPattern();
    shell.video.CurrentAttr = 0x17;
    clearWorkArea(shell);
    // The work area is rows 2 to 21 and columns 2 to 77. The cells just outside it, in columns 1
    // and 78, must keep their letters.
    for (int r = 2; r <= 21; ++r) {
        EXPECT_EQ(textAt(pc, r, 2, 76), std::string(76, ' ')) << r;
        EXPECT_TRUE(attrsAre(pc, r, 2, 76, 0x17)) << r;
        EXPECT_NE(textAt(pc, r, 1, 1), " ") << r;
        EXPECT_NE(textAt(pc, r, 78, 1), " ") << r;
    }
    EXPECT_NE(rowText(pc, 1), std::string(80, ' '));
    EXPECT_NE(rowText(pc, 22), std::string(80, ' '));
}

TEST_F(VideoText, NestedPopUpsClosedInReverseOrderLeaveTheScreenAsItWas)
{
    fillPattern();
    auto before = pc.video.memory;

    AreaSlot& first = shell.video.slot(1);
    // The slot must describe the rectangle before saveScreenArea is called, since the call passes
    // only the slot number.
    first.top = 1, first.left = 10, first.height = 6, first.width = 23;
    saveScreenArea(shell, 1);
    fillBox(shell, 1, 10, 6, 23, 0x70, ' ');

    AreaSlot& second = shell.video.slot(2);
    // This area overlaps the first in rows 4 to 6 and columns 20 to 32, so part of what is saved
    // here is the first pop-up.
    second.top = 4, second.left = 20, second.height = 8, second.width = 25;
    saveScreenArea(shell, 2);
    fillBox(shell, 4, 20, 8, 25, 0x4F, '#');

    // The later area has to go back first. In the other order, the piece of the first pop-up saved
    // in slot 2 would be drawn over the restored screen.
    restoreScreenArea(shell, 2);
    restoreScreenArea(shell, 1);
    EXPECT_EQ(pc.video.memory, before);
}

TEST_F(VideoText, AnAreaLargerThanItsSlotIsRefused)
{
    AreaSlot& slot = shell.video.slot(1);
    // Ten rows of 21 cells are 210 cells, or 420 bytes, more than this slot takes; the save must
    // throw.
    slot.top = 0, slot.left = 0, slot.height = 10, slot.width = 21;
    EXPECT_THROW(saveScreenArea(shell, 1), std::logic_error);
}

TEST_F(VideoText, FullScreenSaveAndRestore)
{
    fillPattern();
    auto before = pc.video.memory;
    saveFullScreen(shell);
    fillBox(shell, 0, 0, 25, 80, 0x00, ' ');
    restoreFullScreen(shell);
    EXPECT_EQ(pc.video.memory, before);
}

TEST_F(VideoText, HideCursorParksItBelowTheScreenUntilItIsPlacedAgain)
{
    hideCursor(shell);
    CursorInfo parked = pc.video.readCursor(shell.video.VideoPage);
    // The last visible row is 24, so row 25 is just off the screen.
    EXPECT_EQ(parked.position.row, 25);
    EXPECT_EQ(parked.position.column, 1);
    EXPECT_FALSE(pc.video.cursorVisible());
    pc.video.setCursorPosition(0, {0, 0});
    EXPECT_TRUE(pc.video.cursorVisible());
}

// On a CGA every cell waits for a retrace on the status port; elsewhere the port is never read.
TEST(RetraceWait, OnlyASnowyAdapterReadsTheStatusPortForEachCell)
{
    for (bool cga : {true, false}) {
        // Both machines have a colour display and differ only in the EGA/VGA choice, so that alone
        // decides whether the port is read.
        TestMachine machine({.colour = true, .egaVga = !cga});
        Shell& shell = machine.shell();
        detectVideo(shell);
        // Taken after detectVideo, which sets the snow flag that drawing depends on, so that only
        // reads made while drawing are counted.
        uint64_t before = machine.pc().ports.cgaStatusReads();
        writeTextAt(shell, 0, 0, "HELLO");
        fillBox(shell, 1, 0, 2, 10, 0x17, ' ');
        shell.video.CellCursor = {cellOffset(0, 0), 'J'};
        putChar(shell);
        // The text has 5 cells, the box 2 * 10 = 20 and putChar 1. At two reads or more for each
        // of the 26 cells, a CGA must show at least 52.
        uint64_t reads = machine.pc().ports.cgaStatusReads() - before;
        if (cga)
            EXPECT_GE(reads, 2u * (5 + 20 + 1));
        else
            EXPECT_EQ(reads, 0u);
        EXPECT_EQ(textAt(machine.pc(), 0, 0, 5), "JELLO");
        // Interrupts must be on again once drawing is done, whichever adapter is used.
        EXPECT_TRUE(machine.pc().interruptsEnabled());
    }
}

// Routines that draw in their own attribute or at their own cells hand CurrentAttr and CellCursor
// back as they found them, also when the run ends inside them by unwinding.
struct DrawingStateCase {
    // setUp prepares settings or the script before the run, and ends is how the run must finish. A
    // routine cut short has too little script to finish: the password question gets two letters
    // and nothing more, the screen saver no input at all.
    const char* name;
    std::function<void(TestMachine&)> setUp;
    std::function<void(Shell&)> body;
    RunEnd ends;
};

class DrawingState : public ::testing::TestWithParam<DrawingStateCase> {};

TEST_P(DrawingState, SurvivesTheRoutine)
{
    const DrawingStateCase& c = GetParam();
    TestMachine machine;
    c.setUp(machine);
    Shell& shell = machine.shell();
    // The attribute, position and value are set just before the run, after setUp, so that nothing
    // done in setUp can disturb them.
    shell.video.CurrentAttr = 0x3A;
    shell.video.CellCursor = {cellOffset(12, 40), 'q'};
    EXPECT_EQ(machine.run(c.body).how, c.ends);
    EXPECT_EQ(shell.video.CurrentAttr, 0x3A);
    EXPECT_EQ(shell.video.CellCursor.offset, cellOffset(12, 40));
    EXPECT_EQ(shell.video.CellCursor.value, 'q');
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Routines, DrawingState,
    ::testing::Values(
        DrawingStateCase{"menuBar", [](TestMachine&) {}, drawMenuBar, RunEnd::Returned},
        DrawingStateCase{"julianDate", [](TestMachine& m) { m.settings().julianEnabled = 1; }, showJulianDate,
                         RunEnd::Returned},
        DrawingStateCase{"passwordQuestionCutShort", [](TestMachine& m) { m.type("Se"); }, askPassword,
                         RunEnd::ScriptUsedUp},
        DrawingStateCase{"screenSaverCutShort", [](TestMachine&) {}, runScreenSaver, RunEnd::ScriptUsedUp}),
    test::ByName{});
// clang-format on

}  // namespace
}  // namespace vexta
