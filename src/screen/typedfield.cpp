/*
 * Edits a one-line field directly on the screen, with a cursor glyph standing in the cell after
 * the last typed character. Typing and erasing both overwrite the glyph's cell, move the counter
 * and show the glyph again.
 */
#include "screen/typedfield.h"

#include <string>

#include "screen/cells.h"
#include "screen/furniture.h"
#include "screen/glyphs.h"
#include "screen/video.h"

namespace vexta {

namespace {
constexpr uint8_t FIRST_CHARACTER = 0x20;
constexpr uint8_t BLANK = ' ';
}  // namespace

TypedField::TypedField(Shell& shell, const FieldShape& shape) : shell_(shell), shape_(shape) {}

void TypedField::drawBlank(Shell& shell, const FieldShape& shape, bool withUnderline)
{
    const auto cells = static_cast<size_t>(shape.cells);
    fillBox(shell, shape.row, shape.firstColumn, 1, shape.cells, FIELD_ATTR, 0);
    if (withUnderline)
        writeTextAt(shell, shape.row + 1, shape.firstColumn, std::string(cells, static_cast<char>(glyph::HORIZONTAL)));
}

// The glyph first, then the blinking attribute on its cell.
void TypedField::showCursor()
{
    putCharacterAt(shell_, shape_.row, cursorColumn(), TEXT_CURSOR);
    onCell(shell_, shape_.row, cursorColumn(), setBlinkAttr);
}

void TypedField::backspace()
{
    if (counter_ <= 1) return;
    // This removes the old glyph; showCursor then covers the erased character. Erased cells hold a
    // space, untouched ones 0.
    putCharacterAt(shell_, shape_.row, cursorColumn(), BLANK);
    --counter_;
    showCursor();
}

void TypedField::type(uint8_t character)
{
    // The last cell is kept for the glyph: with 9 cells, the counter stops at 9 after 8
    // characters.
    if (counter_ >= shape_.cells || character < FIRST_CHARACTER || character > shape_.lastCharacter) return;
    putCell(shell_, shape_.row, cursorColumn(), character, FIELD_ATTR);
    ++counter_;
    showCursor();
}

}  // namespace vexta
