#include <gtest/gtest.h>

#include <string>

#include "platform/pc.h"
#include "screen/cells.h"
#include "screen/video.h"
#include "shell.h"
#include "support/casename.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using test::attrAt;
using test::TestMachine;
using test::textAt;

void setCell(Pc& pc, int row, int column, uint8_t character, uint8_t attr)
{
    pc.video.memory[static_cast<size_t>(cellOffset(row, column))] = character;
    pc.video.memory[static_cast<size_t>(cellOffset(row, column)) + 1] = attr;
}

struct CellCase {
    const char* name;
    void (*routine)(Shell&, int, int);
    char character;  // 'Q' when the routine leaves the character alone
    uint8_t attr;    // 0x30 when it leaves the attribute alone
};

class CellsAt : public ::testing::TestWithParam<CellCase> {};

// The routines act on the one cell named, whatever CellCursor pointed at, and hand CellCursor
// back: the dialogs call them between a caller's own cursor steps and inside the key waits.
TEST_P(CellsAt, ChangeOnlyTheNamedCellAndLeaveTheCursor)
{
    const CellCase& c = GetParam();
    TestMachine machine;
    Shell& shell = machine.shell();
    for (int column = 19; column <= 21; ++column) setCell(machine.pc(), 12, column, 'Q', 0x30);
    shell.video.CurrentAttr = 0x13;
    shell.video.CellCursor = {cellOffset(3, 3), 0x41};
    c.routine(shell, 12, 20);
    const Pc& pc = machine.pc();
    EXPECT_EQ(textAt(pc, 12, 19, 3), (std::string{'Q', c.character, 'Q'}));
    EXPECT_EQ(attrAt(pc, 12, 20), c.attr);
    EXPECT_EQ(attrAt(pc, 12, 19), 0x30);
    EXPECT_EQ(attrAt(pc, 12, 21), 0x30);
    EXPECT_EQ(shell.video.CellCursor.offset, cellOffset(3, 3));
    EXPECT_EQ(shell.video.CellCursor.value, 0x41);
}

INSTANTIATE_TEST_SUITE_P(
    CellRoutines, CellsAt,
    ::testing::Values(CellCase{"putCharacter", [](Shell& s, int r, int c) { putCharacterAt(s, r, c, 'x'); }, 'x', 0x30},
                      CellCase{"checkMark", showCheckMarkAt, '\xFB', 0x1E},
                      CellCase{"highlight", highlightCellAt, 'Q', 0x1B}),
    test::ByName{});

TEST(CellsAt, CharacterAtReadsTheCharacterAndLeavesTheCursor)
{
    TestMachine machine;
    Shell& shell = machine.shell();
    setCell(machine.pc(), 24, 79, 'Z', 0x70);
    shell.video.CellCursor = {cellOffset(3, 3), 0x41};
    EXPECT_EQ(characterAt(shell, 24, 79), 'Z');
    EXPECT_EQ(shell.video.CellCursor.offset, cellOffset(3, 3));
    EXPECT_EQ(shell.video.CellCursor.value, 0x41);
}

}  // namespace
}  // namespace vexta
