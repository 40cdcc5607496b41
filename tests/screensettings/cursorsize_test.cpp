/*
 * Drives the cursor size dialog with scripted keystrokes on a simulated PC and checks the screen
 * cells, attributes and cursor shape it leaves behind. Keys, waits and callbacks are queued on a
 * TestMachine before the run starts, and the assertions read the machine once the run is over. A
 * run that ends as ScriptUsedUp left the dialog open, so its drawing is still on the screen;
 * Returned means a key closed it. Most tests open the dialog directly through runDialog, while the
 * Restore test goes through the menus and the main loop, because it depends on what checkAnsi
 * recorded earlier.
 */
#include "screensettings/cursorsize.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "shell.h"
#include "startup/mainloop.h"
#include "startup/startup.h"
#include "support/launchtest.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using namespace std::chrono_literals;
using test::attrAt;
using test::attrsAre;
using test::RunEnd;
using test::TestMachine;
using test::textAt;

// Light grey on blue. The dialog's highlighted key letters are this value with the intensity bit
// added: 0x17 | 0x08 = 0x1F.
constexpr uint8_t WORK_ATTR = 0x17;

// The five choices as the dialog lists them: label and row.
struct ListedChoice {
    const char* label;
    int row;
};
// Labels start in column 50 and their check marks stand in column 48 of the same row, so a row
// changed here moves both checks.
constexpr ListedChoice LISTED_CHOICES[] = {{"Box", 13}, {"Default", 14}, {"Hide", 15}, {"Restore", 16}, {"Tall", 17}};

bool sameShape(CursorShape a, CursorShape b) { return a.start == b.start && a.end == b.end; }

std::string shapeText(CursorShape shape) { return std::to_string(shape.start) + "-" + std::to_string(shape.end); }

// The dialog opened over a blank screen in the work attribute.
RunEnd runDialog(TestMachine& machine)
{
    return machine
        .run([](Shell& shell) {
            // Set before the dialog opens, since the dialog draws its box and labels in the
            // current attribute and the tests compare against WORK_ATTR.
            shell.video.CurrentAttr = WORK_ATTR;
            fillBox(shell, 0, 0, 25, 80, WORK_ATTR, ' ');
            showCursorSize(shell);
        })
        .how;
}

