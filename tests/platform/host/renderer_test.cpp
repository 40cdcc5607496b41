#include "platform/host/renderer.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <stdexcept>

#include "platform/bios/bda.h"
#include "platform/console/screen.h"
#include "platform/textmode/codepage.h"
#include "support/terminalmodel.h"

namespace vexta {
namespace {

using test::ShownCell;
using test::TerminalModel;

TerminalCaps caps(const char* term)
{
    auto loaded = loadTerminalCaps(term);
    if (!loaded) throw std::runtime_error(std::string("no terminfo entry for ") + term);
    return *loaded;
}

// Video memory, a renderer and a terminal model of the given size, with each frame played in.
struct Screen {
    explicit Screen(const char* term = "xterm-256color", int rows = 25, int columns = 80, bool colour = true)
        : Screen(caps(term), rows, columns, colour)
    {
    }
    Screen(TerminalCaps terminal, int rows, int columns, bool colour)
        : video(bda, colour, true), renderer(std::move(terminal)), model(rows, columns)
    {
        renderer.resize(columns, rows);
        model.write(renderer.begin());
    }

    std::string frame()
    {
        std::string bytes = renderer.update(video);
        model.write(bytes);
        return bytes;
    }

    void put(int row, int column, uint8_t character, uint8_t attribute)
    {
        video.memory[(row * SCREEN_COLUMNS + column) * 2] = character;
        video.memory[(row * SCREEN_COLUMNS + column) * 2 + 1] = attribute;
    }

