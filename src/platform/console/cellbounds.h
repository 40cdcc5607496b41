#ifndef VEXTA_PLATFORM_CONSOLE_CELLBOUNDS_H
#define VEXTA_PLATFORM_CONSOLE_CELLBOUNDS_H

#include <optional>

#include "platform/bios/video.h"

namespace vexta {

// The bounds the console's callbacks keep to: whatever the emulator reports, no write leaves
// the 80 x 25 cells of video memory.
struct CellRect {
    int top, left, bottom, right;  // bottom and right are one past the last row and column
};

// Asked for every glyph: kept where the callbacks can inline it.
inline bool onScreen(int row, int column)
{
    return static_cast<unsigned>(row) < unsigned{SCREEN_ROWS} &&
           static_cast<unsigned>(column) < unsigned{SCREEN_COLUMNS};
}

// The part of the rectangle on the screen; nothing when none of it is.
std::optional<CellRect> clipToScreen(CellRect rect);

// A move of rows x columns cells from one place to another, cut to the part where both the
// source and the destination lie on the screen.
struct CellMove {
    int destTop, destLeft, srcTop, srcLeft, rows, columns;
};
std::optional<CellMove> clipMove(CellMove move);

}  // namespace vexta

#endif
