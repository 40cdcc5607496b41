#ifndef VEXTA_PLATFORM_HOST_CELLPAINTER_H
#define VEXTA_PLATFORM_HOST_CELLPAINTER_H

#include <array>
#include <cstdint>
#include <string>

#include "platform/bios/video.h"
#include "platform/console/programcells.h"

namespace vexta {

class ConsoleScreen;

// What the user's terminal offers for drawing cells as programs drew them.
struct CellCaps {
    int colours = 0;
    bool directColour = false;  // RGB or Tc, setrgbf, or COLORTERM truecolor
    bool bold = false;
    bool dim = false;
    bool italic = false;
    bool underline = false;
    bool styledUnderline = false;  // Smulx: double and curly
    bool blink = false;
    bool reverse = false;
    bool invisible = false;
    bool strike = false;
};

// From the terminfo entry setupterm made current, and the environment's COLORTERM.
CellCaps currentCellCaps();

// A colour in the terminal's own terms, as tmux brings it down: direct colour where the
// terminal has it, else the nearest of the 256 (xterm's cube or grey ramp), else of the 16, else
// of the 8. Returns SGR parameters, empty for the default colour.
std::string colourParameters(const CellColour& colour, bool foreground, const CellCaps& caps);
// The whole rendition after a reset, in the renditions the terminal has.
std::string penSequence(const CellPen& pen, const CellCaps& caps);

// Draws the cells of the console as the program drew them, while video memory still holds the
// projection of each: the renderer asks, cell by cell, whether a cell is the program's, whether
// it differs from what the terminal shows, and has it painted. The monochrome adapter and a
// terminal without colours or UTF-8 leave every cell to video memory.
class CellPainter {
public:
    CellPainter(const CellCaps& caps, bool utf8) : caps_(caps), utf8_(utf8) {}

    // Where the program's cells are, and the frame being drawn; nothing without a console.
    void setSource(const ConsoleScreen* screen) { screen_ = screen; }
    // The rows of the console's program, all of the screen's when there is none.
    int programRows() const;
    void beginFrame(const VideoAdapter& video);

    // The cell is the program's: the console drew it and the system has not written over it.
    bool owns(int row, int column) const;
    // Whether the terminal shows the cell otherwise than it now is to be drawn.
    bool differs(int row, int column) const;
    bool rowDiffers(int row) const;
    // The column a wide character starts in: the column, or the one before for its right half.
    int leader(int row, int column) const;
    // Sends the cell (its rendition unless the terminal is in it, then its characters) and
    // returns how many columns it took; penKept says nothing else changed the rendition since
    // the last cell painted here.
    int paint(std::string& out, int row, int column, bool penKept);
    // A byte of the frame's video memory.
    uint8_t videoByte(size_t at) const { return video_->memory[at]; }
    // The renderer drew the cell from video memory.
    void paintedPlain(int row, int column) { painted_[index(row, column)] = false; }
    // What the terminal shows is unknown.
    void forget();

private:
    static size_t index(int row, int column) { return static_cast<size_t>(row * SCREEN_COLUMNS + column); }
    bool matches(size_t at) const;
    const ProgramCell& cell(size_t at) const;

    CellCaps caps_;
    bool utf8_;
    const ConsoleScreen* screen_ = nullptr;
    const VideoAdapter* video_ = nullptr;
    bool active_ = false;
    ProgramCells shown_{};
    std::array<bool, SCREEN_ROWS * SCREEN_COLUMNS> painted_{};
    CellPen lastPen_;
    bool lastPenValid_ = false;
};

}  // namespace vexta

#endif