    BiosDataArea bda;
    VideoAdapter video;
    Renderer renderer;
    TerminalModel model;
};

// The terminal's number of each PC colour.
constexpr int ANSI[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// Every cell of the model against video memory, on a terminal with 16 colours.
void expectColourCellsMatch(const Screen& screen)
{
    for (int row = 0; row < SCREEN_ROWS; ++row)
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            uint8_t character = screen.video.character(row, column);
            uint8_t attribute = screen.video.attribute(row, column);
            ShownCell cell = screen.model.cell(row, column);
            ASSERT_EQ(cell.glyph, unicodeFromCp437(character)) << row << "," << column;
            ASSERT_EQ(cell.fg, ANSI[attribute & 0x0F]) << row << "," << column;
            ASSERT_EQ(cell.bg, ANSI[attribute >> 4 & 0x07]) << row << "," << column;
            ASSERT_EQ(cell.blink, (attribute & 0x80) != 0) << row << "," << column;
        }
}

std::string repeated(std::string_view text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

void fillEveryGlyphAndAttribute(Screen& screen)
{
    for (int i = 0; i < SCREEN_ROWS * SCREEN_COLUMNS; ++i)
        screen.put(i / SCREEN_COLUMNS, i % SCREEN_COLUMNS, static_cast<uint8_t>(i), static_cast<uint8_t>(i * 7 / 5));
}

TEST(Renderer, EveryGlyphAndColourReadsBackCellForCell)
{
    Screen screen;
    fillEveryGlyphAndAttribute(screen);
    screen.frame();
    expectColourCellsMatch(screen);
}

TEST(Renderer, EightColourTerminalShowsBrightAsBold)
{
    Screen screen("screen");
    fillEveryGlyphAndAttribute(screen);
    screen.frame();
    for (int row = 0; row < SCREEN_ROWS; ++row)
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            uint8_t attribute = screen.video.attribute(row, column);
            ShownCell cell = screen.model.cell(row, column);
            ASSERT_EQ(cell.fg, ANSI[attribute & 0x07]);
            ASSERT_EQ(cell.bold, (attribute & 0x08) != 0);
            ASSERT_EQ(cell.bg, ANSI[attribute >> 4 & 0x07]);
        }
}

// Mode 7 as a monochrome adapter shows it, in the terminal's own colours.
TEST(Renderer, MonochromeModeShowsTheAdaptersRenditions)
{
    struct Case {
        uint8_t attribute;
        bool shown, bold, underline, reverse, blink;
    };
    const Case cases[] = {
        {0x07, true, false, false, false, false},  {0x0F, true, true, false, false, false},
        {0x70, true, false, false, true, false},   {0x01, true, false, true, false, false},
        {0x09, true, true, true, false, false},    {0x87, true, false, false, false, true},
        {0x00, false, false, false, false, false}, {0x08, false, false, false, false, false},
        {0x17, true, false, false, false, false},  {0x78, true, true, false, true, false},
    };
    Screen screen("xterm-256color", 25, 80, false);
    ASSERT_EQ(screen.video.mode(), MODE_MONOCHROME);
    for (size_t i = 0; i < std::size(cases); ++i) screen.put(3, static_cast<int>(i), 'M', cases[i].attribute);
    screen.frame();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        ShownCell cell = screen.model.cell(3, static_cast<int>(i));
        EXPECT_EQ(cell.glyph, c.shown ? U'M' : U' ') << std::hex << int(c.attribute);
        EXPECT_EQ(cell.fg, -1);
        EXPECT_EQ(cell.bg, -1);
        EXPECT_EQ(cell.bold, c.bold) << std::hex << int(c.attribute);
        EXPECT_EQ(cell.underline, c.underline) << std::hex << int(c.attribute);
        EXPECT_EQ(cell.reverse, c.reverse) << std::hex << int(c.attribute);
        EXPECT_EQ(cell.blink, c.blink) << std::hex << int(c.attribute);
    }
}

TEST(Renderer, NothingChangedSendsNothing)
{
    Screen screen;
    fillEveryGlyphAndAttribute(screen);
    EXPECT_FALSE(screen.frame().empty());
    EXPECT_EQ(screen.frame(), "");
}

// One changed cell: its position, at most a colour change, and its glyph.
TEST(Renderer, OneChangedCellSendsOnlyThatCell)
{
    struct Change {
        int row, column;
        uint8_t character, attribute;
        std::string expected;
    };
    const Change changes[] = {
        {10, 40, 'x', 0x17, "\x1b[11;41Hx"},
        {10, 40, 'x', 0x4F, "\x1b[11;41H\x1b[97;41mx"},  // bright white on red
        {10, 40, 'x', 0x13, "\x1b[11;41H\x1b[36mx"},     // cyan on blue
        {0, 0, 0xDA, 0x17, "\x1b[H\xe2\x94\x8c"},
        {24, 79, '!', 0x17, "\x1b[25;80H!"},
        {5, 0, ' ', 0x1E, "\x1b[6H\x1b[93m "},  // yellow on blue
    };
    for (const Change& change : changes) {
        Screen screen;
        for (int row = 0; row < SCREEN_ROWS; ++row)
            for (int column = 0; column < SCREEN_COLUMNS; ++column) screen.put(row, column, '.', 0x17);
        screen.video.setCursorPosition(0, {25, 0});
        screen.frame();
        screen.put(change.row, change.column, change.character, change.attribute);
        EXPECT_EQ(screen.frame(), change.expected) << change.row << "," << change.column;
        expectColourCellsMatch(screen);
    }
}

TEST(Renderer, CursorFollowsTheBiosCursor)
{
    Screen screen;
    screen.video.setCursorPosition(0, {9, 51});
    screen.video.setCursorShape({6, 7});
    screen.frame();
    EXPECT_TRUE(screen.model.cursorVisible());
    EXPECT_EQ(screen.model.cursorRow(), 9);
    EXPECT_EQ(screen.model.cursorColumn(), 51);
    EXPECT_EQ(screen.model.cursorShape(), 2);  // underline

    struct Case {
        CursorShape shape;
        CursorPosition position;
        bool visible;
        int terminalShape;
    };
    const Case cases[] = {
        {{0, 7}, {9, 51}, true, 1},      // Tall: a block
        {{4, 7}, {9, 51}, true, 1},      // Box: half the cell, a block
        {{6, 7}, {3, 2}, true, 2},       // Default: an underline
        {{7, 0}, {9, 51}, false, 0},     // Hide: start below end shows nothing on a VGA
        {{0x26, 7}, {9, 51}, false, 0},  // bit 5 switches the cursor off
        {{6, 7}, {25, 0}, false, 0},     // parked below the screen
        {{6, 7}, {12, 12}, true, 2},     // back again
    };
    for (const Case& c : cases) {
        screen.video.setCursorShape(c.shape);
        screen.video.setCursorPosition(0, c.position);
        screen.frame();
        EXPECT_EQ(screen.model.cursorVisible(), c.visible) << int(c.shape.start) << "-" << int(c.shape.end);
        if (!c.visible) continue;
        EXPECT_EQ(screen.model.cursorShape(), c.terminalShape) << int(c.shape.start) << "-" << int(c.shape.end);
        EXPECT_EQ(screen.model.cursorRow(), c.position.row);
        EXPECT_EQ(screen.model.cursorColumn(), c.position.column);
    }
}

// Where terminfo has no cursor styles the terminal keeps its own cursor, which still comes and
// goes; the end gives back the default shape only where a style was ever set.
TEST(Renderer, CursorStylesOnlyWhereTheTerminalHasThem)
{
    struct Case {
        const char* term;
        bool styles;
    };
    for (const Case& c : {Case{"xterm-256color", true}, Case{"screen", false}}) {
        Screen screen(c.term);
        std::string sent;
        for (CursorShape shape : {CursorShape{0, 7}, CursorShape{6, 7}, CursorShape{7, 0}}) {
            screen.video.setCursorShape(shape);
            screen.video.setCursorPosition(0, {9, 51});
            sent += screen.frame();
        }
        EXPECT_FALSE(screen.model.cursorVisible()) << c.term;
        EXPECT_EQ(sent.find(" q") != std::string::npos, c.styles) << c.term;
        std::string end = screen.renderer.end();
        EXPECT_EQ(end.find("\x1b[0 q") != std::string::npos, c.styles) << c.term;
        EXPECT_EQ(end.find("\x1b[2 q"), std::string::npos) << c.term;
    }
}

// A terminal larger than the screen: the rest is in the border colour, on terminals that erase
// in the background colour and on those that do not.
TEST(Renderer, OutsideTheScreenIsTheBorderColour)
{
    for (const char* term : {"xterm-256color", "screen"}) {
        Screen screen(term, 30, 100);
        screen.video.setBorder(1);
        fillEveryGlyphAndAttribute(screen);
        screen.frame();
        auto expectBorder = [&](int colour) {
            for (int row = 0; row < 30; ++row)
                for (int column = 0; column < 100; ++column) {
                    if (row < SCREEN_ROWS && column < SCREEN_COLUMNS) continue;
                    ASSERT_EQ(screen.model.cell(row, column).bg, colour) << term << " " << row << "," << column;
                }
        };
        expectBorder(ANSI[1]);
        screen.video.setBorder(4);
        screen.frame();
        expectBorder(ANSI[4]);
        for (int row = 0; row < SCREEN_ROWS; ++row)
            for (int column = 0; column < SCREEN_COLUMNS; ++column)
                ASSERT_EQ(screen.model.cell(row, column).glyph, unicodeFromCp437(screen.video.character(row, column)));
    }
}

TEST(Renderer, SmallTerminalShowsANoticeUntilResized)
{
    Screen exactlyTooShort("xterm-256color", 23, 80);
    exactlyTooShort.frame();
    EXPECT_EQ(exactlyTooShort.model.cell(0, 0).glyph, U'v');
    EXPECT_TRUE(exactlyTooShort.renderer.tooSmall());

    Screen screen("xterm-256color", 20, 70);
    fillEveryGlyphAndAttribute(screen);
    screen.renderer.resize(70, 20);
    screen.frame();
    auto text = [&](int row, int length) {
        std::u32string out;
        for (int column = 0; column < length; ++column) out += screen.model.cell(row, column).glyph;
        return out;
    };
    EXPECT_EQ(text(0, 43), U"vexta needs a terminal of at least 80 x 24.");
    EXPECT_EQ(text(1, 45), U"Make the window larger: keys wait until then.");
    EXPECT_FALSE(screen.model.cursorVisible());
    EXPECT_EQ(screen.frame(), "");
    screen.put(1, 1, 'z', 0x17);
    EXPECT_EQ(screen.frame(), "");

    TerminalModel larger(25, 80);
    screen.renderer.resize(80, 25);
    larger.write(screen.renderer.update(screen.video));
    for (int row = 0; row < SCREEN_ROWS; ++row)
        for (int column = 0; column < SCREEN_COLUMNS; ++column)
            ASSERT_EQ(larger.cell(row, column).glyph, unicodeFromCp437(screen.video.character(row, column)));
}

// Rows 1 to 24 each of its own letter, row 0 and row 24 as given: "" leaves a row blank; the
// activity mark at (0, 78).
void fillForTwentyFourRows(Screen& screen, std::string_view top, std::string_view bottom, uint8_t mark)
{
    for (int row = 0; row < SCREEN_ROWS; ++row)
        for (int column = 0; column < SCREEN_COLUMNS; ++column)
            screen.put(row, column, static_cast<uint8_t>('a' + row), 0x17);
    for (int row : {0, 24})
        for (int column = 0; column < SCREEN_COLUMNS; ++column) screen.put(row, column, ' ', 0x17);
    for (size_t i = 0; i < top.size(); ++i) screen.put(0, 5 + static_cast<int>(i), top[i], 0x70);
    for (size_t i = 0; i < bottom.size(); ++i) screen.put(24, 18 + static_cast<int>(i), bottom[i], 0x17);
    screen.put(0, 78, mark, 0x17);
    screen.video.setCursorPosition(0, {25, 0});
}

// A row of a dialog's frame with nothing inside it: the two sides only.
void frameOnly(Screen& screen, int row)
{
    for (int column = 0; column < SCREEN_COLUMNS; ++column) screen.put(row, column, ' ', 0x17);
    screen.put(row, 1, 0xB3, 0x16);
    screen.put(row, 78, 0xB3, 0x16);
}

// The terminal's 24 lines show the 25 rows but the one left out, in order.
void expectShownWithout(const Screen& screen, int dropped, const std::string& name)
{
    for (int line = 0; line < 24; ++line) {
        int row = line < dropped ? line : line + 1;
        EXPECT_EQ(screen.renderer.rowOfLine(line), row) << name;
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            if (dropped == 0 && line == 0 && column == 78) continue;  // the mark's place
            ASSERT_EQ(screen.model.cell(line, column).glyph, unicodeFromCp437(screen.video.character(row, column)))
                << name << " line " << line << " column " << column;
        }
    }
}

