/*
 * Checks the dialog that picks the colours of the DOS screen, and the notice that appears in its
 * place when the ANSI driver or a colour adapter is missing. One attribute byte runs through the
 * dialog tests: it goes in as startup.DosScreenAttr, appears as check marks and an example text,
 * and changes with the colour keys. Enter writes it to standard output as ANSI sequences and
 * stores it, while Esc and F2 drop it. runDialog sets the driver flag and the attribute by hand;
 * the menu test of the notice lets detectVideo and checkAnsi judge the simulated host instead.
 */
#include "screensettings/dosscreencolours.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "services/doscolours.h"
#include "services/process.h"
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

constexpr uint8_t WORK_ATTR = 0x17;
// Both lines are exactly 31 cells wide, padding blanks included; exampleIn reads that width for
// the text and for the attributes.
const std::string EXAMPLE_1 = " example of how text will look ";
const std::string EXAMPLE_2 = " using selected color choice \xAF ";

RunEnd runDialog(TestMachine& machine, uint8_t dosScreenAttr)
{
    return machine
        .run([=](Shell& shell) {
            // This path does not go through checkAnsi, so the flag that a driver is present is set
            // by hand.
            shell.startup.AnsiPresent = 1;
            shell.startup.DosScreenAttr = dosScreenAttr;
            shell.video.CurrentAttr = WORK_ATTR;
            fillBox(shell, 0, 0, 25, 80, WORK_ATTR, ' ');
            showDosColours(shell);
        })
        .how;
}

// The marks in column 44: the mode line (7 or 8) and the colour row of that half.
std::vector<int> markedRows(const Pc& pc)
{
    std::vector<int> rows;
    // Scans the mode rows, the gap at 9 and the colour rows from top to bottom. The result is
    // therefore in ascending order with the mode row first, and a stray mark in the gap would show
    // up as an extra entry.
    for (int row = 7; row <= 17; ++row)
        if (textAt(pc, row, 44, 1) == "\xFB") rows.push_back(row);
    return rows;
}

bool exampleIn(const Pc& pc, uint8_t attr)
{
    return textAt(pc, 10, 5, 31) == EXAMPLE_1 && textAt(pc, 11, 5, 31) == EXAMPLE_2 && attrsAre(pc, 10, 5, 31, attr) &&
           attrsAre(pc, 11, 5, 31, attr);
}

