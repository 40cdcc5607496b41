#ifndef VEXTA_SCREEN_CELLS_H
#define VEXTA_SCREEN_CELLS_H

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
// A character alone; the cell keeps its attribute.
void putCharacterAt(Shell& shell, int row, int column, uint8_t character);
void showCheckMarkAt(Shell& shell, int row, int column);
void highlightCellAt(Shell& shell, int row, int column);

}  // namespace vexta

#endif
