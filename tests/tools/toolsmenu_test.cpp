/*
 * Runs the Tools menu against scripted keys and compares video memory, settings and flags with the
 * expected state. The fixture first draws the main screen and an open pull-down, because the menu
 * covers both and has to restore them on leaving. A test queues keys, pauses and callbacks on the
 * machine, and run() then plays them; callbacks look at the screen in mid-run, the checks after
 * run() at the final state. How the run ended tells whether the menu was still waiting for keys or
 * had returned.
 */
#include "tools/toolsmenu.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "screen/video.h"
#include "services/julian.h"
#include "services/mainscreen.h"
#include "shell.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using namespace std::chrono_literals;
using test::attrAt;
using test::attrsAre;
using test::RunEnd;
using test::TestMachine;
using test::textAt;

// The spaces on both sides belong to the expected text: the legend is compared over 43 columns
// from column 18.
const std::string SELECTION_LEGEND = "    Press Hi-Lited Key to make Selection   ";

struct CheckCellAt {
    int row;
    int column;
};
constexpr CheckCellAt J_MARK{5, 4}, M_MARK{7, 4}, E_MARK{8, 4}, F_MARK{5, 41}, S_MARK{6, 41};

// Each test gets its own machine, with the main screen drawn and the box at rows 1 to 3, columns
// 53 to 66. The attribute is set before drawMainScreen so that a second machine prepared the same
// way gives a comparable screen.
class ToolsMenu : public ::testing::Test {
protected:
    ToolsMenu()
    {
        Shell& s = shell();
        s.video.CurrentAttr = 0x17;
        drawMainScreen(s);
        // The Tools pull-down as the menu bar leaves it open: a box with something to tell.
        fillBox(s, 1, 53, 3, 14, 0x70, 'T');
    }
    Shell& shell() { return machine.shell(); }
    const Pc& pc() { return machine.pc(); }
    Keystroke letter(char c) { return typedCharacter(static_cast<uint8_t>(c)); }
    // ScriptUsedUp means the keys ran out while the menu was still open, Returned that
    // runToolsMenu came back by itself. Tests assert this first, since the screen checks depend on
    // which of the two happened.
    RunEnd run() { return machine.run(runToolsMenu).how; }
    std::string cell(CheckCellAt at) { return textAt(pc(), at.row, at.column, 1); }

    TestMachine machine;
};

TEST_F(ToolsMenu, ShowsTitleItemsAndKeyLetters)
{
    ASSERT_EQ(run(), RunEnd::ScriptUsedUp);
    EXPECT_EQ(textAt(pc(), 1, 34, 12), " Tools Menu ");
    EXPECT_TRUE(attrsAre(pc(), 1, 34, 12, 0x07));
    EXPECT_EQ(textAt(pc(), 1, 2, 32), std::string(32, '\xCD'));
    EXPECT_TRUE(attrsAre(pc(), 1, 2, 32, 0x16));
    // Columns 46 to 77 include 53 to 66, where the box had its top row, so a leftover 'T' would
    // show up here.
    EXPECT_EQ(textAt(pc(), 1, 46, 32), std::string(32, '\xCD')) << "the pull-down's top edge is gone";
    struct Item {
        int row, column;
        std::string text;
    } items[] = {{5, 6, "J - Toggle Julian Date"}, {6, 6, "D - Directories"},
                 {7, 6, "M - Memory Check"},       {8, 6, "E - Erase Subdirectory branch"},
                 {5, 43, "F - File Find"},         {6, 43, "S - File Strip"},
                 {7, 43, "T - File Today"}};
    for (const Item& item : items) {
        int length = static_cast<int>(item.text.size());
        EXPECT_EQ(textAt(pc(), item.row, item.column, length), item.text);
        // The key letter alone is bright; the rest of the item, from the next column on, has the
        // normal attribute 0x17.
        EXPECT_EQ(attrAt(pc(), item.row, item.column), 0x1F) << item.text;
        EXPECT_TRUE(attrsAre(pc(), item.row, item.column + 1, length - 1, 0x17)) << item.text;
    }
    EXPECT_EQ(textAt(pc(), 3, 2, 76), std::string(76, ' ')) << "the header is cleared with the work area";
    EXPECT_EQ(textAt(pc(), 24, 18, 43), SELECTION_LEGEND);
    EXPECT_EQ(cell(J_MARK), " ");
}

