#ifndef VEXTA_TESTS_E2E_SCREENIMAGE_H
#define VEXTA_TESTS_E2E_SCREENIMAGE_H

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/terminalmodel.h"

namespace vexta::test {

class Tmux;

// A whole screen as it must look, in PC characters and attributes, built from its layout alone.
struct Cell {
    uint8_t character;
    uint8_t attr;
};
using Image = std::array<std::array<Cell, 80>, 25>;

struct Area {
    int top, left, height, width;
    uint8_t attr;
};

Image filledImage(Cell cell);
// Blanks in the area's attribute.
void paint(Image& image, const Area& area);
// Characters only, the attributes left as they are.
void write(Image& image, int row, int column, std::string_view text);
void write(Image& image, int row, int column, std::string_view text, uint8_t attr);
void setAttr(Image& image, int row, int column, int count, uint8_t attr);

// How the pane shows a cell: the DOS colours on a colour terminal (bit 7 as blink); with
// NO_COLOR the monochrome adapter, where only 0x70 is reversed and bit 3 is bold. "" when the
// cell is right, otherwise what was shown against what was wanted.
std::string mismatch(const ShownCell& shown, Cell wanted, bool colour = true);

// The first cell of the screen that differs from the image, or "" when all 2000 match.
std::string firstDifference(const TerminalModel& screen, const Image& image, bool colour = true);
std::string firstDifference(const Tmux& tmux, const Image& image, bool colour = true);

}  // namespace vexta::test

#endif
