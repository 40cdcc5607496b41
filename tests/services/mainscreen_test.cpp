/*
 * Checks the main screen cell by cell: frame lines, command list, header, directory line, clock,
 * date and lock indicators. The tests fill the settings, the clock and the simulated drive before
 * they draw, since the drawing calls take their content from there, then read characters and
 * attributes from video memory. Rows and columns count from 0. Several tests park the cell cursor
 * or spoil a cell first, to show that a call restores the cursor or draws only when something
 * changed. The shell's flags link the parts, such as the one that makes the date due after a
 * redraw.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "screen/furniture.h"
#include "screen/text.h"
#include "services/mainscreen.h"
#include "shell.h"
#include "startup/startup.h"
#include "support/casename.h"
#include "support/programloader.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using namespace std::string_literals;
using test::attrAt;
using test::attrsAre;
using test::TestMachine;
using test::textAt;

// Clears the whole field before copying, so no rest of a longer default text stays behind. The
// text must fit the field, as the copy takes its length from the text alone.
void setText(std::span<uint8_t> field, std::string_view text)
{
    std::fill(field.begin(), field.end(), uint8_t{0});
    std::copy(text.begin(), text.end(), field.begin());
}

// Fills up with zero characters unless told otherwise: "C:\" at width 49 is 3 characters and 46
// zeros. A longer text would be cut to the width.
std::string padded(std::string_view text, size_t width, char fill = '\0')
{
    std::string s(text);
    s.resize(width, fill);
    return s;
}

TEST(MainScreenLayout, EveryElementInItsCellsAndColours)
{
    TestMachine machine;
    SettingsBlock& block = machine.settings();
    // Descriptions 0 to 10 belong to letters A to K on the left, 11 to 21 to letters L to V on the
    // right. The first and last of each column are set, so a shift by one shows up.
    setText(block.descriptions[0], "Word processor");
    setText(block.descriptions[10], "Kermit");
    setText(block.descriptions[11], "Lotus 1-2-3");
    // Exactly 25 characters, the full width shown, with no cell left over behind it.
    setText(block.descriptions[21], "Ventura Publisher 25 long");
    // An empty description is drawn as blanks, while description 2, left at its default, appears
    // as a row of dots. Rows 6 and 7 below check the difference.
    setText(block.descriptions[1], "");
    Shell& shell = machine.shell();
    shell.video.CurrentAttr = 0x17;
    // 34 + 1 + 30 = 65 characters, or 68 with the drive in front, which is more than the directory
    // line has room for.
    std::string directory = "WORK" + std::string(30, 'D') + "\\" + std::string(30, 'E');
    std::filesystem::create_directories(machine.drive().root() / ("WORK" + std::string(30, 'D')) /
                                        std::string(30, 'E'));
    ASSERT_TRUE(machine.pc().dos.changeDirectory("\\" + directory).ok());
    // Puts the current directory into CurrentDirText. It has to come before the redraw for the
    // directory line checked below.
    buildCurrentDirText(shell);
    redrawMainScreen(shell);

    const Pc& pc = machine.pc();
    // Top frame line with the tag; the Julian date is off.
    EXPECT_EQ(textAt(pc, 1, 2, 31), std::string(31, '\xCD'));
    // The tag takes columns 33 to 45. With 31 cells of frame line before it and 32 after, the 76
    // columns from 2 to 77 are all accounted for.
    EXPECT_EQ(textAt(pc, 1, 33, 13), " vEXTA v2.07 ");
    EXPECT_TRUE(attrsAre(pc, 1, 33, 13, 0x4F));
    EXPECT_EQ(textAt(pc, 1, 46, 32), std::string(32, '\xCD'));
    EXPECT_TRUE(attrsAre(pc, 1, 2, 31, 0x16) && attrsAre(pc, 1, 46, 32, 0x16));
    // The example header from column 15.
    EXPECT_EQ(textAt(pc, 3, 15, 50), EXAMPLE_HEADER);
    EXPECT_TRUE(attrsAre(pc, 3, 15, 50, 0x17));
    // 13 blanks on either side: the header's 50 characters leave 26 of the 76 columns.
    EXPECT_EQ(textAt(pc, 3, 2, 13) + textAt(pc, 3, 65, 13), std::string(26, ' '));
    // Letters highlighted, dashes and descriptions in the work colour.
    for (int i = 0; i < 11; ++i) {
        // A and L share row 5, K and V row 15.
        int row = 5 + i;
        EXPECT_EQ(textAt(pc, row, 6, 3), std::string(1, char('A' + i)) + " -") << row;
        EXPECT_EQ(textAt(pc, row, 43, 3), std::string(1, char('L' + i)) + " -") << row;
        EXPECT_EQ(attrAt(pc, row, 6), 0x1F);
        EXPECT_EQ(attrAt(pc, row, 43), 0x1F);
        EXPECT_EQ(attrAt(pc, row, 8), 0x17);
        EXPECT_EQ(attrAt(pc, row, 45), 0x17);
    }
    EXPECT_EQ(textAt(pc, 5, 10, 15), "Word processor ");
    EXPECT_EQ(textAt(pc, 15, 10, 6), "Kermit");
    EXPECT_EQ(textAt(pc, 5, 47, 11), "Lotus 1-2-3");
    EXPECT_EQ(textAt(pc, 15, 47, 25), "Ventura Publisher 25 long");
    EXPECT_EQ(textAt(pc, 6, 10, 25), std::string(25, ' '));
    EXPECT_EQ(textAt(pc, 7, 10, 25), std::string(25, '.'));
    // Switch Sys without CONFIG files: the Z is not highlighted. F10 is.
    EXPECT_EQ(textAt(pc, 16, 6, 14), "Z - Switch Sys");
    EXPECT_TRUE(attrsAre(pc, 16, 6, 14, 0x17));
    EXPECT_EQ(textAt(pc, 16, 41, 10), "F10 - Menu");
    EXPECT_TRUE(attrsAre(pc, 16, 41, 3, 0x1F));
    EXPECT_TRUE(attrsAre(pc, 16, 44, 7, 0x17));
    // The directory line, cut at 49 characters, and the date line is due for a redraw.
    std::string dirText = "C:\\" + directory;
    EXPECT_EQ(textAt(pc, 20, 9, 11), "Directory  ");
    // The text ends at column 68 after 11 of the 30 letters E. The cells from 69 to the frame are
    // checked next and keep the work colour.
    EXPECT_EQ(textAt(pc, 20, 20, 49), dirText.substr(0, 49));
    EXPECT_TRUE(attrsAre(pc, 20, 20, 49, 0x1E));
    EXPECT_EQ(textAt(pc, 20, 69, 9), std::string(9, ' '));
    EXPECT_TRUE(attrsAre(pc, 20, 69, 9, 0x17));
    EXPECT_EQ(shell.flags.DateShownDay, DATE_REDRAW);
    // No check marks while protection is off, and the rest of the work area is blank.
    EXPECT_EQ(textAt(pc, 5, 4, 1) + textAt(pc, 6, 4, 1) + textAt(pc, 7, 4, 1), "   ");
    // Rows of the work area that hold no element at all, so a text drawn one row too high or too
    // low is caught.
    for (int row : {2, 4, 17, 18, 19, 21}) {
        EXPECT_EQ(textAt(pc, row, 2, 76), std::string(76, ' ')) << row;
        EXPECT_TRUE(attrsAre(pc, row, 2, 76, 0x17)) << row;
    }
    // The redraw leaves the field width at 25, the same as a description on the screen.
    EXPECT_EQ(shell.screen.EditFieldWidth, 25);
}

// The directory is read into the interpreter's CommandBuffer, which must be empty again for the
// next command.
TEST(MainScreenLayout, DirectoryLineForTheRootAndASubdirectory)
{
    // The empty name stands for the root, which must show as "C:\" with just one backslash.
    for (std::string directory : {"", "WORK\\SUB"}) {
        TestMachine machine;
        Shell& shell = machine.shell();
        std::filesystem::create_directories(machine.drive().root() / "WORK" / "SUB");
        ASSERT_TRUE(machine.pc().dos.changeDirectory("\\" + directory).ok());
        buildCurrentDirText(shell);
        std::string shown = "C:\\" + directory;
        EXPECT_EQ(textOf(shell.screen.CurrentDirText), shown);
        EXPECT_EQ(shell.process.CommandBuffer, decltype(shell.process.CommandBuffer){}) << shown;
        redrawMainScreen(shell);
        // The directory text is followed by zero characters up to column 68, not by blanks.
        EXPECT_EQ(textAt(machine.pc(), 20, 20, 49), padded(shown, 49));
    }
}

// Host names are UTF-8: each character shows as its glyph, or "?" where the code page has none,
// while the directory stays the host's for every later command.
TEST(MainScreenLayout, DirectoryLineShowsHostNamesByTheirGlyphs)
{
    TestMachine machine;
    Shell& shell = machine.shell();
    // In code page 437 é is 0x82 and α is 0xE0, while 日 has no glyph. Its three bytes must give a
    // single question mark, not three.
    std::string host = "caf\xC3\xA9\\\xE6\x97\xA5\xCE\xB1";  // café\日α
    std::filesystem::create_directories(machine.drive().root() / "caf\xC3\xA9" / "\xE6\x97\xA5\xCE\xB1");
    ASSERT_TRUE(machine.pc().dos.changeDirectory("\\" + host).ok());
    buildCurrentDirText(shell);
    EXPECT_EQ(textOf(shell.screen.CurrentDirText), "C:\\caf\x82\\?\xE0");
    // Only the text for the screen is converted. The path DOS holds must still be the UTF-8 name,
    // or later commands would not find the directory.
    EXPECT_EQ(machine.pc().dos.currentDirectory(0).path, host);
}

struct HeaderCase {
    const char* name;
    // The raw setting, not a yes or no: only 1 selects the designed header. Both 0 and 2 bring up
    // the example, even though a text is set.
    uint8_t designed;
    std::string text;
    // First column of the text, 2 + (76 - length) / 2 rounded down. "ABC" gives 2 + 36 = 38 and
    // the 18 characters of "Tools of the Trade" give 2 + 29 = 31. For an empty header any column
    // would describe the same blank row.
    int column;
    std::string shown;
};

class MainScreenHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(MainScreenHeader, DesignedHeaderOrTheExampleCentredOnRowThree)
{
    const HeaderCase& c = GetParam();
    TestMachine machine;
    machine.settings().headerDesigned = c.designed;
    setText(machine.settings().headerText, c.text);
    redrawMainScreen(machine.shell());
    // Compares all 76 cells between the frame sides. "ABC" is expected as 36 blanks, the text and
    // 37 blanks, the odd blank on the right.
    EXPECT_EQ(textAt(machine.pc(), 3, 2, 76),
              std::string(static_cast<size_t>(c.column - 2), ' ') + c.shown +
                  std::string(static_cast<size_t>(78 - c.column) - c.shown.size(), ' '));
}

INSTANTIATE_TEST_SUITE_P(
    Headers, MainScreenHeader,
    ::testing::Values(HeaderCase{"example", 0, "Mine", 15, std::string(EXAMPLE_HEADER)},
                      HeaderCase{"designedOdd", 1, "ABC", 38, "ABC"},
                      HeaderCase{"designedEven", 1, "Tools of the Trade", 31, "Tools of the Trade"},
                      HeaderCase{"designedEmpty", 1, "", 2, ""},
                      HeaderCase{"designedFlagTwo", 2, "ABC", 15, std::string(EXAMPLE_HEADER)}),
    test::ByName{});

TEST(MainScreenLayout, CheckMarksBesideProtectedCommandsWhileProtectionIsOn)
{
    // The same two commands are marked as protected in both rounds, so only passwordOn decides
    // whether the marks appear.
    for (int on : {0, 1}) {
        TestMachine machine;
        vexta::PasswordRecord& record = machine.settings().PasswordRecord;
        record.passwordOn = static_cast<uint8_t>(on);
        record.protectCommandA = 1;
        record.protectCommandC = 1;
        Shell& shell = machine.shell();
        // Drawing the marks must leave the cell cursor where the caller had it.
        shell.video.CellCursor = {cellOffset(9, 9), 0};
        redrawMainScreen(shell);
        const Pc& pc = machine.pc();
        // 0xFB is the check mark in code page 437. Command B isn't protected, so the cell between
        // the two marks stays blank.
        EXPECT_EQ(textAt(pc, 5, 4, 1) + textAt(pc, 6, 4, 1) + textAt(pc, 7, 4, 1), on ? "\xFB \xFB" : "   ");
        if (on) {
            EXPECT_TRUE(attrAt(pc, 5, 4) == 0x1E && attrAt(pc, 7, 4) == 0x1E && attrAt(pc, 6, 4) == 0x17);
        }
        EXPECT_EQ(shell.video.CellCursor.offset, cellOffset(9, 9));
    }
}

TEST(MainScreenLayout, JulianDateOnTheTopFrameLineWhenEnabled)
{
    TestMachine machine;
    machine.settings().julianEnabled = 1;
    machine.setClock({1996, 12, 31, 2, 10, 0, 0, 0});
    redrawMainScreen(machine.shell());
    // The 13 characters and the closing zero fill columns 60 to 73, clear of the tag that ends at
    // 45.
    EXPECT_EQ(textAt(machine.pc(), 1, 60, 14), " Julian 366/0"s + '\0');
    EXPECT_EQ(textAt(machine.pc(), 1, 33, 13), " vEXTA v2.07 ");
}

struct SwitchSysCase {
    const char* name;
    // Paths below the drive's root. A slash makes a subdirectory, so "CONFIG.OLD/KEEP" creates a
    // directory named CONFIG.OLD.
    std::vector<std::string> files;
    uint8_t available;
    // Used by the cases that give no value. The last two cases replace it to change the boot
    // drive.
    std::string comspec = "C:\\COMMAND.COM";
};

class SwitchSys : public ::testing::TestWithParam<SwitchSysCase> {};

// The test looks where the list and the switch do: on the boot drive start-up took from COMSPEC.
TEST_P(SwitchSys, AvailableWithConfigSysAndAnotherConfigFileInTheRoot)
{
    const SwitchSysCase& c = GetParam();
    TestMachine machine;
    // The content is the same for each file, so the cases differ only in names and places.
    for (const std::string& file : c.files) machine.drive().write(file, "FILES=30\r\n");
    test::loadProgram(machine, "", {"COMSPEC=" + c.comspec});
    Shell& shell = machine.shell();
    // Takes the boot drive from COMSPEC, so it follows loadProgram and precedes the redraw that
    // looks for the files. A host path such as /usr/bin/sh has no drive letter and means C.
    setConfigDrive(shell);
    redrawMainScreen(shell);
    EXPECT_EQ(shell.mainLoop.SwitchSysAvailable, c.available);
    EXPECT_EQ(textAt(machine.pc(), 16, 6, 1), "Z");
    EXPECT_EQ(attrAt(machine.pc(), 16, 6), c.available ? 0x1F : 0x17);
}

// Needs CONFIG.SYS and at least one other CONFIG file, whatever the case of the letters. Two
// spellings of CONFIG.SYS are still one name to DOS, and a name with a star or backslash can't be
// given in a DOS path, so neither counts as the other file. With D as the boot drive the files on
// C don't count.
INSTANTIATE_TEST_SUITE_P(
    Files, SwitchSys,
    ::testing::Values(SwitchSysCase{"none", {}, 0}, SwitchSysCase{"onlySys", {"CONFIG.SYS"}, 0},
                      SwitchSysCase{"onlyOther", {"CONFIG.NET"}, 0},
                      SwitchSysCase{"sysAndOther", {"CONFIG.SYS", "CONFIG.NET"}, 1},
                      SwitchSysCase{"hostCase", {"config.sys", "Config.Net"}, 1},
                      SwitchSysCase{"sysInTwoSpellings", {"config.sys", "CONFIG.SYS"}, 0},
                      SwitchSysCase{"longExtension", {"CONFIG.SYS", "CONFIG.original"}, 1},
                      SwitchSysCase{"noDosPathNamesIt", {"CONFIG.SYS", "CONFIG.A\\B", "CONFIG.*"}, 0},
                      SwitchSysCase{"otherInSubdirectory", {"CONFIG.SYS", "DOS/CONFIG.NET"}, 0},
                      SwitchSysCase{"directoryIsNoFile", {"CONFIG.SYS", "CONFIG.OLD/KEEP"}, 0},
                      SwitchSysCase{"hostComspecBootsFromC", {"CONFIG.SYS", "CONFIG.NET"}, 1, "/usr/bin/sh"},
                      SwitchSysCase{"otherBootDrive", {"CONFIG.SYS", "CONFIG.NET"}, 0, "D:\\COMMAND.COM"}),
    test::ByName{});

struct ClockCase {
    const char* name;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    std::string shown;  // columns 62 to 74
    // With a one-digit hour this cell keeps the frame line and its colour 0x16. With two digits
    // it's the blank before the time, in 0x17.
    uint8_t column62Attr;
};

class MainScreenClock : public ::testing::TestWithParam<ClockCase> {};

// Hour 0 shows as 12 am, 12 as 12 pm and 13 as 1 pm.
TEST_P(MainScreenClock, TwelveHourClockOnTheBottomFrameLine)
{
    const ClockCase& c = GetParam();
    TestMachine machine;
    machine.setClock({2026, 12, 22, 2, c.hour, c.minute, c.second, 0});
    Shell& shell = machine.shell();
    // Drawn before the clock, because the checks expect frame characters in columns 61 and 75, and
    // in 62 for a one-digit hour.
    drawBottomFrameLine(shell);
    // Both the offset and the value of the cursor are set to something noticeable, as the clock
    // has to put both back.
    shell.video.CellCursor = {cellOffset(4, 4), 7};
    showClock(shell);
    const Pc& pc = machine.pc();
    EXPECT_EQ(textAt(pc, 22, 62, 13), c.shown);
    EXPECT_EQ(attrAt(pc, 22, 62), c.column62Attr);
    EXPECT_TRUE(attrsAre(pc, 22, 63, 12, 0x17));
    EXPECT_EQ(textAt(pc, 22, 61, 1) + textAt(pc, 22, 75, 1), "\xC4\xC4");
    EXPECT_EQ(shell.video.CellCursor.offset, cellOffset(4, 4));
    EXPECT_EQ(shell.video.CellCursor.value, 7);
}

INSTANTIATE_TEST_SUITE_P(Times, MainScreenClock,
                         ::testing::Values(ClockCase{"halfPastMidnight", 0, 30, 0, " 12:30:00 am ", 0x17},
                                           ClockCase{"noon", 12, 0, 0, " 12:00:00 pm ", 0x17},
                                           ClockCase{"fivePastOne", 13, 5, 9, "\xC4 1:05:09 pm ", 0x16},
                                           ClockCase{"morning", 9, 59, 59, "\xC4 9:59:59 am ", 0x16},
                                           ClockCase{"eleventhHour", 23, 10, 41, " 11:10:41 pm ", 0x17}),
                         test::ByName{});

TEST(MainScreenClock, RedrawnOnlyWhenTheSecondsShownChange)
{
    TestMachine machine;
    machine.setClock({2026, 12, 22, 2, 10, 30, 7, 0});
    Shell& shell = machine.shell();
    showClock(shell);
    // Spoils the second digit of the hour. The next call, in the same second, must leave the mark
    // there, which proves that nothing was drawn.
    machine.pc().video.memory[cellOffset(22, 64)] = '#';
    showClock(shell);
    EXPECT_EQ(textAt(machine.pc(), 22, 62, 13), " 1#:30:07 am ");
    // One second later the whole time is written again, so the spoiled digit is repaired although
    // the hour hasn't changed.
    machine.setClock({2026, 12, 22, 2, 10, 30, 8, 0});
    showClock(shell);
    EXPECT_EQ(textAt(machine.pc(), 22, 62, 13), " 10:30:08 am ");
}

TEST(MainScreenDate, DateLineFromColumnFiveAndItsRedrawAfterOverwriting)
{
    TestMachine machine;
    machine.setClock({2026, 12, 22, 2, 10, 30, 0, 0});
    Shell& shell = machine.shell();
    drawBottomFrameLine(shell);
    // 0 is Sunday and the clock says Tuesday, so the first call finds a different day and draws.
    shell.flags.DateShownDay = 0;
    showDate(shell);
    const Pc& pc = machine.pc();
    // 28 characters, columns 5 to 32. The date starts and ends with a blank and has two blanks
    // after the weekday.
    std::string line = " Tuesday  December 22, 2026 ";
    EXPECT_EQ(textAt(pc, 22, 5, static_cast<int>(line.size()) + 8), line + std::string(8, '\xC4'));
    EXPECT_TRUE(attrsAre(pc, 22, 5, static_cast<int>(line.size()), 0x17));
    EXPECT_TRUE(attrsAre(pc, 22, 5 + static_cast<int>(line.size()), 7, 0x16));
    // The flag now holds the weekday drawn, 2 for Tuesday. The next calls compare the clock's
    // weekday with it.
    EXPECT_EQ(shell.flags.DateShownDay, 2);

    // The same weekday: left alone even when the line was overwritten.
    writeTextAt(shell, 22, 5, "xxxx");
    showDate(shell);
    EXPECT_EQ(textAt(pc, 22, 5, 4), "xxxx");
    // Forced with 16h: drawn again.
    shell.flags.DateShownDay = DATE_REDRAW;
    showDate(shell);
    EXPECT_EQ(textAt(pc, 22, 5, static_cast<int>(line.size())), line);

    // A shorter date the next day gets the frame line back behind it.
    machine.setClock({2027, 5, 1, 6, 10, 30, 0, 0});
    // Drawn without being forced, because the weekday goes from 2 to 6.
    showDate(shell);
    std::string shorter = " Saturday  May 1, 2027 ";
    // The new line has 23 characters, so 28 + 1 - 23 = 6 frame characters must follow to cover the
    // rest of the old one.
    EXPECT_EQ(textAt(pc, 22, 5, static_cast<int>(line.size()) + 1),
              shorter + std::string(line.size() + 1 - shorter.size(), '\xC4'));
    EXPECT_TRUE(attrsAre(pc, 22, 5 + static_cast<int>(shorter.size()), 7, 0x16));
}

// One key of the BIOS shift state byte: its bit, and the text, start column on row 24 and
// attribute shown while the bit is set.
struct LockCase {
    uint8_t bit;
    int column;
    std::string text;
    uint8_t attr;
};

TEST(LockIndicators, ShownWhileTheirBitIsSetAndBlankedOtherwise)
{
    // The texts take columns 1 to 17 and 62 to 78 without overlapping, so each can be checked
    // alone. The legend lies between them.
    const std::vector<LockCase> cases = {{0x80, 1, " Insert ", 0x60}, {0x04, 9, "Ctrl", 0x60},
                                         {0x08, 13, " Alt ", 0x60},   {0x20, 62, " Num ", 0x20},
                                         {0x40, 67, "Caps", 0x20},    {0x10, 71, " Scroll ", 0x20}};
    for (const LockCase& c : cases) {
        TestMachine machine;
        Shell& shell = machine.shell();
        shell.video.CurrentAttr = 0x17;
        // Drawn first, so the check of columns 18 to 60 below shows that the indicators leave the
        // legend alone.
        showSelectionLegend(shell);
        machine.pc().bda.setByte(bda::SHIFT_STATE, c.bit);
        showLockIndicators(shell);
        const Pc& pc = machine.pc();
        EXPECT_EQ(textAt(pc, 24, c.column, static_cast<int>(c.text.size())), c.text) << c.text;
        EXPECT_TRUE(attrsAre(pc, 24, c.column, static_cast<int>(c.text.size()), c.attr)) << c.text;
        // Alt is the one key that also asks for the menu. The request must go back to 0 once the
        // key is released.
        EXPECT_EQ(shell.flags.MenuRequest, c.bit == 0x08 ? 1 : 0) << c.text;
        EXPECT_EQ(textAt(pc, 24, 18, 43), "    Press Hi-Lited Key to make Selection   ");
        for (const LockCase& other : cases) {
            // With one bit set the other fields must be blanked: zero characters in the current
            // colour, not blanks and not the indicator's own colour.
            if (other.bit == c.bit) continue;
            int width = static_cast<int>(other.text.size());
            EXPECT_EQ(textAt(pc, 24, other.column, width), std::string(static_cast<size_t>(width), '\0')) << other.text;
            EXPECT_TRUE(attrsAre(pc, 24, other.column, width, 0x17)) << other.text;
        }
        // No key is down any more, so the text shown a moment ago has to be wiped by the next
        // call.
        machine.pc().bda.setByte(bda::SHIFT_STATE, 0);
        showLockIndicators(shell);
        EXPECT_EQ(shell.flags.MenuRequest, 0);
        EXPECT_EQ(textAt(pc, 24, c.column, static_cast<int>(c.text.size())), std::string(c.text.size(), '\0'));
    }
}

TEST(MainScreenLayout, ScreenDigitOverTheLeftFrameLine)
{
    TestMachine machine;
    Shell& shell = machine.shell();
    // The sides come first, since the digit replaces one character of the left line. Drawn
    // afterwards they would cover it. Row 3 shows that the line goes on below the digit.
    drawFrameSides(shell);
    showScreenDigit(shell, '1');
    EXPECT_EQ(textAt(machine.pc(), 2, 1, 1), "1");
    EXPECT_EQ(attrAt(machine.pc(), 2, 1), 0x70);
    EXPECT_EQ(textAt(machine.pc(), 3, 1, 1), "\xB3");
}

}  // namespace
}  // namespace vexta