// On 24 rows: row 0 is left out while it holds only the mark, row 24 while row 0 is in use and
// row 24 blank; with both in use, the row that shows the fewest characters, the lowest of equals.
TEST(Renderer, TwentyFourRowsLeaveOutTheRowThatHoldsLeast)
{
    struct Case {
        const char* name;
        const char* top;
        const char* bottom;
        std::vector<int> frameRows;
        std::vector<int> blankRows;
        int dropped;
    };
    const Case cases[] = {
        {"main screen", "", "Press Hi-Lited Key", {}, {}, 0},
        {"nothing at either end", "", "", {}, {}, 0},
        {"pull-down", "DOS   Maintenance", "", {}, {}, 24},
        {"dialog", "DOS   Maintenance", "Use Cursor Keys", {17, 20}, {}, 20},
        {"output above the prompt", "ls", "Press any Key to Return", {}, {3, 4, 5, 6, 23}, 23},
        {"a short row 0 among full ones", "ls", "Press any Key to Return", {}, {}, 0},
        {"a bar longer than the legend", "DOS   Maintenance   Screen", "Use Cursor Keys", {}, {}, 24},
    };
    for (const Case& c : cases) {
        Screen screen("xterm-256color", 24, 80);
        fillForTwentyFourRows(screen, c.top, c.bottom, ' ');
        for (int row : c.frameRows) frameOnly(screen, row);
        for (int row : c.blankRows)
            for (int column = 0; column < SCREEN_COLUMNS; ++column) screen.put(row, column, ' ', 0x07);
        screen.frame();
        expectShownWithout(screen, c.dropped, c.name);
    }
}

