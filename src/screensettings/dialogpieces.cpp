/*
 * Small helpers shared by the settings dialogs: they turn a row and column into a CellCursor
 * position for the cell routines, refresh the clock and dates during key waits, and recognise the
 * closing keys.
 */
#include "screensettings/dialogpieces.h"

#include "platform/bios/scancodes.h"
#include "screen/furniture.h"
#include "shell.h"
#include "startup/mainscreen.h"
#include "tools/julian.h"

namespace vexta {

void putCharacterAt(Shell& shell, int row, int column, uint8_t character)
{
    // The character byte alone is addressed: row 5, column 39 is offset 878. CellCursor is left
    // there.
    shell.video.CellCursor = {cellOffset(row, column), character};
    putChar(shell);
}

void showCheckMarkAt(Shell& shell, int row, int column)
{
    shell.video.CellCursor.offset = cellOffset(row, column);
    showCheckMark(shell);
}

void highlightCellAt(Shell& shell, int row, int column)
{
    shell.video.CellCursor.offset = cellOffset(row, column);
    highlightCell(shell);
}

void refreshClockAndDates(Shell& shell)
{
    showClock(shell);
    showDate(shell);
    showJulianDate(shell);
}

bool endsDialog(Shell& shell, uint8_t scanCode)
{
    // Besides answering, this sets the flag for F2; Esc leaves the flag as it was.
    if (scanCode == scan::F2) shell.flags.leaveMenuBar = 1;
    return scanCode == scan::ESC || scanCode == scan::F2;
}

}  // namespace vexta
