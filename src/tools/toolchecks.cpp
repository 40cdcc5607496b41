/*
 * Sets and clears the menu's check marks by moving the shared CellCursor to each cell; a
 * CursorKeeper in both functions gives the caller its position back.
 */
#include "tools/toolchecks.h"

#include "screen/furniture.h"
#include "screen/video.h"
#include "shell.h"

namespace vexta {

void putToolCheck(Shell& shell, const CheckCell& cell)
{
    CursorKeeper keeper(shell);
    shell.video.CellCursor.offset = cellOffset(cell.row, cell.column);
    showCheckMark(shell);
}

void clearToolChecks(Shell& shell)
{
    CursorKeeper keeper(shell);
    for (const CheckCell& cell : TOOL_CHECKS) {
        shell.video.CellCursor = {cellOffset(cell.row, cell.column), ' '};
        putChar(shell);
    }
}

}  // namespace vexta