// A screen full of a program's output, as at the DOS prompt: its short lines are output too, so
// the top line goes, as on a terminal of 24 rows, never a line from the middle; the prompt row
// with the cursor stays even when it holds less than the top line.
TEST(Renderer, TwentyFourRowsOfOutputLoseTheTopLine)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, const char*>> lines;
        int cursorRow;
        int dropped;
    };
    const Case cases[] = {
        {"seq 1 30", {{0, "7"}, {2, "9"}, {24, "$ "}}, 24, 0},
        {"a short line at column 1", {{0, "total 48"}, {13, " x"}, {24, "$ "}}, 24, 0},
        {"the prompt holds less than the top", {{0, "drwxr-xr-x 2 bea bea"}, {24, "$"}}, 24, 0},
        {"a cursor parked off the screen", {{0, "drwxr-xr-x 2 bea bea"}, {24, "$"}}, 25, 24},
    };
    for (const Case& c : cases) {
        Screen screen("xterm-256color", 24, 80);
        fillForTwentyFourRows(screen, "", "", ' ');
        for (const auto& [row, text] : c.lines) {
            for (int column = 0; column < SCREEN_COLUMNS; ++column) screen.put(row, column, ' ', 0x07);
            for (size_t i = 0; text[i]; ++i) screen.put(row, static_cast<int>(i), static_cast<uint8_t>(text[i]), 0x07);
        }
        screen.video.setCursorPosition(0, {static_cast<uint8_t>(c.cursorRow), 2});
        screen.frame();
        expectShownWithout(screen, c.dropped, c.name);
    }
}

