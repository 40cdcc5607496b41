/*
 * Puts up all five check marks, clears the tool marks and reads the cells back. The Julian mark
 * reflects a setting, not a tool that was run, so it has to survive.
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
    // The offset and the value are both set to something recognisable, because putting up and
    // clearing marks must leave the caller's cursor as it was.
    shell.video.CellCursor = {cellOffset(12, 40), 'q'};
    for (const CheckCell& cell : {JULIAN_CHECK, MEMORY_CHECK, ERASE_CHECK, FIND_CHECK, STRIP_CHECK})
        putToolCheck(shell, cell);
    const Pc& pc = machine.pc();
    EXPECT_EQ(textAt(pc, 8, 4, 1), "\xFB");
    EXPECT_EQ(attrAt(pc, 6, 41), 0x1E);

    clearToolChecks(shell);
    for (const CheckCell& cell : TOOL_CHECKS) {
        EXPECT_EQ(textAt(pc, cell.row, cell.column, 1), " ") << cell.key;
        EXPECT_EQ(attrAt(pc, cell.row, cell.column), 0x1E) << cell.key;  // the attribute stays
    }
    // The Julian cell, which is not among TOOL_CHECKS.
    EXPECT_EQ(textAt(pc, 5, 4, 1), "\xFB");
    EXPECT_EQ(shell.video.CellCursor.offset, cellOffset(12, 40));
    EXPECT_EQ(shell.video.CellCursor.value, 'q');
}

}  // namespace
}  // namespace vexta