TEST_F(ToolsMenu, JulianDateTogglesWithItsMarkAndFrameLine)
{
    // The callback runs inside run(), after the first J has had a second to take effect. The
    // second J comes after it, so the checks below run() see the date switched off again.
    machine.press(letter('j')).idle(1s).act([&] {
        EXPECT_EQ(cell(J_MARK), "\xFB");
        EXPECT_EQ(attrAt(pc(), J_MARK.row, J_MARK.column), 0x1E);
        EXPECT_EQ(textAt(pc(), 1, 60, 8), " Julian ") << "shown from the next pass on";
    });
    machine.press(letter('J'));
    ASSERT_EQ(run(), RunEnd::ScriptUsedUp);
    EXPECT_EQ(shell().settings.block.julianEnabled, 0);
    EXPECT_EQ(shell().settings.SettingsChanged, 1);
    // Switching off leaves a zero byte in the cell, not the space that a freshly drawn menu has
    // there.
    EXPECT_EQ(cell(J_MARK), std::string(1, '\0'));
    // The frame line has to be whole again over columns 59 to 75, which include the place of the "
    // Julian " label at column 60.
    EXPECT_EQ(textAt(pc(), 1, 59, 17), std::string(17, '\xCD'));
    EXPECT_TRUE(attrsAre(pc(), 1, 59, 17, 0x16));
}

TEST_F(ToolsMenu, TheJulianMarkIsDrawnWhenTheDateIsOn)
{
    // Set before the run, so the mark has to come from drawing the menu and not from a key.
    machine.settings().julianEnabled = 1;
    ASSERT_EQ(run(), RunEnd::ScriptUsedUp);
    EXPECT_EQ(cell(J_MARK), "\xFB");
    EXPECT_EQ(textAt(pc(), 1, 60, 8), " Julian ");
}

TEST_F(ToolsMenu, ToolsLeaveTheirMarkUntilTheNextToolIsChosen)
{
    std::vector<std::vector<std::string>> marks;
    // One row per call, in the order M, E, F, S, which is also the order of the expected rows
    // below.
    auto record = [&] { marks.push_back({cell(M_MARK), cell(E_MARK), cell(F_MARK), cell(S_MARK)}); };
    machine.press(letter('m')).idle(1s).act(record);
    // J is pressed while M's mark is showing, and the second expected row equals the first:
    // toggling the date does not count as choosing another tool.
    machine.press(letter('J')).idle(1s).act(record);
    // Erase and File Strip show their marks while they run and take them away when they end.
    machine.press(letter('E')).idle(1s).act(record).press(namedKey(scan::ESC));
    machine.press(letter('s')).idle(1s).act(record).press(namedKey(scan::ESC));
    // Here the record is taken after Esc, so File Find has already ended and the last expected row
    // is blank throughout.
    machine.press(letter('f')).press(namedKey(scan::ESC)).idle(1s).act(record);
    ASSERT_EQ(run(), RunEnd::ScriptUsedUp);
    const std::string on = "\xFB", off = " ";
    EXPECT_EQ(
        marks,
        (std::vector<std::vector<std::string>>{
            {on, off, off, off}, {on, off, off, off}, {off, on, off, off}, {off, off, off, on}, {off, off, off, off}}));
}

