#ifndef VEXTA_PRINTER_CELLS_H
#define VEXTA_PRINTER_CELLS_H

#include <cstdint>

#include "screen/video.h"
#include "shell.h"

namespace vexta {

// Runs a cell routine (showCheckMark, highlightCell, setBlinkAttr, ...) on the cell at (row,
// column); CellCursor is left as it was.
template <typename Routine>
void onCell(Shell& shell, int row, int column, Routine routine)
{
    CursorKeeper keep(shell);
    shell.video.CellCursor.offset = cellOffset(row, column);
    routine(shell);
}

uint16_t characterAt(Shell& shell, int row, int column);
// Writes the character of a cell and leaves its attribute.
void putCharacter(Shell& shell, int row, int column, uint8_t character);

}  // namespace vexta

#endif
