/*
 * Draws the fixed parts of the screens: the main frame, key legends, prompts, marks and letter
 * columns. Legends are tables of placed pieces that showLegend walks, sending each one out byte by
 * byte through putByte or as text in CurrentAttr. A cell is two bytes, character then attribute,
 * so the painters write at an offset or one past it to change one and leave the other. They share
 * CellCursor and CurrentAttr with the rest of the shell, and the keeper objects restore these
 * after a routine has borrowed them.
 */
#include "screen/furniture.h"

#include <algorithm>
#include <string_view>

#include "screen/glyphs.h"
#include "shell.h"

namespace vexta {

namespace {

constexpr int FRAME_LEFT = 1;
constexpr int FRAME_RIGHT = 78;
constexpr int FRAME_TOP = 1;
constexpr int FRAME_BOTTOM = 22;

// Pieces join without gaps: the space takes column 5, Esc takes 6 to 8, and the words start at 9.
// Changing the length of one text means moving the columns after it.
constexpr LegendPiece CANCEL_LEGEND[] = {
    {22, 5, Piece::Characters, " "},
    {22, 6, Piece::KeyName, "Esc"},
    {22, 9, Piece::Words, " - Cancel Action "},
};
constexpr LegendPiece CONFIRM_LEGEND[] = {
    {22, 52, Piece::Characters, " "},
    {22, 53, Piece::KeyName, "\x11\xC4\xC4\xD9"},
    {22, 57, Piece::Words, " - Confirm Action "},
};
constexpr LegendPiece COMMAND_ENTRY_LEGEND[] = {{22, 22, Piece::Words, " Enter COMMAND as if at DOS Prompt "}};
constexpr LegendPiece DESCRIPTION_ENTRY_LEGEND[] = {{22, 23, Piece::Words, " Enter Your Command Description "}};
constexpr LegendPiece SELECTION_LEGEND[] = {{24, 18, Piece::Words, "    Press Hi-Lited Key to make Selection   "}};
constexpr LegendPiece PASSWORD_PROMPT[] = {{24, 17, Piece::Words, "          Please Enter Your PassWord       "}};
constexpr LegendPiece HEADER_DESIGN_LEGEND[] = {{24, 20, Piece::Words, "     Use KeyBoard to Design Header      "}};
// The command editor moves only up and down; the description editor has two columns.
constexpr LegendPiece CURSOR_KEYS_UP_DOWN[] = {
    {24, 20, Piece::KeyName, "\x18\x19"},
    {24, 22, Piece::Words, " Use Cursor Keys to Make Selection "},
    {24, 57, Piece::KeyName, "\x18\x19"},
};
constexpr LegendPiece CURSOR_KEYS_ALL[] = {
    {24, 18, Piece::KeyName, "\x1B\x18\x19\x1A"},
    {24, 22, Piece::Words, " Use Cursor Keys to Make Selection "},
    {24, 57, Piece::KeyName, "\x1B\x18\x19\x1A"},
};
constexpr LegendPiece BACKSPACE_LEGEND[] = {
    {24, 18, Piece::KeyName, "\x11\xC4\xC4"},
    {24, 21, Piece::Words, " Use BackSpace Key to Correct Input "},
    {24, 57, Piece::KeyName, "\x11\xC4\xC4"},
};
constexpr LegendPiece MENU_KEY_HINT[] = {
    {16, 41, Piece::KeyName, "F10"},
    {16, 45, Piece::Words, "- Menu"},
};

constexpr std::string_view TITLE_TAG = " vEXTA v2.07 ";
constexpr std::string_view WAIT_TEXT = "Wait";
constexpr std::string_view DIRECTORY_LABEL = "Directory ";
constexpr int DIRECTORY_SHOWN = 49;

// Writes one byte of video memory, a character or an attribute depending on the offset. CellCursor
// stays where this puts it, so callers that must not move it hold a CursorKeeper.
void putByte(Shell& shell, VideoOffset offset, uint8_t value)
{
    shell.video.CellCursor.offset = offset;
    shell.video.CellCursor.value = value;
    putChar(shell);
}

void putAttrAtCursor(Shell& shell, TextAttr attr)
{
    CursorKeeper keep(shell);
    putByte(shell, static_cast<VideoOffset>(shell.video.CellCursor.offset + 1), attr);
}

void putCellAtCursor(Shell& shell, uint8_t character, TextAttr attr)
{
    CursorKeeper keep(shell);
    // The offset is saved before the first putByte, and both writes are counted from it.
    VideoOffset at = shell.video.CellCursor.offset;
    putByte(shell, at, character);
    putByte(shell, static_cast<VideoOffset>(at + 1), attr);
}

// Moves CellCursor without restoring it; showLegend's keeper covers that.
void putKeyName(Shell& shell, int row, int column, std::string_view name)
{
    for (size_t i = 0; i < name.size(); ++i) {
        putByte(shell, cellOffset(row, column + static_cast<int>(i)), static_cast<uint8_t>(name[i]));
        // Works on the cell just written, because putByte left CellCursor on its character byte.
        highlightCell(shell);
    }
}

void paintRun(Shell& shell, int count, bool attribute, uint8_t value)
{
    CursorKeeper keep(shell);
    VideoOffset start = shell.video.CellCursor.offset;
    // Steps two bytes per cell: three cells from offset 100 write 100, 102 and 104 for characters,
    // or 101, 103 and 105 for attributes.
    for (int i = 0; i < count; ++i)
        putByte(shell, static_cast<VideoOffset>(start + 2 * i + (attribute ? 1 : 0)), value);
}

FixedText zeros(int count)
{
    // Static, so the returned text stays valid after the call; count must not exceed these 80
    // bytes.
    static constexpr char ZEROS[80] = {};
    return FixedText(ZEROS, static_cast<size_t>(count));
}

void drawLetters(Shell& shell, char first, int column)
{
    CursorKeeper keep(shell);
    // Eleven letters go on rows 5 to 15: A to K, or L to V. Each is highlighted, and the dash two
    // columns on keeps its cell's colour.
    for (int i = 0; i < 11; ++i) {
        uint8_t letter = static_cast<uint8_t>(first + i);
        putByte(shell, cellOffset(5 + i, column), letter);
        highlightCell(shell);
        putByte(shell, cellOffset(5 + i, column + 2), '-');
    }
}

}  // namespace

void writeInAttr(Shell& shell, int row, int column, FixedText text, TextAttr attr)
{
    // writeTextAt draws in CurrentAttr, so the attribute is swapped in for this one text and
    // restored on return.
    AttrKeeper keepAttr(shell);
    shell.video.CurrentAttr = attr;
    writeTextAt(shell, row, column, text);
}

void showLegend(Shell& shell, std::span<const LegendPiece> legend)
{
    CursorKeeper keep(shell);
    for (const LegendPiece& piece : legend) {
        switch (piece.kind) {
        case Piece::Characters:
            for (size_t i = 0; i < piece.text.size(); ++i)
                putByte(shell, cellOffset(piece.row, piece.column + static_cast<int>(i)),
                        static_cast<uint8_t>(piece.text[i]));
            break;
        case Piece::KeyName: putKeyName(shell, piece.row, piece.column, piece.text); break;
        case Piece::Words: writeTextAt(shell, piece.row, piece.column, piece.text); break;
        }
    }
}

void drawTopFrameLine(Shell& shell)
{
    // Leaves the corners to drawFrameSides: 78 - 1 - 1 = 76 cells, columns 2 to 77.
    fillBox(shell, FRAME_TOP, FRAME_LEFT + 1, 1, FRAME_RIGHT - FRAME_LEFT - 1, FRAME_ATTR, glyph::DOUBLE_HORIZONTAL);
}

void drawFrameSides(Shell& shell)
{
    fillBox(shell, FRAME_TOP, FRAME_LEFT, 1, 1, FRAME_ATTR, glyph::DOUBLE_ACROSS_TOP_LEFT);
    // The upright runs between the corners: 22 - 1 - 1 = 20 rows, from 2 to 21.
    fillBox(shell, FRAME_TOP + 1, FRAME_LEFT, FRAME_BOTTOM - FRAME_TOP - 1, 1, FRAME_ATTR, glyph::VERTICAL);
    fillBox(shell, FRAME_BOTTOM, FRAME_LEFT, 1, 1, FRAME_ATTR, glyph::BOTTOM_LEFT);
    fillBox(shell, FRAME_TOP, FRAME_RIGHT, 1, 1, FRAME_ATTR, glyph::DOUBLE_ACROSS_TOP_RIGHT);
    fillBox(shell, FRAME_TOP + 1, FRAME_RIGHT, FRAME_BOTTOM - FRAME_TOP - 1, 1, FRAME_ATTR, glyph::VERTICAL);
    fillBox(shell, FRAME_BOTTOM, FRAME_RIGHT, 1, 1, FRAME_ATTR, glyph::BOTTOM_RIGHT);
}

// Shares row 22 with the key legends, so drawing it wipes those that stand there; they have to be
// shown after it.
void drawBottomFrameLine(Shell& shell)
{
    fillBox(shell, FRAME_BOTTOM, FRAME_LEFT + 1, 1, FRAME_RIGHT - FRAME_LEFT - 1, FRAME_ATTR, glyph::HORIZONTAL);
}

// The tag lies on the top frame line in row 1, so it has to follow drawTopFrameLine, which would
// overwrite it.
void drawTitleTag(Shell& shell) { writeInAttr(shell, 1, 33, TITLE_TAG, TAG_ATTR); }

void showCancelLegend(Shell& shell) { showLegend(shell, CANCEL_LEGEND); }
void showConfirmLegend(Shell& shell) { showLegend(shell, CONFIRM_LEGEND); }
void showCommandEntryLegend(Shell& shell) { showLegend(shell, COMMAND_ENTRY_LEGEND); }
void showDescriptionEntryLegend(Shell& shell) { showLegend(shell, DESCRIPTION_ENTRY_LEGEND); }
void showSelectionLegend(Shell& shell) { showLegend(shell, SELECTION_LEGEND); }
void showPasswordPrompt(Shell& shell) { showLegend(shell, PASSWORD_PROMPT); }
void showHeaderDesignLegend(Shell& shell) { showLegend(shell, HEADER_DESIGN_LEGEND); }
void showBackspaceLegend(Shell& shell) { showLegend(shell, BACKSPACE_LEGEND); }
void showMenuKeyHint(Shell& shell) { showLegend(shell, MENU_KEY_HINT); }

void showCursorKeysLegend(Shell& shell)
{
    // The field width tells which editor is open: 50 is the command editor, whose list has no
    // second column to move to.
    if (shell.screen.EditFieldWidth == 50)
        showLegend(shell, CURSOR_KEYS_UP_DOWN);
    else
        showLegend(shell, CURSOR_KEYS_ALL);
}

void clearPromptRow(Shell& shell)
{
    // TextScratch serves as the blank row, so whatever text a caller kept in it is lost here.
    clearBuffer(shell.screen.TextScratch);
    writeTextAt(shell, 24, 0, FixedText(reinterpret_cast<const char*>(shell.screen.TextScratch.data()), 80));
}

void clearMenuRow(Shell& shell) { writeTextAt(shell, 0, 0, zeros(80)); }

void showWait(Shell& shell)
{
    // Adds the blink bit to the current colours, for example 0x17 becomes 0x97.
    writeInAttr(shell, 2, 4, WAIT_TEXT, static_cast<TextAttr>(shell.video.CurrentAttr | BLINK));
}

// Covers the four cells of WAIT_TEXT, columns 4 to 7; position and width must follow showWait.
void clearWait(Shell& shell) { fillBox(shell, 2, 4, 1, 4, shell.video.CurrentAttr, ' '); }

void showCheckMark(Shell& shell) { putCellAtCursor(shell, CHECK_MARK, CHECK_MARK_ATTR); }

void showBlinkBlock(Shell& shell)
{
    putCellAtCursor(shell, BLINK_BLOCK, static_cast<TextAttr>(shell.video.CurrentAttr | BLINK));
}

void setBlinkAttr(Shell& shell)
{
    putAttrAtCursor(shell, TEXT_CURSOR_ATTR);
    // CellCursor is still on the marked cell, since putAttrAtCursor restored it.
    placeCursorOn(shell, shell.video.CellCursor.offset);
}

// The bright bit is added to CurrentAttr, not to the cell's own attribute, so the cell takes on
// the current background too: 0x17 gives 0x1F.
void highlightCell(Shell& shell) { putAttrAtCursor(shell, static_cast<TextAttr>(shell.video.CurrentAttr | BRIGHT)); }

void setClockAttr(Shell& shell) { putAttrAtCursor(shell, CLOCK_ATTR); }

void clearCells(Shell& shell, int count) { paintRun(shell, count, false, 0); }
void paintFieldBar(Shell& shell, int count) { paintRun(shell, count, true, FIELD_BAR_ATTR); }
// Puts back the fixed FIELD_ATTR, not the colours the cells had before paintFieldBar.
void unpaintFieldBar(Shell& shell, int count) { paintRun(shell, count, true, FIELD_ATTR); }
void paintAttrs(Shell& shell, int count, TextAttr attr) { paintRun(shell, count, true, attr); }

void drawLetterColumn(Shell& shell) { drawLetters(shell, 'A', 6); }

// The command editor shows L to V as a second page where A to K stand.
void drawLetterColumn2(Shell& shell) { drawLetters(shell, 'L', shell.screen.EditFieldWidth == 50 ? 6 : 43); }

void showDirectoryLine(Shell& shell)
{
    writeTextAt(shell, 20, 9, DIRECTORY_LABEL);
    // Hands over 49 bytes whatever the length of the path, so CurrentDirText must hold at least
    // that many.
    writeInAttr(shell, 20, 20,
                FixedText(reinterpret_cast<const char*>(shell.screen.CurrentDirText.data()), DIRECTORY_SHOWN),
                CHECK_MARK_ATTR);
    shell.flags.DateShownDay = DATE_REDRAW;
}

void clearBuffer(std::span<uint8_t> buffer) { std::fill(buffer.begin(), buffer.end(), uint8_t{0}); }

// This is no separate storage: writing through the span overwrites the start of FullScreenBuffer,
// so the two uses must not overlap in time.
std::span<uint8_t, 1001> fileBuffer(Shell& shell) { return std::span(shell.video.FullScreenBuffer).first<1001>(); }

}  // namespace vexta
