#ifndef VEXTA_PLATFORM_HOST_RENDERER_H
#define VEXTA_PLATFORM_HOST_RENDERER_H

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/bios/video.h"
#include "platform/host/cellpainter.h"
#include "platform/host/glyphs.h"
#include "platform/host/termcaps.h"
#include "platform/textmode/pen.h"

namespace vexta {

// Turns video memory into terminal output: the 80 x 25 cells at the top left, the rest of the
// terminal in the border colour, and the BIOS cursor as the terminal's cursor. It remembers what
// the terminal shows and sends only the cells that differ. A terminal of 24 rows shows 24 of the
// 25, leaving out the row that holds least; the activity mark of a row 0 left out turns in the
// top row shown.
class Renderer {
public:
    explicit Renderer(TerminalCaps caps);

    // The terminal's size; a change repaints everything.
    void resize(int columns, int rows);
    // What the terminal shows is unknown (first frame, after a resize): repaint everything.
    void invalidate();
    // What the terminal is sent before the first frame (no wrap at the last column), and what
    // puts its modes back at the end.
    std::string begin() const;
    std::string end() const;
    // The bytes that bring the terminal up to date with the adapter; empty when nothing changed.
    // They stay valid until the next update: no frame allocates.
    const std::string& update(const VideoAdapter& video);

    // The console whose cells are drawn as its programs drew them, while video memory holds them.
    void programCells(const ConsoleScreen* screen) { cells_.setSource(screen); }

    // How a cell's attribute shows in this video mode, on this terminal.
    Pen penFor(uint8_t attribute, uint8_t mode) const;
    bool tooSmall() const { return columns_ < SCREEN_COLUMNS || rows_ < SCREEN_ROWS - 1; }
    // The rows of video memory the terminal shows: 25, or 24 of them.
    int shownRows() const { return std::min(rows_, SCREEN_ROWS); }
    // The row of video memory a line of the terminal shows.
    int rowOfLine(int line) const { return dropped_ >= 0 && line >= dropped_ ? line + 1 : line; }

private:
    struct Cell {
        uint8_t character = 0;
        uint8_t attribute = 0;
        bool operator==(const Cell&) const = default;
    };
    enum class CursorState { Unknown, Shown, Hidden };

    int chooseDroppedRow(const VideoAdapter& video) const;
    int lineOf(int row) const { return dropped_ >= 0 && row > dropped_ ? row - 1 : row; }
    Cell wanted(const VideoAdapter& video, int row, int column) const;
    void repaintAll(const VideoAdapter& video);
    void drawRow(const VideoAdapter& video, int row, bool every);
    bool rowShown(const VideoAdapter& video, int row) const;
    void writeCell(int row, int column, Cell cell);
    void writeProgramCell(int row, int column, Cell cell);
    bool repeatLast(int row, int from, int count, Cell cell);
    size_t cellCost(Pen& pen, Cell cell) const;
    void paintOutside();
    void placeCursor(const VideoAdapter& video);
    void showNotice();

    // The ways to reach a cell, in the order preferred among equally short ones.
    enum class Step { None, Absolute, Return, Column, Horizontal, ReturnNewline, Newline };
    struct Movement {
        Step step;
        size_t length;  // bytes the step takes
    };
    void moveTo(int row, int column);
    Movement movement(int row, int column) const;
    void setPen(const Pen& pen);
    // One select graphic rendition: a reset and at most one change of each rendition.
    struct Sgr {
        std::array<int, 7> parameters{};
        size_t count = 0;
        void add(int parameter) { parameters[count++] = parameter; }
        size_t length() const;  // bytes it takes; none without parameters
        void appendTo(std::string& out) const;
    };
    static void renditionChanges(const Pen& from, const Pen& to, Sgr& parameters);
    Sgr penChange(const std::optional<Pen>& from, const Pen& to) const;
    Pen borderPen() const;
    GlyphSet::Glyph glyph(Cell cell) const;
    void setCharset(bool alternate);
    bool invisible(uint8_t attribute) const;

    TerminalCaps caps_;
    GlyphSet glyphs_;
    CellPainter cells_;
    std::optional<bool> alternateCharset_;  // whether the terminal is in its line-drawing set
    int columns_ = SCREEN_COLUMNS;
    int rows_ = SCREEN_ROWS;
    int dropped_ = -1;          // the row of video memory left out, -1 when all 25 are shown
    std::optional<Cell> mark_;  // the activity mark of a row 0 left out, shown at its column
    uint8_t mode_ = MODE_COLOUR_TEXT;
    std::array<Cell, SCREEN_ROWS * SCREEN_COLUMNS> shown_{};
    bool cellsKnown_ = false;
    std::optional<uint8_t> shownBorder_;
    std::optional<Pen> pen_;
    int cursorRow_ = -1;  // where the terminal's cursor is; -1 when unknown
    int cursorColumn_ = -1;
    CursorState cursorState_ = CursorState::Unknown;
    const std::string* cursorShape_ = nullptr;
    bool noticeShown_ = false;
    std::string out_;
};

}  // namespace vexta

#endif
