/*
 * Applies single-cell routines at a given row and column through onCell, which lends them
 * CellCursor and puts it back afterwards.
 */
#include "screen/cells.h"

#include "screen/furniture.h"

namespace vexta {

uint16_t characterAt(Shell& shell, int row, int column)
{
    uint16_t character = 0;
    onCell(shell, row, column, [&character](Shell& s) { character = readCellByte(s); });
    return character;
}

void putCharacterAt(Shell& shell, int row, int column, uint8_t character)
{
    onCell(shell, row, column, [character](Shell& s) {
        // putChar takes its character from CellCursor.value, so this must be set first.
        s.video.CellCursor.value = character;
        putChar(s);
    });
}

void showCheckMarkAt(Shell& shell, int row, int column) { onCell(shell, row, column, showCheckMark); }

void highlightCellAt(Shell& shell, int row, int column) { onCell(shell, row, column, highlightCell); }

}  // namespace vexta
