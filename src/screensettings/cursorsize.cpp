/*
 * Runs the dialog that picks the shape of the hardware cursor. The dialog is drawn once with the
 * real cursor placed inside a sample window; then each key is looked up in CURSOR_SHAPES and a
 * match is applied through the BIOS at once. There is no confirming step: leaving with Esc or F2
 * keeps the shape chosen last. On the way out the cursor is parked and the main screen drawn
 * again.
 */
#include "screensettings/cursorsize.h"

#include <algorithm>

#include "platform/pc.h"
#include "screen/cells.h"
#include "screen/dialogkeys.h"
#include "screen/furniture.h"
#include "screen/glyphs.h"
#include "screen/keyinput.h"
#include "screen/placed.h"
#include "screen/state.h"
#include "screensettings/dosscreencolours.h"
#include "services/mainscreen.h"
#include "shell.h"

namespace vexta {

namespace {

constexpr PlacedText CURSOR_TITLE{1, 30, " Change Cursor Size "};
constexpr PlacedText CURSOR_BOX_TITLE{5, 48, " Cursor "};
constexpr int LABEL_COLUMN = 50;
constexpr int MARK_COLUMN = 48;

// The sample window, light grey on black, with the cursor at its centre.
constexpr TextAttr SAMPLE_ATTR = 0x07;
// Rows 7 to 11 keep the window clear of the choices, which stand on rows 13 to 17.
constexpr int SAMPLE_TOP = 7;
constexpr int SAMPLE_BOTTOM = 11;
constexpr int SAMPLE_LEFT = 48;
constexpr int SAMPLE_RIGHT = 54;
constexpr CursorPosition SAMPLE_CURSOR{9, 51};

void drawSampleWindow(Shell& shell)
{
    auto line = [&](int row, uint8_t first, uint8_t last) {
        putCell(shell, row, SAMPLE_LEFT, first, SAMPLE_ATTR);
        for (int column = SAMPLE_LEFT + 1; column < SAMPLE_RIGHT; ++column)
            putCell(shell, row, column, glyph::HORIZONTAL, SAMPLE_ATTR);
        putCell(shell, row, SAMPLE_RIGHT, last, SAMPLE_ATTR);
    };
    line(SAMPLE_TOP, glyph::TOP_LEFT, glyph::TOP_RIGHT);
    for (int row = SAMPLE_TOP + 1; row < SAMPLE_BOTTOM; ++row) {
        putCell(shell, row, SAMPLE_RIGHT, glyph::VERTICAL, SAMPLE_ATTR);
        putCell(shell, row, SAMPLE_LEFT, glyph::VERTICAL, SAMPLE_ATTR);
    }
    line(SAMPLE_BOTTOM, glyph::BOTTOM_LEFT, glyph::BOTTOM_RIGHT);
    // The inside is what the borders leave: 3 rows (8 to 10) by 5 columns (49 to 53).
    fillBox(shell, SAMPLE_TOP + 1, SAMPLE_LEFT + 1, SAMPLE_BOTTOM - SAMPLE_TOP - 1, SAMPLE_RIGHT - SAMPLE_LEFT - 1,
            SAMPLE_ATTR, ' ');
}

void drawCursorDialog(Shell& shell)
{
    openDialog(shell, CURSOR_TITLE);
    drawChoiceBox(shell);
    writePlaced(shell, CURSOR_BOX_TITLE);
    for (const CursorChoice& choice : CURSOR_SHAPES) {
        writeTextAt(shell, choice.row, LABEL_COLUMN, choice.label);
        // Marks the first letter of the label, which is also the key that selects it.
        highlightCellAt(shell, choice.row, LABEL_COLUMN);
    }
    drawSampleWindow(shell);
    // Cell output goes straight to video memory and does not move the hardware cursor, so it stays
    // in the sample while choices are marked.
    shell.pc.video.setCursorPosition(shell.video.VideoPage, SAMPLE_CURSOR);
    showSelectionLegend(shell);
}

// Gives null for a key that is no choice. The pointer leads into the constant table and stays
// valid.
const CursorChoice* choiceOfKey(uint8_t scanCode)
{
    auto it = std::find_if(CURSOR_SHAPES.begin(), CURSOR_SHAPES.end(),
                           [&](const CursorChoice& c) { return c.scan == scanCode; });
    return it == CURSOR_SHAPES.end() ? nullptr : &*it;
}

// Default follows the video mode as the BIOS reports it now.
CursorShape shapeOf(Shell& shell, const CursorChoice& choice)
{
    // Restore has empty shapes in the table, so it must be answered before the video mode is
    // looked at.
    if (choice.shapeOfLastAnsiTest) return shell.startup.StartCursorShape;
    return shell.pc.video.modeInfo().mode == MODE_MONOCHROME ? choice.monochromeShape : choice.colourShape;
}

}  // namespace

void setCursorChoice(Shell& shell, const CursorChoice& choice)
{
    // The previous choice is not remembered, so the mark is wiped from all the choice rows before
    // the new one is set.
    for (const CursorChoice& other : CURSOR_SHAPES) putCharacterAt(shell, other.row, MARK_COLUMN, ' ');
    showCheckMarkAt(shell, choice.row, MARK_COLUMN);
    shell.pc.video.setCursorShape(shapeOf(shell, choice));
}

void showCursorSize(Shell& shell)
{
    drawCursorDialog(shell);
    for (;;) {
        BiosKey key = waitKey(shell, refreshClockAndDates);
        // Tested before the choices, so a closing key never changes the shape.
        if (endsDialog(shell, key.scan)) break;
        if (const CursorChoice* choice = choiceOfKey(key.scan)) setCursorChoice(shell, *choice);
    }
    // Without this the cursor would still stand at the sample's position on the main screen.
    hideCursor(shell);
    redrawMainScreen(shell);
    shell.flags.DateShownDay = DATE_REDRAW;
    clearPromptRow(shell);
}

}  // namespace vexta