// The clock on row 22 runs on; everything else stays as it was.
TEST_F(ToolsMenu, OtherKeysDoNothing)
{
    // Each entry is a row's 80 characters plus the attribute at column 4 as an extra character, so
    // a change of colour there is noticed too.
    std::vector<std::string> before, after;
    auto rows = [&](std::vector<std::string>& into) {
        for (int row : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 20, 21, 23, 24})
            into.push_back(textAt(pc(), row, 0, 80) + std::string(1, static_cast<char>(attrAt(pc(), row, 4))));
    };
    // The first pause lets the menu finish drawing before the reference is taken.
    machine.idle(1s).act([&] { rows(before); }).idle(1s);
    machine.press(letter('a')).press(letter('z')).press(namedKey(scan::ENTER)).press(functionKey(1));
    machine.press(namedKey(scan::SPACE)).press(letter('1')).press(namedKey(scan::BACKSPACE));
    machine.idle(1s).act([&] { rows(after); });
    ASSERT_EQ(run(), RunEnd::ScriptUsedUp);
    EXPECT_EQ(after, before);
    EXPECT_EQ(shell().settings.SettingsChanged, 0);
}

TEST_F(ToolsMenu, FileTodayAndDirectoriesTakeTodaysDateFirst)
{
    machine.setClock({2026, 12, 22, 2, 10, 30, 0, 0});
    machine.press(letter('d'));
    ASSERT_EQ(run(), RunEnd::ScriptUsedUp);
    // The DOS packed date has the year since 1980 from bit 9, the month from bit 5 and the day
    // below: 2026 gives 46, so 23552 + 384 + 22 = 23958.
    EXPECT_EQ(shell().tools.todayPackedDate, (46 << 9) | (12 << 5) | 22);
    EXPECT_EQ(textAt(pc(), 4, 4, 3), "C:\\");
}

TEST_F(ToolsMenu, EscPutsThePullDownBackOverAFreshMainScreen)
{
    machine.press(namedKey(scan::ESC));
    ASSERT_EQ(run(), RunEnd::Returned);
    EXPECT_EQ(shell().flags.leaveMenuBar, 0);
    // The middle row of the box stands for its contents: the 'T' fill and attribute 0x70 must both
    // be back.
    EXPECT_EQ(textAt(pc(), 2, 53, 14), std::string(14, 'T'));
    EXPECT_TRUE(attrsAre(pc(), 2, 53, 14, 0x70));
    EXPECT_EQ(textAt(pc(), 22, 2, 76).substr(30, 20), std::string(20, '\xC4'));
    EXPECT_EQ(textAt(pc(), 24, 0, 80), std::string(80, '\0'));
    EXPECT_EQ(shell().flags.DateShownDay, DATE_REDRAW);

    // Slot 1 holds what the redrawn main screen has beneath the box, for the menu bar to close.
    TestMachine fresh;
    // A second machine that never opened the menu supplies the reference. It needs the same
    // attribute and the same drawing call as the fixture, but no box.
    fresh.shell().video.CurrentAttr = 0x17;
    drawMainScreen(fresh.shell());
    const AreaSlot& beneath = shell().video.slot(1);
    EXPECT_EQ(beneath.top, 1);
    EXPECT_EQ(beneath.left, 53);
    EXPECT_EQ(beneath.height, 3);
    EXPECT_EQ(beneath.width, 14);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 14; ++column) {
            // The buffer holds two bytes per cell, row after row, 14 cells wide, with the
            // character first. Row 1, column 2 is cell 16 and so byte 32.
            size_t at = static_cast<size_t>(row * 14 + column) * 2;
            EXPECT_EQ(beneath.buffer[at], fresh.pc().video.character(1 + row, 53 + column)) << row << "," << column;
        }
    EXPECT_NE(textAt(pc(), 5, 6, 22), "J - Toggle Julian Date") << "the main screen is back around the box";
}

TEST_F(ToolsMenu, F2LeavesTheMenuBarToo)
{
    machine.press(functionKey(2));
    ASSERT_EQ(run(), RunEnd::Returned);
    // This flag is what separates F2 from Esc, which also returns but leaves it 0.
    EXPECT_EQ(shell().flags.leaveMenuBar, 1);
    EXPECT_EQ(shell().flags.lastScanCode, 0x3C);
}

}  // namespace
}  // namespace vexta
