/*
 * Fills the screen with a known letter, clears the prompt area and checks the cleared cells
 * together with their neighbours on each side. Any cell that no longer holds an x shows how far
 * the clearing reached.
 */
#include "tools/promptarea.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/pc.h"
#include "screen/video.h"
#include "shell.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using test::attrAt;
using test::attrsAre;
using test::TestMachine;
using test::textAt;

TEST(PromptArea, BlanksRowsThirteenToEighteenFromColumnSevenAndRedrawsTheBottomLine)
{
    TestMachine machine;
    Shell& shell = machine.shell();
    shell.video.CurrentAttr = 0x4F;
    fillBox(shell, 0, 0, 25, 80, 0x07, 'x');
    // The cleared cells must take this attribute, while the bottom line keeps its own 0x16.
    shell.video.CurrentAttr = 0x17;
    clearPromptArea(shell);

    const Pc& pc = machine.pc();
    // Rows 12 and 19 lie just outside the area, as do columns 6 and 78.
    for (int row = 12; row <= 19; ++row) {
        bool inside = row >= 13 && row <= 18;
        EXPECT_EQ(textAt(pc, row, 7, 71), inside ? std::string(71, '\0') : std::string(71, 'x')) << row;
        EXPECT_EQ(attrsAre(pc, row, 7, 71, 0x17), inside) << row;
        EXPECT_EQ(textAt(pc, row, 6, 1), "x") << row;
        EXPECT_EQ(textAt(pc, row, 78, 1), "x") << row;
    }
    EXPECT_EQ(textAt(pc, 22, 2, 76), std::string(76, '\xC4'));
    EXPECT_TRUE(attrsAre(pc, 22, 2, 76, 0x16));
    EXPECT_EQ(textAt(pc, 22, 1, 1), "x");
    EXPECT_EQ(attrAt(pc, 22, 78), 0x07);
}

}  // namespace
}  // namespace vexta