// A program given the terminal's 24 rows owns rows 0 to 23, whatever they hold: row 24 is left
// out, even when row 0 is blank but for the mark's column and row 24 holds what was there before.
TEST(Renderer, TwentyFourRowsOfAProgramGivenThemLeaveOutTheLastRow)
{
    struct Case {
        const char* name;
        const char* top;
        const char* bottom;
        int programRows;
        int dropped;
    };
    const Case cases[] = {
        {"a blank first line", "", "", 24, 24},
        {"a first line and an old last row", "GNU GENERAL PUBLIC LICENSE", "C:\\>", 24, 24},
        {"the same with no program of 24 rows", "", "", 25, 0},
    };
    for (const Case& c : cases) {
        Screen screen("xterm-256color", 24, 80);
        ConsoleScreen console(screen.video);
        console.setProgramRows(c.programRows);
        screen.renderer.programCells(&console);
        fillForTwentyFourRows(screen, c.top, c.bottom, ' ');
        screen.frame();
        expectShownWithout(screen, c.dropped, c.name);
    }
}

// Of rows that hold equally little, the one left out stays out: the screen never jumps between
// them. One that holds less takes its place.
TEST(Renderer, TheRowLeftOutChangesOnlyForOneThatHoldsLess)
{
    Screen screen("xterm-256color", 24, 80);
    fillForTwentyFourRows(screen, "DOS   Maintenance", "Use Cursor Keys", ' ');
    frameOnly(screen, 12);
    frameOnly(screen, 18);
    screen.frame();
    expectShownWithout(screen, 18, "two frame rows");
    screen.put(12, 78, ' ', 0x17);
    screen.frame();
    expectShownWithout(screen, 12, "row 12 holds less");
    screen.put(18, 78, ' ', 0x17);
    screen.frame();
    expectShownWithout(screen, 12, "row 18 as little again");
    EXPECT_EQ(screen.frame(), "");
}

