/*
 * Writes texts that carry their own row and column, and sets up the empty screen of a dialog under
 * its title.
 */
#include "screen/placed.h"

#include "screen/furniture.h"

namespace vexta {

void writePlaced(Shell& shell, const PlacedText& placed) { writeTextAt(shell, placed.row, placed.column, placed.text); }

void writePlacedInAttr(Shell& shell, const PlacedText& placed, TextAttr attr)
{
    writeInAttr(shell, placed.row, placed.column, placed.text, attr);
}

void openDialog(Shell& shell, const PlacedText& title)
{
    drawTopFrameLine(shell);
    // clearWorkArea starts at row 2, so a title on row 1 survives it.
    writePlacedInAttr(shell, title, DIALOG_TITLE_ATTR);
    clearWorkArea(shell);
}

}  // namespace vexta