TEST(CursorSize, DialogShowsItsChoicesAndTheCursorInTheSampleWindow)
{
    TestMachine machine;
    // Nothing is queued, so the dialog is still waiting for its first key when the run ends and
    // its untouched opening picture can be examined.
    EXPECT_EQ(runDialog(machine), RunEnd::ScriptUsedUp);
    const Pc& pc = machine.pc();
    EXPECT_EQ(textAt(pc, 1, 30, 20), " Change Cursor Size ");
    EXPECT_TRUE(attrsAre(pc, 1, 30, 20, 0x07));
    // The choice box with its title on the top line.
    EXPECT_EQ(textAt(pc, 5, 39, 26),
              "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4 Cursor \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
    EXPECT_EQ(textAt(pc, 19, 39, 26), "\xC0" + std::string(24, '\xC4') + "\xD9");
    // The sides fill the 13 rows between the top line at 5 and the bottom line at 19; column 64 is
    // the last of the 26 cells that start at 39.
    for (int row = 6; row <= 18; ++row) {
        EXPECT_EQ(textAt(pc, row, 39, 1), "\xB3") << row;
        EXPECT_EQ(textAt(pc, row, 64, 1), "\xB3") << row;
    }
    EXPECT_TRUE(attrsAre(pc, 5, 39, 26, WORK_ATTR));
    for (const ListedChoice& choice : LISTED_CHOICES) {
        EXPECT_EQ(textAt(pc, choice.row, 50, static_cast<int>(std::string(choice.label).size())), choice.label);
        // Just the first letter, the key to press, is highlighted; the letter after it must
        // already be back in the plain attribute.
        EXPECT_EQ(attrAt(pc, choice.row, 50), WORK_ATTR | 0x08) << choice.label;
        EXPECT_EQ(attrAt(pc, choice.row, 51), WORK_ATTR) << choice.label;
        EXPECT_EQ(textAt(pc, choice.row, 48, 1), " ") << "no mark while nothing is chosen";
    }
    // The sample window in light grey on black.
    const std::vector<std::string> sample = {"\xDA\xC4\xC4\xC4\xC4\xC4\xBF", "\xB3     \xB3", "\xB3     \xB3",
                                             "\xB3     \xB3", "\xC0\xC4\xC4\xC4\xC4\xC4\xD9"};
    for (int line = 0; line < 5; ++line) {
        EXPECT_EQ(textAt(pc, 7 + line, 48, 7), sample[static_cast<size_t>(line)]) << line;
        EXPECT_TRUE(attrsAre(pc, 7 + line, 48, 7, 0x07)) << line;
    }
    // The hardware cursor stands in the middle of the sample window: 2 rows below its top at 7 and
    // 3 columns right of its edge at 48.
    EXPECT_EQ(pc.video.cursor().row, 9);
    EXPECT_EQ(pc.video.cursor().column, 51);
    EXPECT_EQ(textAt(pc, 24, 18, 43), "    Press Hi-Lited Key to make Selection   ");
}

// Box, Hide and Tall are the same on both adapters; Default follows the video mode the BIOS
// reports at the moment of the key.
TEST(CursorSize, EachChoiceSetsItsShape)
{
    struct Case {
        char key;
        CursorShape colour;
        CursorShape monochrome;
    };
    // Shapes are given as start and end line. Hide is expected as 7-0, a start beyond the end, so
    // it is checked by its shape here and not by cursorVisible. Only the "d" row differs between
    // the two adapters.
    const Case cases[] = {{'b', {4, 7}, {4, 7}}, {'d', {6, 7}, {11, 12}}, {'h', {7, 0}, {7, 0}}, {'t', {0, 7}, {0, 7}}};
    for (const Case& c : cases) {
        for (bool colour : {true, false}) {
            // A new machine for each key and adapter, so that a shape left by an earlier case
            // cannot satisfy a later one.
            TestMachine machine(HostChoices{.colour = colour});
            machine.type(std::string(1, c.key));
            runDialog(machine);
            CursorShape wanted = colour ? c.colour : c.monochrome;
            EXPECT_TRUE(sameShape(machine.pc().video.cursorShape(), wanted))
                << c.key << (colour ? " colour " : " mono ") << shapeText(machine.pc().video.cursorShape());
        }
    }
    // One dialog stays open across a mode change. The shape is first forced to 0-7 so that 6-7 can
    // only come from the first "d". It is recorded before the switch to monochrome, and the second
    // "d" must then give 11-12 without the dialog being reopened.
    TestMachine switched;
    std::vector<CursorShape> seen;
    switched.act([&] { switched.pc().video.setCursorShape({0, 7}); }).type("d").idle(100ms);
    switched.act([&] { seen.push_back(switched.pc().video.cursorShape()); });
    switched.act([&] { switched.pc().video.setMode(MODE_MONOCHROME); }).type("d");
    runDialog(switched);
    // Stops the test if the recording callback did not run exactly once, since seen[0] is read
    // next.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(sameShape(seen[0], {6, 7})) << shapeText(seen[0]);
    EXPECT_TRUE(sameShape(switched.pc().video.cursorShape(), {11, 12})) << shapeText(switched.pc().video.cursorShape());
}

TEST(CursorSize, TwoChoicesLeaveOnlyTheSecondMark)
{
    TestMachine machine;
    // Box is chosen first and Tall second; the loop then requires a blank in the mark column of
    // Box as well as of the rows never chosen.
    machine.type("bt");
    runDialog(machine);
    const Pc& pc = machine.pc();
    for (const ListedChoice& choice : LISTED_CHOICES) {
        bool marked = std::string(choice.label) == "Tall";
        EXPECT_EQ(textAt(pc, choice.row, 48, 1), marked ? "\xFB" : " ") << choice.label;
        if (marked) {
            EXPECT_EQ(attrAt(pc, choice.row, 48), 0x1E);
        }
    }
}

TEST(CursorSize, EscAndF2LeaveWithTheCursorHiddenAndTheShapeKept)
{
    struct Case {
        Keystroke key;
        uint8_t leaveMenuBar;
    };
    for (const Case& c : {Case{namedKey(scan::ESC), 0}, Case{functionKey(2), 1}}) {
        TestMachine machine;
        // Tall sets 0-7, and "x" belongs to no choice, so it must neither close the dialog nor
        // alter the shape before the leaving key arrives.
        machine.type("tx").press(c.key);
        EXPECT_EQ(runDialog(machine), RunEnd::Returned);
        const Pc& pc = machine.pc();
        // Visibility and shape are separate state: the cursor is off on leaving, yet the 0-7
        // chosen in the dialog is still set for whoever turns it on again.
        EXPECT_FALSE(pc.video.cursorVisible());
        EXPECT_TRUE(sameShape(pc.video.cursorShape(), {0, 7}));
        EXPECT_EQ(machine.shell().flags.leaveMenuBar, c.leaveMenuBar);
        EXPECT_EQ(machine.shell().flags.DateShownDay, DATE_REDRAW);
        // The legend line is wiped to zero bytes, not to spaces, so a comparison with blanks would
        // fail.
        EXPECT_EQ(textAt(pc, 24, 0, 80), std::string(80, '\0'));
    }
}

// Restore gives back the shape the BIOS reported at the last ANSI test: at start-up, or after
// the menu command that changed it (here a change made while its return prompt waits).
TEST(CursorSize, RestoreAfterHideGivesTheShapeOfTheLastAnsiTest)
{
    struct Case {
        const char* name;
        bool runCommandFirst;
        CursorShape wanted;
    };
    for (const Case& c : {Case{"start-up", false, {2, 5}}, Case{"after a command", true, {3, 6}}}) {
        SCOPED_TRACE(c.name);
        TestMachine machine;
        test::loadShell(machine);
        test::setCommand(machine, 'A', "echo ran");
        // The command runs, and the shape becomes 3-6 while its prompt is up; "x" then answers the
        // prompt. That later shape replaces the 2-5 recorded at start-up, so Restore is expected
        // to give 3-6 in this case and 2-5 in the other.
        if (c.runCommandFirst) {
            machine.type("a").idle(2s);
            machine.act([&] { machine.pc().video.setCursorShape({3, 6}); }).type("x").idle(1s);
        }
        std::vector<CursorShape> hidden;
        // Alt+S opens the pull-down and Enter takes the entry it opens on. The shape is captured
        // between "h" and "r", to prove that Restore had a hidden cursor to undo.
        machine.press(altLetter('S')).press(namedKey(scan::ENTER)).type("h").idle(100ms);
        machine.act([&] { hidden.push_back(machine.pc().video.cursorShape()); }).type("r");
        auto run = machine.run([](Shell& shell) {
            // Must come before checkAnsi, which records the shape it finds; set afterwards, 2-5
            // would not be the shape Restore returns to.
            shell.pc.video.setCursorShape({2, 5});
            checkAnsi(shell);
            test::drawStartScreen(shell);
            runMainLoop(shell);
        });
        EXPECT_EQ(run.how, RunEnd::ScriptUsedUp);
        ASSERT_EQ(hidden.size(), 1u);
        EXPECT_TRUE(sameShape(hidden[0], {7, 0})) << shapeText(hidden[0]);
        EXPECT_TRUE(sameShape(machine.pc().video.cursorShape(), c.wanted))
            << shapeText(machine.pc().video.cursorShape());
        EXPECT_EQ(textAt(machine.pc(), 16, 48, 1), "\xFB");
    }
}

}  // namespace
}  // namespace vexta
