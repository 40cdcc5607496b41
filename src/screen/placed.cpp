#include "screen/placed.h"

#include "screen/furniture.h"

namespace vexta {

void writePlaced(Shell& shell, const PlacedText& placed) { writeTextAt(shell, placed.row, placed.column, placed.text); }

void writePlacedInAttr(Shell& shell, const PlacedText& placed, TextAttr attr)
{
    writeInAttr(shell, placed.row, placed.column, placed.text, attr);
}

}  // namespace vexta
