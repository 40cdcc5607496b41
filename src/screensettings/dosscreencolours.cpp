/*
 * Runs the dialog that composes the DOS screen colours, and the notice shown in its place when it
 * cannot be used. The attribute being composed lives in colourChoice, loaded from DosScreenAttr on
 * opening; the keys edit either its background or its foreground half. Each change passes through
 * selectHalf, which brings the marks, the stored ANSI sequence and the example text into line with
 * it. Only Enter sends the sequences to DOS and updates DosScreenAttr; Esc and F2 drop the choice.
 * The box drawing also serves the cursor dialog.
 */
#include "screensettings/dosscreencolours.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "screen/cells.h"
#include "screen/dialogkeys.h"
#include "screen/furniture.h"
#include "screen/glyphs.h"
#include "screen/keyinput.h"
#include "screen/placed.h"
#include "screen/state.h"
#include "services/doscolours.h"
#include "services/julian.h"
#include "services/mainscreen.h"
#include "shell.h"

namespace vexta {

namespace {


constexpr int CHOICE_BOX_TOP = 5;
constexpr int CHOICE_BOX_BOTTOM = 19;
constexpr int CHOICE_BOX_LEFT = 39;
constexpr int CHOICE_BOX_RIGHT = 64;

constexpr PlacedText COLOURS_TITLE{1, 30, " DOS Screen Colors "};
constexpr PlacedText COLOUR_BOX_TITLE{5, 48, " Colors "};
// Seven attributes for the eight characters of the title: the leading space and the six letters,
// bright colours on blue.
constexpr std::array<TextAttr, 7> COLOUR_BOX_TITLE_ATTRS = {0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F};
constexpr PlacedText BACKGROUND_LINE{7, 46, "B - Background"};
constexpr PlacedText FOREGROUND_LINE{8, 46, "F - Foreground"};
constexpr int COLOUR_TEXT_COLUMN = 46;
// Rows 7 and 8 hold the two modes, row 9 is empty and rows 10 to 17 hold the colours.
constexpr int FIRST_CHOICE_ROW = 7;
constexpr int LAST_CHOICE_ROW = 17;
constexpr int MARK_COLUMN = 44;
constexpr PlacedText EXAMPLE_LINE_1{10, 5, " example of how text will look "};
constexpr PlacedText EXAMPLE_LINE_2{11, 5, " using selected color choice \xAF "};
// Where the confirmation reads the example's attribute back.
constexpr CursorPosition EXAMPLE_CELL{10, 6};

constexpr PlacedText NO_ANSI_DRIVER{10, 28, "ANSI.SYS not installed"};
constexpr PlacedText NO_COLOUR_MONITOR{11, 26, "Color Monitor not installed"};

// Three bits for each half. Bit 3 (bright) and bit 7 (blink) belong to neither, so they pass
// through the dialog unchanged.
constexpr uint8_t FOREGROUND_BITS = 0x07;
constexpr uint8_t BACKGROUND_BITS = 0x70;

// One half of colourChoice: its mode mark's row, its bits and which sequence it keeps.
struct ColourHalf {
    ColourMode mode;
    int markRow;
    uint8_t bits;
    int shift;
    // Member pointers: the first picks the sequence to read from a colour, the second the state
    // field that receives it.
    std::string_view AnsiColour::*sequence;
    std::string_view DosColourState::*shownSequence;
};

// clang-format off
constexpr ColourHalf BACKGROUND_HALF{ColourMode::Background, 7, BACKGROUND_BITS, 4, &AnsiColour::background,
                                     &DosColourState::backgroundSequence};
// clang-format on
// clang-format off
constexpr ColourHalf FOREGROUND_HALF{ColourMode::Foreground, 8, FOREGROUND_BITS, 0, &AnsiColour::foreground,
                                     &DosColourState::foregroundSequence};
// clang-format on

const AnsiColour& colourOfValue(uint8_t value)
{
    // The result is used without a check for the end, so value must be 0 to 7; the table holds
    // each of these, and a masked and shifted half cannot exceed 7.
    return *std::find_if(ANSI_COLOURS.begin(), ANSI_COLOURS.end(),
                         [&](const AnsiColour& c) { return c.value == value; });
}

// Gives null for a key that stands for no colour.
const AnsiColour* colourOfKey(uint8_t scanCode)
{
    auto it =
        std::find_if(ANSI_COLOURS.begin(), ANSI_COLOURS.end(), [&](const AnsiColour& c) { return c.scan == scanCode; });
    return it == ANSI_COLOURS.end() ? nullptr : &*it;
}

void showExample(Shell& shell)
{
    AttrKeeper keepAttr(shell);
    // colourChoice is itself a complete screen attribute, so the example shows the exact result.
    shell.video.CurrentAttr = shell.dosColours.colourChoice;
    writePlaced(shell, EXAMPLE_LINE_1);
    writePlaced(shell, EXAMPLE_LINE_2);
}

void selectHalf(Shell& shell, const ColourHalf& half)
{
    DosColourState& state = shell.dosColours;
    state.colourMode = half.mode;
    // The marks of the mode and of the colour share this column, so all are wiped before the two
    // current ones are set.
    for (int row = FIRST_CHOICE_ROW; row <= LAST_CHOICE_ROW; ++row) putCharacterAt(shell, row, MARK_COLUMN, ' ');
    showCheckMarkAt(shell, half.markRow, MARK_COLUMN);
    // With colourChoice 17h the background half gives 1, Blue on row 13, and the foreground half
    // gives 7, White on row 16.
    const AnsiColour& colour = colourOfValue(static_cast<uint8_t>((state.colourChoice & half.bits) >> half.shift));
    showCheckMarkAt(shell, colour.row, MARK_COLUMN);
    // Only the selected half's sequence is updated; the other keeps what it held when its half was
    // last selected.
    state.*half.shownSequence = colour.*half.sequence;
    showExample(shell);
}

const ColourHalf& currentHalf(const Shell& shell)
{
    return shell.dosColours.colourMode == ColourMode::Background ? BACKGROUND_HALF : FOREGROUND_HALF;
}

void chooseColour(Shell& shell, const AnsiColour& colour)
{
    const ColourHalf& half = currentHalf(shell);
    uint8_t& choice = shell.dosColours.colourChoice;
    // Clears the half's bits and puts the colour in: Red (4) as background turns 17h into 47h.
    choice = static_cast<uint8_t>((choice & ~half.bits) | (colour.value << half.shift));
    selectHalf(shell, half);
}

// The driver gets both halves; what stands in the example is what DOS now writes in.
void confirmColours(Shell& shell)
{
    // The dialog opens on the background half, so the foreground sequence may not match
    // colourChoice yet if F was never pressed. The background one is current, set on opening and
    // after each background change.
    selectHalf(shell, FOREGROUND_HALF);
    writeConsoleString(shell, shell.dosColours.foregroundSequence);
    writeConsoleString(shell, shell.dosColours.backgroundSequence);
    VideoAdapter& video = shell.pc.video;
    // The BIOS reads the cell under the cursor, so the cursor must be put on the example first.
    video.setCursorPosition(0, EXAMPLE_CELL);
    // The attribute is in the high byte: 1765h, an "e" in 17h, gives 17h.
    shell.startup.DosScreenAttr = static_cast<uint8_t>(video.readCharacterAndAttribute(0) >> 8);
    hideCursor(shell);
}

void drawColoursDialog(Shell& shell)
{
    openDialog(shell, COLOURS_TITLE);
    drawBottomFrameLine(shell);
    showCancelLegend(shell);
    showConfirmLegend(shell);
    // The box comes before its title, because the title stands on the box's top line and would be
    // overwritten.
    drawChoiceBox(shell);
    drawColourTitle(shell);
    writePlaced(shell, BACKGROUND_LINE);
    writePlaced(shell, FOREGROUND_LINE);
    for (const AnsiColour& colour : ANSI_COLOURS) writeTextAt(shell, colour.row, COLOUR_TEXT_COLUMN, colour.text);
    // Highlights the first letter of each line, the key that selects it.
    for (int row = FIRST_CHOICE_ROW; row <= LAST_CHOICE_ROW; ++row) highlightCellAt(shell, row, COLOUR_TEXT_COLUMN);
}

void runColoursKeys(Shell& shell)
{
    for (;;) {
        BiosKey key = waitKey(shell, showJulianDate);
        // The closing keys return before anything is sent, so DOS keeps its colours.
        if (endsDialog(shell, key.scan)) return;
        if (key.scan == scan::ENTER) return confirmColours(shell);
        if (key.scan == scan::B) selectHalf(shell, BACKGROUND_HALF);
        if (key.scan == scan::F) selectHalf(shell, FOREGROUND_HALF);
        // A colour key acts on the half selected last: F and then R makes the foreground red.
        if (const AnsiColour* colour = colourOfKey(key.scan)) chooseColour(shell, *colour);
    }
}

void runNoticeKeys(Shell& shell)
{
    while (!endsDialog(shell, waitKey(shell, showJulianDate).scan)) {}
}

void horizontalLine(Shell& shell, int row)
{
    // The ends are left out here and in verticalLine, since drawChoiceBox sets the corners itself.
    for (int column = CHOICE_BOX_LEFT + 1; column < CHOICE_BOX_RIGHT; ++column)
        putCharacterAt(shell, row, column, glyph::HORIZONTAL);
}

void verticalLine(Shell& shell, int column)
{
    for (int row = CHOICE_BOX_TOP + 1; row < CHOICE_BOX_BOTTOM; ++row)
        putCharacterAt(shell, row, column, glyph::VERTICAL);
}

}  // namespace

void drawChoiceBox(Shell& shell)
{
    // Only characters are written, so the box takes the attributes already in its cells; the work
    // area has to be cleared before.
    putCharacterAt(shell, CHOICE_BOX_TOP, CHOICE_BOX_LEFT, glyph::TOP_LEFT);
    horizontalLine(shell, CHOICE_BOX_TOP);
    putCharacterAt(shell, CHOICE_BOX_TOP, CHOICE_BOX_RIGHT, glyph::TOP_RIGHT);
    verticalLine(shell, CHOICE_BOX_RIGHT);
    putCharacterAt(shell, CHOICE_BOX_BOTTOM, CHOICE_BOX_RIGHT, glyph::BOTTOM_RIGHT);
    verticalLine(shell, CHOICE_BOX_LEFT);
    putCharacterAt(shell, CHOICE_BOX_BOTTOM, CHOICE_BOX_LEFT, glyph::BOTTOM_LEFT);
    horizontalLine(shell, CHOICE_BOX_BOTTOM);
}

void drawColourTitle(Shell& shell)
{
    // detectVideo sets 07h on the monochrome adapter; in that attribute the coloured title is left
    // out and the box's top line stays whole.
    if (shell.video.CurrentAttr == DIALOG_TITLE_ATTR) return;
    for (size_t i = 0; i < COLOUR_BOX_TITLE.text.size(); ++i) {
        int column = COLOUR_BOX_TITLE.column + static_cast<int>(i);
        auto character = static_cast<uint8_t>(COLOUR_BOX_TITLE.text[i]);
        if (i < COLOUR_BOX_TITLE_ATTRS.size())
            putCell(shell, COLOUR_BOX_TITLE.row, column, character, COLOUR_BOX_TITLE_ATTRS[i]);
        else
            putCharacterAt(shell, COLOUR_BOX_TITLE.row, column, character);  // the last keeps its attribute
    }
}

void showDosColours(Shell& shell)
{
    drawColoursDialog(shell);
    // Must come before selectHalf, which derives the marks, the sequence and the example from
    // colourChoice.
    shell.dosColours.colourChoice = shell.startup.DosScreenAttr;
    selectHalf(shell, BACKGROUND_HALF);
    showSelectionLegend(shell);
    runColoursKeys(shell);
    redrawMainScreen(shell);
    drawBottomFrameLine(shell);
    clearPromptRow(shell);
    shell.flags.DateShownDay = DATE_REDRAW;
}

void showNotInstalled(Shell& shell)
{
    drawTopFrameLine(shell);
    clearWorkArea(shell);
    drawBottomFrameLine(shell);
    // The two notices are independent and have their own rows, so both can show together.
    if (shell.startup.AnsiPresent != 1) writePlaced(shell, NO_ANSI_DRIVER);
    if (shell.flags.InScreenMenu == 1 && shell.video.VideoMode == MODE_MONOCHROME)
        writePlaced(shell, NO_COLOUR_MONITOR);
    runNoticeKeys(shell);
    redrawMainScreen(shell);
    shell.flags.DateShownDay = DATE_REDRAW;
}

}  // namespace vexta
