/*
 * Draws the texts of the keyboard dialogs and runs their one-line input fields. A field stores no
 * text, only a counter, and each accepted key or backspace changes the cells, then the counter,
 * then draws the cursor at its new place.
 */
#include "keyboard/fields.h"

#include <string>

#include "screen/furniture.h"
#include "screen/video.h"
#include "shell.h"

namespace vexta {

namespace {
constexpr uint8_t FIRST_CHARACTER = 0x20;
constexpr uint8_t UNDERLINE = 0xC4;
constexpr uint8_t BLANK = ' ';
}  // namespace

void writePlaced(Shell& shell, const PlacedText& placed) { writeTextAt(shell, placed.row, placed.column, placed.text); }

void writePlacedInAttr(Shell& shell, const PlacedText& placed, TextAttr attr)
{
    writeInAttr(shell, placed.row, placed.column, placed.text, attr);
}

TypedField::TypedField(Shell& shell, const FieldShape& shape) : shell_(shell), shape_(shape) {}

void TypedField::drawBlank(Shell& shell, const FieldShape& shape, bool withUnderline)
{
    const auto cells = static_cast<size_t>(shape.cells);
    fillBox(shell, shape.row, shape.firstColumn, 1, shape.cells, FIELD_ATTR, 0);
    if (withUnderline) writeTextAt(shell, shape.row + 1, shape.firstColumn, std::string(cells, static_cast<char>(UNDERLINE)));
}

// The glyph first, then the blinking attribute on its cell.
void TypedField::showCursor()
{
    shell_.video.CellCursor = {cellOffset(shape_.row, anchorColumn() + counter_), TEXT_CURSOR};
    putChar(shell_);
    setBlinkAttr(shell_);
}

void TypedField::backspace()
{
    // A counter of 1 means nothing is typed. Otherwise the cursor's glyph is blanked, and the
    // cursor is redrawn over the character being removed.
    if (counter_ <= 1) return;
    shell_.video.CellCursor = {cellOffset(shape_.row, anchorColumn() + counter_), BLANK};
    putChar(shell_);
    --counter_;
    showCursor();
}

void TypedField::type(uint8_t character)
{
    // With 48 cells the counter stops at 48, after 47 characters, and the cursor then stands in
    // the last cell.
    if (counter_ >= shape_.cells || character < FIRST_CHARACTER || character > shape_.lastCharacter) return;
    putCell(shell_, shape_.row, anchorColumn() + counter_, character, FIELD_ATTR);
    ++counter_;
    showCursor();
}

}  // namespace vexta