// Row 0 left out, the mark turns at column 78 of the top line, over row 1's cell, one cell a
// turn; when the menu bar comes to row 0 the screen moves down and the mark's cell is row 1's.
TEST(Renderer, TheMarkOfARowLeftOutTurnsInTheTopLine)
{
    Screen screen("xterm-256color", 24, 80);
    fillForTwentyFourRows(screen, "", "Press Hi-Lited Key", '/');
    screen.frame();
    EXPECT_EQ(screen.model.cell(0, 78).glyph, U'/');
    EXPECT_EQ(screen.model.cell(0, 77).glyph, U'b');
    for (uint8_t phase : {uint8_t{0xC4}, uint8_t{'\\'}, uint8_t{'|'}}) {
        screen.put(0, 78, phase, 0x17);
        std::string bytes = screen.frame();
        EXPECT_TRUE(bytes.ends_with(cp437Utf8(phase))) << bytes;
        EXPECT_LE(bytes.size(), std::string_view("\x1b[1;79H").size() + cp437Utf8(phase).size()) << bytes;
        EXPECT_EQ(screen.model.cell(0, 78).glyph, unicodeFromCp437(phase));
        EXPECT_EQ(screen.renderer.rowOfLine(0), 1);
    }
    EXPECT_EQ(screen.frame(), "");

    fillForTwentyFourRows(screen, "DOS   Maintenance", "", ' ');
    screen.frame();
    EXPECT_EQ(screen.renderer.rowOfLine(0), 0);
    EXPECT_EQ(screen.model.cell(0, 5).glyph, U'D');
    EXPECT_EQ(screen.model.cell(1, 78).glyph, U'b');
    EXPECT_EQ(screen.frame(), "");
}

// The cursor on the row left out is not shown; elsewhere it stands on its cell's line.
TEST(Renderer, TwentyFourRowsMoveTheCursorWithTheRows)
{
    Screen screen("xterm-256color", 24, 80);
    fillForTwentyFourRows(screen, "", "Press Hi-Lited Key", '/');
    screen.video.setCursorPosition(0, {9, 51});
    screen.frame();
    EXPECT_TRUE(screen.model.cursorVisible());
    EXPECT_EQ(screen.model.cursorRow(), 8);
    EXPECT_EQ(screen.model.cursorColumn(), 51);
    screen.video.setCursorPosition(0, {0, 10});
    screen.frame();
    EXPECT_FALSE(screen.model.cursorVisible());
}

TEST(Renderer, ResizeRepaintsEverything)
{
    Screen screen;
    fillEveryGlyphAndAttribute(screen);
    screen.frame();
    screen.model.write("\x1b[2J");  // whatever the terminal did with its contents on the resize
    screen.renderer.resize(80, 25);
    screen.frame();
    expectColourCellsMatch(screen);
}

