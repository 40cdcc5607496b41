#ifndef VEXTA_SCREENSETTINGS_CURSORSIZE_H
#define VEXTA_SCREENSETTINGS_CURSORSIZE_H

#include <array>
#include <cstdint>

#include "platform/bios/video.h"
#include "screen/video.h"

namespace vexta {

struct Shell;

// One choice of the cursor dialog: its key and row, and the shape it sets (BIOS function 01h:
// first and last scan line), which only Default makes differ on the monochrome adapter.
// Restore takes the shape seen at the last ANSI test instead.
struct CursorChoice {
    uint8_t scan;
    uint8_t row;
    FixedText label;
    CursorShape colourShape;
    CursorShape monochromeShape;
    bool shapeOfLastAnsiTest;
};

inline constexpr std::array<CursorChoice, 5> CURSOR_SHAPES = {{
    {0x30, 13, "Box", {4, 7}, {4, 7}, false},
    {0x20, 14, "Default", {6, 7}, {0x0B, 0x0C}, false},
    {0x23, 15, "Hide", {7, 0}, {7, 0}, false},
    {0x13, 16, "Restore", {}, {}, true},
    {0x14, 17, "Tall", {0, 7}, {0, 7}, false},
}};

// The "Change Cursor Size" dialog: the hardware cursor stands in a sample window while it is
// open, so each choice shows at once.
void showCursorSize(Shell& shell);
// Moves the check mark to the choice and gives the BIOS its shape.
void setCursorChoice(Shell& shell, const CursorChoice& choice);

}  // namespace vexta

#endif
