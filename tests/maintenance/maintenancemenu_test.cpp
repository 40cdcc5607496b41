// The Maintenance dialogs as the menu bar runs them.
#include <gtest/gtest.h>

#include <string>

#include "menubar/menubar.h"
#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "services/mainscreen.h"
#include "shell.h"
#include "support/casename.h"
#include "support/dialogscript.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using test::key;
using test::RunEnd;
using test::Steps;
using test::TestMachine;
using test::textAt;

using scan::M;
const std::string SELECTION_LEGEND = "    Press Hi-Lited Key to make Selection   ";

// Alt+M over the main screen.
RunEnd openMaintenance(TestMachine& machine)
{
    return machine
        .run([](Shell& shell) {
            redrawMainScreen(shell);
            shell.flags.lastScanCode = M;
            runMenuBar(shell, M);
        })
        .how;
}

void chooseItem(TestMachine& machine, int item)
{
    for (int i = 1; i < item; ++i) machine.press(namedKey(scan::DOWN));
}

// The item chosen with Down and Enter, then the dialog's keys.
RunEnd runItem(TestMachine& machine, int item, const Steps& dialog)
{
    chooseItem(machine, item);
    machine.press(namedKey(scan::ENTER));
    test::script(machine, dialog);
    return openMaintenance(machine);
}

// Esc in a dialog brings back its pull-down with the same item highlighted, over the main
// screen the dialog redrew.
TEST(MaintenanceEsc, ThePullDownComesBackAfterTheDialog)
{
    for (int item = 1; item <= 4; ++item) {
        TestMachine before;
        chooseItem(before, item);
        ASSERT_EQ(openMaintenance(before), RunEnd::ScriptUsedUp);
        TestMachine after;
        ASSERT_EQ(runItem(after, item, {key(scan::ESC)}), RunEnd::ScriptUsedUp);
        // Rows 0 to 21, characters and attributes; the clock and date below may have moved on.
        for (int cell = 0; cell < 22 * 80; ++cell) {
            const auto at = static_cast<size_t>(cell) * 2;
            EXPECT_EQ(after.pc().video.memory[at], before.pc().video.memory[at])
                << item << ": " << cell / 80 << "," << cell % 80;
            EXPECT_EQ(after.pc().video.memory[at + 1], before.pc().video.memory[at + 1])
                << item << ": " << cell / 80 << "," << cell % 80;
        }
        EXPECT_EQ(after.shell().menuBar.MenuSelection, item);
    }
}

struct F2Case {
    const char* name;
    int item;
    Steps dialog;
};

class MaintenanceF2 : public ::testing::TestWithParam<F2Case> {};

// F2 on any Maintenance screen closes the bar: the main screen with nothing open. (An open
// header, command or description entry takes only its own keys.)
TEST_P(MaintenanceF2, ReturnsStraightToTheMainScreen)
{
    const F2Case& c = GetParam();
    TestMachine machine;
    ASSERT_EQ(runItem(machine, c.item, c.dialog), RunEnd::Returned);
    const Pc& pc = machine.pc();
    EXPECT_EQ(machine.shell().flags.leaveMenuBar, 1);
    EXPECT_EQ(textAt(pc, 0, 0, 80), std::string(80, '\0'));
    EXPECT_EQ(textAt(pc, 2, 1, 1), "1");
    EXPECT_EQ(textAt(pc, 24, 18, 43), SELECTION_LEGEND);
    EXPECT_EQ(textAt(pc, 3, 15, 50), EXAMPLE_HEADER);
    EXPECT_EQ(textAt(pc, 6, 6, 29), "B - " + std::string(25, '.'));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Dialogs, MaintenanceF2,
    ::testing::Values(F2Case{"Header", 1, {key(test::F2)}}, F2Case{"HeaderAfterAnEntry", 1, {{"abc"}, key(scan::ESC), key(test::F2)}},
                      F2Case{"AddCommand", 2, {key(scan::DOWN), key(test::F2)}},
                      F2Case{"AddCommandAfterAnEntry", 2, {{"ls"}, key(scan::ESC), key(test::F2)}},
                      F2Case{"Description", 3, {key(scan::RIGHT), key(test::F2)}},
                      F2Case{"DescriptionAfterAnEntry", 3, {{"ls"}, key(scan::ESC), key(test::F2)}},
                      F2Case{"PassWordEntry", 4, {{"pw"}, key(test::F2)}},
                      F2Case{"PassWordQuestion", 4, {{"pw"}, key(scan::ENTER), key(test::F2)}}),
    test::ByName{});
// clang-format on

// The header and the descriptions stand partly under the pull-down's box: what the bar puts
// back when it closes is the main screen with the new texts.
TEST(MaintenanceEsc, TheBarClosesOverTheNewHeaderAndDescriptions)
{
    const std::string header = "The Shell of the Office of Something Or Other";
    struct Case {
        int item;
        Steps dialog;
        int row, column;
        std::string shown;
    } cases[] = {
        {1, {{header}, key(scan::ENTER), key(scan::ESC)}, 3, 17, header},
        {3,
         {key(scan::DOWN), {"Backup of the mail files"}, key(scan::ENTER), key(scan::ESC)},
         6,
         10,
         "Backup of the mail files"},
    };
    for (const Case& c : cases) {
        TestMachine machine;
        Steps steps = c.dialog;
        steps.push_back(key(scan::ESC));  // the pull-down closes the bar
        ASSERT_EQ(runItem(machine, c.item, steps), RunEnd::Returned);
        EXPECT_EQ(textAt(machine.pc(), c.row, c.column, static_cast<int>(c.shown.size())), c.shown);
        EXPECT_EQ(textAt(machine.pc(), 1, 9, 23), std::string(23, '\xCD'));
    }
}

}  // namespace
}  // namespace vexta
