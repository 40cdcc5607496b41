/*
 * Draws all five check marks, clears them, and compares the screen before and after. The four tool
 * marks have to become spaces with their attribute kept, while the Julian mark and the stored cell
 * cursor come through unchanged.
 */
#include "tools/toolchecks.h"

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "screen/video.h"
#include "shell.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using test::attrAt;
using test::TestMachine;
using test::textAt;

TEST(ToolChecks, ClearingBlanksTheFourToolMarksAndKeepsTheJulianMark)
{
    TestMachine machine;
    Shell& shell = machine.shell();
    // A known position and value, so that the last two checks can tell whether drawing or clearing
    // marks disturbed the cell cursor.
    shell.video.CellCursor = {cellOffset(12, 40), 'q'};
    for (const CheckCell& cell : {JULIAN_CHECK, MEMORY_CHECK, ERASE_CHECK, FIND_CHECK, STRIP_CHECK})
        putToolCheck(shell, cell);
    const Pc& pc = machine.pc();
    struct Mark {
        char key;
        int row;
        int column;
    };
    // J is left out of this table because its mark has to survive the clearing; it is checked on
    // its own below.
    const Mark toolMarks[] = {{'M', 7, 4}, {'E', 8, 4}, {'F', 5, 41}, {'S', 6, 41}};
    for (const Mark& mark : toolMarks) {
        EXPECT_EQ(textAt(pc, mark.row, mark.column, 1), "\xFB") << mark.key;
        EXPECT_EQ(attrAt(pc, mark.row, mark.column), 0x1E) << mark.key;
    }

    clearToolChecks(shell);
    for (const Mark& mark : toolMarks) {
        EXPECT_EQ(textAt(pc, mark.row, mark.column, 1), " ") << mark.key;
        EXPECT_EQ(attrAt(pc, mark.row, mark.column), 0x1E) << mark.key;  // the attribute stays
    }
    EXPECT_EQ(textAt(pc, 5, 4, 1), "\xFB") << "J keeps its mark";
    EXPECT_EQ(shell.video.CellCursor.offset, cellOffset(12, 40));
    EXPECT_EQ(shell.video.CellCursor.value, 'q');
}

}  // namespace
}  // namespace vexta