TEST(DosColours, OpensInBackgroundModeOnTheColoursOfTheDosScreen)
{
    TestMachine machine;
    EXPECT_EQ(runDialog(machine, 0x1E), RunEnd::ScriptUsedUp);
    const Pc& pc = machine.pc();
    EXPECT_EQ(textAt(pc, 1, 30, 19), " DOS Screen Colors ");
    EXPECT_TRUE(attrsAre(pc, 1, 30, 19, 0x07));
    EXPECT_EQ(textAt(pc, 5, 39, 26),
              "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4 Colors \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
    // One attribute for each cell of " Colors ", blanks included: the foreground climbs from 9 to
    // 15 on blue over seven cells, and the closing blank keeps the box's attribute.
    const uint8_t titleAttrs[] = {0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, WORK_ATTR};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(attrAt(pc, 5, 48 + i), titleAttrs[i]) << i;
    EXPECT_EQ(textAt(pc, 7, 46, 14), "B - Background");
    EXPECT_EQ(textAt(pc, 8, 46, 14), "F - Foreground");
    // In screen order from row 10. A colour's index plus 10 is therefore its row, and also the row
    // number that markedRows reports for it.
    const std::vector<std::string> colours = {"L - Black",   "R - Red",  "G - Green", "U - Blue",
                                              "M - Magenta", "C - Cyan", "W - White", "Y - Yellow"};
    for (int row = 10; row <= 17; ++row) {
        const std::string& text = colours[static_cast<size_t>(row - 10)];
        EXPECT_EQ(textAt(pc, row, 46, static_cast<int>(text.size())), text);
        EXPECT_EQ(attrAt(pc, row, 46), WORK_ATTR | 0x08) << text;
    }
    EXPECT_EQ(textAt(pc, 22, 6, 3), "Esc");
    EXPECT_EQ(textAt(pc, 22, 57, 18), " - Confirm Action ");
    // Blue background: "U - Blue" is marked with "B - Background".
    EXPECT_EQ(markedRows(pc), (std::vector<int>{7, 13}));
    EXPECT_EQ(attrAt(pc, 13, 44), 0x1E);
    EXPECT_TRUE(exampleIn(pc, 0x1E));
    // Opening the dialog and moving about in it must send nothing to DOS; only Enter does.
    EXPECT_TRUE(machine.standardOutput().empty());
}

TEST(DosColours, ColourKeysChangeTheHalfOfTheModeTheyAreIn)
{
    struct Case {
        const char* name;
        std::string keys;
        std::vector<int> marks;
        uint8_t example;
    };
    // All cases start from 0x1E, yellow on blue, in background mode. For "gfl", G turns the
    // background to 2 and gives 0x2E, F moves to the foreground, and L clears its three colour
    // bits but not bit 3, leaving 0x28; the marks stand on row 8 for F and row 10 for Black. "fb"
    // returns to the background, so the mark goes back to Blue on row 13.
    const Case cases[] = {
        {"F then W", "fw", {8, 16}, 0x1F},  // bit 3 of the DOS screen's attribute stays
        {"R in background", "r", {7, 11}, 0x4E}, {"F then B shows the background", "fb", {7, 13}, 0x1E},
        {"G, F, L", "gfl", {8, 10}, 0x28},       {"unknown keys do nothing", "zq1", {7, 13}, 0x1E},
    };
    for (const Case& c : cases) {
        TestMachine machine;
        machine.type(c.keys);
        runDialog(machine, 0x1E);
        EXPECT_EQ(markedRows(machine.pc()), c.marks) << c.name;
        EXPECT_TRUE(exampleIn(machine.pc(), c.example)) << c.name;
        EXPECT_TRUE(machine.standardOutput().empty()) << c.name;
    }
}

// Enter sends the foreground, then the background, and the next opening starts from there.
TEST(DosColours, EnterSendsBothSequencesAndKeepsTheChoice)
{
    TestMachine machine;
    test::loadShell(machine);
    machine.type("r").press(namedKey(scan::ENTER));
    EXPECT_EQ(runDialog(machine, 0x1E), RunEnd::Returned);
    // The attribute confirmed is 0x4E. ANSI numbers the colours with red as 1 and blue as 4, the
    // reverse of the attribute's bits, so foreground 6 becomes 33 and background 4 becomes 41. No
    // sequence is sent for the intensity bit.
    EXPECT_EQ(machine.standardOutput(), "\x1b[33m\x1b[41m");
    Shell& shell = machine.shell();
    EXPECT_EQ(shell.startup.DosScreenAttr, 0x4E);
    EXPECT_FALSE(machine.pc().video.cursorVisible());
    EXPECT_EQ(shell.flags.leaveMenuBar, 0);

    // The interpreter's CLS now clears in the confirmed colours, and DOS writes in them.
    machine.run([](Shell& s) {
        prepareExec(s);
        runCls(s);
        writeConsoleString(s, "dir");
    });
    EXPECT_EQ(textAt(machine.pc(), 0, 0, 3), "dir");
    // 0x46 and not the stored 0x4E, because the two sequences carried only the three colour bits
    // of the foreground. The top and bottom rows stand for the whole screen.
    EXPECT_TRUE(attrsAre(machine.pc(), 0, 0, 80, 0x46));
    EXPECT_TRUE(attrsAre(machine.pc(), 24, 0, 80, 0x46));
}

TEST(DosColours, EscAndF2SendNothingAndTheNextOpeningStartsFromTheOldColours)
{
    struct Case {
        Keystroke key;
        uint8_t leaveMenuBar;
    };
    for (const Case& c : {Case{namedKey(scan::ESC), 0}, Case{functionKey(2), 1}}) {
        TestMachine machine;
        // Picks a green background and a magenta foreground first, so that there is a pending
        // choice for Esc or F2 to throw away.
        machine.type("gfm").press(c.key);
        EXPECT_EQ(runDialog(machine, 0x1E), RunEnd::Returned);
        EXPECT_TRUE(machine.standardOutput().empty());
        EXPECT_EQ(machine.shell().startup.DosScreenAttr, 0x1E);
        EXPECT_EQ(machine.shell().flags.leaveMenuBar, c.leaveMenuBar);
        EXPECT_EQ(machine.shell().flags.DateShownDay, DATE_REDRAW);
        // Calls showDosColours directly, because runDialog would write DosScreenAttr again and
        // hide a choice that had wrongly been kept.
        machine.run([](Shell& shell) { showDosColours(shell); });
        EXPECT_EQ(markedRows(machine.pc()), (std::vector<int>{7, 13}));
        EXPECT_TRUE(exampleIn(machine.pc(), 0x1E));
    }
}

TEST(DosColours, ColourTitleOnlyWhereTheDrawingAttributeIsNotTheTitlesOwn)
{
    TestMachine machine;
    Shell& shell = machine.shell();
    // The dashes are a sentinel: with the current attribute at 0x07 nothing may be drawn, so all
    // eight must survive the first call.
    fillBox(shell, 5, 48, 1, 8, 0x07, '-');
    shell.video.CurrentAttr = 0x07;
    drawColourTitle(shell);
    EXPECT_EQ(textAt(machine.pc(), 5, 48, 8), "--------");
    shell.video.CurrentAttr = WORK_ATTR;
    drawColourTitle(shell);
    EXPECT_EQ(textAt(machine.pc(), 5, 48, 8), " Colors ");
    // The closing blank is written but its attribute is left alone, so it still has the 0x07 of
    // the sentinel fill. In the dialog the same cell shows the box's attribute for this reason.
    EXPECT_EQ(attrAt(machine.pc(), 5, 55), 0x07);
}

// The notice, reached through the pull-downs: the Screen pull-down also names a monochrome
// adapter; the Keyboard pull-down only the missing driver, whatever the adapter.
TEST(NotInstalledNotice, SaysWhyTheDialogCannotBeUsed)
{
    struct Case {
        const char* name;
        bool ansiDriver;
        bool colour;
        char menu;
        bool noAnsiShown;
        bool noColourShown;
    };
    // The colour line is expected only for the Screen menu on a monochrome adapter. The two
    // keyboard rows differ only in the adapter and must give the same result.
    const Case cases[] = {
        {"screen, mono, driver", true, false, 'S', false, true},
        {"screen, colour, no driver", false, true, 'S', true, false},
        {"screen, mono, no driver", false, false, 'S', true, true},
        {"keyboard, mono, no driver", false, false, 'K', true, false},
        {"keyboard, colour, no driver", false, true, 'K', true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMachine machine(HostChoices{.colour = c.colour, .ansiDriver = c.ansiDriver});
        test::loadShell(machine);
        // One Down from the entry the pull-down opens on, then Enter. The final idle second gives
        // the notice time to be drawn before the script runs out.
        machine.press(altLetter(c.menu)).press(namedKey(scan::DOWN)).press(namedKey(scan::ENTER)).idle(1s);
        auto run = machine.run([](Shell& shell) {
            // Both probes run before the main loop, so the menus find the adapter and driver that
            // this case gave to the simulated host.
            detectVideo(shell);
            checkAnsi(shell);
            test::drawStartScreen(shell);
            runMainLoop(shell);
        });
        EXPECT_EQ(run.how, RunEnd::ScriptUsedUp);
        const Pc& pc = machine.pc();
        // Compared with a flag, so each case checks that a line is absent as strictly as that it
        // is present.
        EXPECT_EQ(textAt(pc, 10, 28, 22) == "ANSI.SYS not installed", c.noAnsiShown);
        EXPECT_EQ(textAt(pc, 11, 26, 27) == "Color Monitor not installed", c.noColourShown);
        // An unbroken double line where the dialog would put its title shows that the notice
        // replaced the dialog and did not open on top of it.
        EXPECT_EQ(textAt(pc, 1, 30, 20), std::string(20, '\xCD')) << "no title";
        EXPECT_TRUE(textAt(pc, 7, 46, 14) != "B - Background");
    }
}

TEST(NotInstalledNotice, OnlyEscAndF2LeaveIt)
{
    for (auto [key, leaveMenuBar] : {std::pair{namedKey(scan::ESC), 0}, std::pair{functionKey(2), 1}}) {
        TestMachine machine;
        // Two letters and Enter come ahead of the real leaving key. If one of them closed the
        // notice, the keys after it would remain in the buffer and the keyboard.ready() check
        // below would fail.
        machine.type("ab").press(namedKey(scan::ENTER)).press(key);
        auto run = machine.run([](Shell& shell) {
            shell.startup.AnsiPresent = 0;
            showNotInstalled(shell);
        });
        EXPECT_EQ(run.how, RunEnd::Returned);
        EXPECT_FALSE(machine.pc().keyboard.ready());
        EXPECT_EQ(machine.shell().flags.leaveMenuBar, leaveMenuBar);
        EXPECT_EQ(machine.shell().flags.DateShownDay, DATE_REDRAW);
        EXPECT_NE(textAt(machine.pc(), 10, 28, 22), "ANSI.SYS not installed") << "the main screen is back";
    }
}

}  // namespace
}  // namespace vexta