// A run of one cell goes once and is repeated where the terminal has REP and that is shorter;
// what follows the run, on its row or the next, still lands where it belongs.
TEST(Renderer, RunsOfOneCellAreRepeatedWhereTheTerminalCan)
{
    struct Run {
        const char* term;
        int column, length;
        uint8_t character;
        std::string expected;  // the frame's bytes for the run and the 'x' after it on row 11
    };
    const Run runs[] = {
        {"xterm-256color", 10, 20, '=', "\x1b[11;11H=\x1b[19b\x1b[12;11Hx"},
        {"xterm-256color", 10, 4, '=', "\x1b[11;11H====\x1b[12;11Hx"},  // REP is no shorter
        // Not after a glyph outside ASCII: tmux and others repeat only ASCII characters.
        {"xterm-256color", 10, 12, 0xCD, "\x1b[11;11H" + repeated("\xe2\x95\x90", 12) + "\x1b[12;11Hx"},
        {"xterm-256color", 60, 20, '-', "\x1b[11;61H-\x1b[19b\x1b[12;61Hx"},     // to the last column
        {"screen", 10, 20, '=', "\x1b[11;11H====================\x1b[12;11Hx"},  // no REP
    };
    for (const Run& run : runs) {
        Screen screen(run.term);
        for (int row = 0; row < SCREEN_ROWS; ++row)
            for (int column = 0; column < SCREEN_COLUMNS; ++column) screen.put(row, column, '.', 0x17);
        screen.video.setCursorPosition(0, {25, 0});
        screen.frame();
        for (int i = 0; i < run.length; ++i) screen.put(10, run.column + i, run.character, 0x17);
        screen.put(11, run.column, 'x', 0x17);
        EXPECT_EQ(screen.frame(), run.expected) << run.term << " " << run.length;
        expectColourCellsMatch(screen);
    }
}

// Along a row the cursor moves by the shortest sequence: back to a column near the start that
// is CHA where the terminal has it.
TEST(Renderer, MovesAlongARowByTheShortestSequence)
{
    Screen screen;
    for (int row = 0; row < SCREEN_ROWS; ++row)
        for (int column = 0; column < SCREEN_COLUMNS; ++column) screen.put(row, column, '.', 0x17);
    screen.video.setCursorPosition(0, {25, 0});
    screen.frame();
    screen.put(3, 4, 'b', 0x17);
    screen.put(3, 70, 'a', 0x17);
    screen.video.setCursorPosition(0, {3, 2});
    std::string bytes = screen.frame();
    EXPECT_TRUE(bytes.starts_with("\x1b[4;5Hb\x1b[71Ga")) << bytes;
    EXPECT_TRUE(bytes.ends_with("\x1b[3G")) << bytes;
    expectColourCellsMatch(screen);
}

// Many frames of scattered changes: the terminal always ends up showing video memory.
TEST(Renderer, RandomChangesAlwaysReadBack)
{
    for (const char* term : {"xterm-256color", "linux"}) {
        Screen screen(term);
        std::mt19937 random(42);
        std::uniform_int_distribution<int> cell(0, SCREEN_ROWS * SCREEN_COLUMNS - 1), byte(0, 255), count(1, 60);
        for (int frame = 0; frame < 300; ++frame) {
            int changes = count(random);
            int start = cell(random);
            for (int i = 0; i < changes; ++i) {
                int at = frame % 2 ? cell(random) : (start + i) % (SCREEN_ROWS * SCREEN_COLUMNS);
                uint8_t attribute = static_cast<uint8_t>(frame % 3 ? byte(random) : 0x17);
                screen.put(at / SCREEN_COLUMNS, at % SCREEN_COLUMNS, static_cast<uint8_t>(byte(random)), attribute);
            }
            screen.video.setCursorPosition(0, {static_cast<uint8_t>(frame % 27), static_cast<uint8_t>(frame % 80)});
            screen.frame();
            for (int row = 0; row < SCREEN_ROWS; ++row)
                for (int column = 0; column < SCREEN_COLUMNS; ++column) {
                    uint8_t attribute = screen.video.attribute(row, column);
                    ShownCell shown = screen.model.cell(row, column);
                    ASSERT_EQ(shown.glyph, unicodeFromCp437(screen.video.character(row, column)))
                        << term << " frame " << frame;
                    int fg = std::string(term) == "linux" ? attribute & 0x07 : attribute & 0x0F;
                    ASSERT_EQ(shown.fg, ANSI[fg]) << term << " frame " << frame << " at " << row << "," << column;
                    ASSERT_EQ(shown.bg, ANSI[attribute >> 4 & 0x07]) << term << " frame " << frame;
                }
            if (frame % 27 < 25) {
                ASSERT_EQ(screen.model.cursorRow(), frame % 27);
                ASSERT_EQ(screen.model.cursorColumn(), frame % 80);
            }
        }
    }
}

