#ifndef VEXTA_PLATFORM_CONSOLE_PROGRAMCELLS_H
#define VEXTA_PLATFORM_CONSOLE_PROGRAMCELLS_H

#include <array>
#include <cstdint>

#include "platform/bios/video.h"

namespace vexta {

// A colour as a program set it: the terminal's default, one of 256 indexes, or red, green, blue.
struct CellColour {
    enum class Kind : uint8_t { Default, Indexed, Rgb };
    Kind kind = Kind::Default;
    uint8_t red = 0;  // the index, for an indexed colour
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const CellColour&) const = default;
};

// The renditions of a cell as the program drew it.
struct CellPen {
    CellColour fg;
    CellColour bg;
    uint8_t underline = 0;  // 0 none, 1 single, 2 double, 3 curly
    bool bold = false;
    bool dim = false;
    bool italic = false;
    bool blink = false;
    bool reverse = false;
    bool strike = false;
    bool invisible = false;
    bool operator==(const CellPen&) const = default;
};

// One cell as the program drew it, beside the projection video memory holds of it: while video
// memory still holds that projection, the cell is the program's.
struct ProgramCell {
    static constexpr int MAX_CHARS = 3;  // a base character and two combining marks
    std::array<char32_t, MAX_CHARS> chars{};
    CellPen pen;
    uint8_t width = 1;  // 2 for a wide character, 0 for the cell its right half covers
    uint8_t character = 0;
    uint8_t attribute = 0;
    bool drawn = false;  // a program drew it; false for what the system drew
    bool operator==(const ProgramCell&) const = default;
};

using ProgramCells = std::array<ProgramCell, SCREEN_ROWS * SCREEN_COLUMNS>;

}  // namespace vexta

#endif
