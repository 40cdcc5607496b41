/*
 * Checks that endsDialog picks Esc and F2 out of the scan codes it is given, returns false for the
 * other keys tried, and raises leaveMenuBar for F2 alone, which is how F2 leaves the menu bar
 * along with the dialog.
 */
#include <gtest/gtest.h>

#include "platform/bios/scancodes.h"
#include "screen/dialogkeys.h"
#include "shell.h"
#include "support/casename.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using test::TestMachine;

struct KeyCase {
    const char* name;
    uint8_t scanCode;
    bool ends;
    bool leavesMenuBar;
};

class DialogKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DialogKeys, EscEndsTheDialogAndF2TheMenuBarToo)
{
    const KeyCase& c = GetParam();
    TestMachine machine;
    Shell& shell = machine.shell();
    // Cleared first, so that a 1 read afterwards can come only from the call.
    shell.flags.leaveMenuBar = 0;
    EXPECT_EQ(endsDialog(shell, c.scanCode), c.ends);
    EXPECT_EQ(shell.flags.leaveMenuBar, c.leavesMenuBar ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(EndingKeys, DialogKeys,
                         ::testing::Values(KeyCase{"esc", scan::ESC, true, false}, KeyCase{"f2", scan::F2, true, true},
                                           KeyCase{"f3", scan::F3, false, false},
                                           KeyCase{"enter", scan::ENTER, false, false},
                                           KeyCase{"n", scan::N, false, false}),
                         test::ByName{});

}  // namespace
}  // namespace vexta