struct LineDrawingCase {
    const char* name;
    const char* term;
    bool alternateSet;         // the terminal's acsc is used
    std::string_view begins;   // sent before the first frame to make the set available
    std::string_view written;  // the bytes of the row's cells
    std::u32string shown;
};

// A frame row with double lines, a block and an accented letter, outside UTF-8: the lines go
// through the terminal's alternate set, switched on and off around them, or as ASCII.
TEST(Renderer, WithoutUtf8LinesGoThroughTheAlternateSetOrAscii)
{
    const uint8_t row[] = {0xDA, 0xC4, 0xC4, 0xBF, ' ', 'H', 'i', ' ', 0xC9, 0xCD, 0xBB, ' ', 0xDB, ' ', 0x82};
    const LineDrawingCase cases[] = {
        {"vt100", "vt100", true, "\x1b(B\x1b)0",
         "\x0elqqk\x0f Hi \x0elqk\x0f \x0e"
         "a\x0f e",
         U"┌──┐ Hi ┌─┐ ▒ e"},
        {"xterm", "xterm-256color", true, "", "\x1b(0lqqk\x1b(B Hi \x1b(0lqk\x1b(B \x1b(0a\x1b(B e",
         U"┌──┐ Hi ┌─┐ ▒ e"},
        {"neither", "vt100", false, "", "+--+ Hi +-+ # e", U"+--+ Hi +-+ # e"},
    };
    for (const LineDrawingCase& c : cases) {
        TerminalCaps terminal = caps(c.term);
        terminal.utf8 = false;
        if (!c.alternateSet) terminal.alternateCharsetPairs.clear();
        Screen screen(terminal, 25, 80, true);
        EXPECT_NE(screen.renderer.begin().find(c.begins), std::string::npos) << c.name;
        for (size_t column = 0; column < std::size(row); ++column)
            screen.put(0, static_cast<int>(column), row[column], 0x17);
        std::string bytes = screen.frame();
        EXPECT_NE(bytes.find(c.written), std::string::npos) << c.name << ": " << testing::PrintToString(bytes);
        for (char byte : bytes) ASSERT_LT(static_cast<uint8_t>(byte), 0x80) << c.name;
        for (size_t column = 0; column < c.shown.size(); ++column)
            EXPECT_EQ(screen.model.cell(0, static_cast<int>(column)).glyph, c.shown[column]) << c.name << " " << column;
        std::string end = screen.renderer.end();
        if (c.alternateSet) {
            EXPECT_NE(end.find(terminal.leaveAlternateCharset), std::string::npos) << c.name;
        }
    }
}

TEST(Cp437, EveryGlyphIsItsOwnAndComesBack)
{
    std::set<char32_t> seen;
    for (int c = 1; c < 256; ++c) {
        char32_t glyph = unicodeFromCp437(static_cast<uint8_t>(c));
        if (c != 0x20) {
            EXPECT_TRUE(seen.insert(glyph).second) << c;
        }
        std::string bytes;
        appendUtf8(bytes, glyph);
        EXPECT_EQ(cp437Utf8(static_cast<uint8_t>(c)), bytes);
        if (c >= 0x80) {
            EXPECT_EQ(cp437FromUnicode(glyph), c);
        }
    }
    EXPECT_EQ(cp437Utf8(0), " ");
    EXPECT_EQ(cp437Utf8(0xDB), "\xe2\x96\x88");
    EXPECT_EQ(cp437FromUnicode(U'€'), std::nullopt);
}

}  // namespace
}  // namespace vexta
