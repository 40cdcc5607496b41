#ifndef VEXTA_PLATFORM_CONSOLE_SCREEN_H
#define VEXTA_PLATFORM_CONSOLE_SCREEN_H

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/bios/video.h"
#include "platform/console/cellbounds.h"
#include "platform/console/programcells.h"

namespace vexta {

// The console's screen is video memory: what the emulator draws lands in its cells, in DOS
// attributes, and what the system draws there is what the emulator carries on from. Beside it
// each cell is kept as the program drew it, in its own colours and renditions.
class ConsoleScreen {
public:
    explicit ConsoleScreen(VideoAdapter& video);

    // What the emulator reports. Every call keeps to the screen, whatever its coordinates.
    void putGlyph(const uint32_t* chars, int width, int row, int column)
    {
        // Most of what programs write: one printable ASCII character in one cell.
        if (width == 1 && chars[0] >= 0x20 && chars[0] < 0x7F && chars[1] == 0 && onScreen(row, column)) {
            uint8_t* cell = videoCell(row, column);
            cell[0] = static_cast<uint8_t>(chars[0]);
            cell[1] = attribute_;
            ProgramCell& kept = cells_[slot(row, column)];
            kept.chars = {chars[0], 0, 0};
            kept.pen = pen_;
            kept.width = 1;
            kept.character = cell[0];
            kept.attribute = attribute_;
            kept.drawn = fromProgram_;
            return;
        }
        putOtherGlyph(chars, width, row, column);
    }
    // Printable ASCII along the row from the cell given, as far as the row goes.
    void putStraight(std::string_view text, int row, int column);
    void moveCursor(int row, int column);
    void moveRect(int destTop, int destLeft, int srcTop, int srcLeft, int rows, int columns);
    void erase(int top, int left, int bottom, int right);
    bool scrollRows(int top, int bottom, int downward);
    // A scroll moves the rows of video memory only in their order, as it does the cells: this
    // puts them back in place, as the rest of the system reads them. Due after the emulator's
    // work, before anyone else looks at video memory.
    void settle();
    void setAttribute(uint8_t attribute) { attribute_ = attribute; }
    // The pen in the program's own terms, beside its DOS attribute.
    void setPen(uint8_t attribute, const CellPen& pen)
    {
        attribute_ = attribute;
        pen_ = pen;
    }
    // Whether what is drawn now comes from a program; the system's own output is no program's.
    void setFromProgram(bool fromProgram) { fromProgram_ = fromProgram; }
    // The system has taken the whole screen for its own: no cell is a program's any more.
    void forgetProgramCells();
    // The cells as the program drew them.
    const ProgramCell& programCell(int row, int column) const { return cells_[slot(row, column)]; }
    // The alternate screen keeps the DOS screen underneath and gives it back when it closes.
    void altScreen(bool on);

    uint8_t attribute() const { return attribute_; }
    bool onAltScreen() const { return onAltScreen_; }
    // The rows of the program's terminal: fewer than the screen's while a program runs on a
    // terminal that shows fewer; none below them is the program's.
    int programRows() const { return programRows_; }
    void setProgramRows(int rows) { programRows_ = rows; }

    // The interpreter's CLS where no ANSI driver is loaded: every cell blank in this attribute.
    void clear(uint8_t attribute);
    // Whether a program or the system cleared the whole screen; the emulator's own reset is none.
    bool cleared() const { return cleared_; }
    void setCleared(bool cleared) { cleared_ = cleared; }

    // The system moves the BIOS cursor itself (the DOS prompt's banner, hiding the cursor): the
    // sequence that makes the emulator carry on from there, kept on the screen; empty when the
    // emulator is there already.
    std::string cursorSync();
    // The emulator starts afresh: wherever the BIOS cursor is, it is not the emulator's.
    void forgetCursor() { cursor_ = {}; }

    // The lines down to the cursor as UTF-8 text, trailing blanks dropped, with the colours of
    // other attributes than white on black and, when the screen was cleared, a clear before
    // them; nothing while the cursor is off the screen (the shell's own screen is showing).
    std::string linesToCursor() const;

private:
    void putOtherGlyph(const uint32_t* chars, int width, int row, int column);
    // Where a cell of the screen is in video memory while its rows are out of order.
    uint8_t* videoCell(int row, int column)
    {
        return video_.memory.data() + (static_cast<size_t>(videoRows_[static_cast<size_t>(row)]) * SCREEN_COLUMNS +
                                       static_cast<size_t>(column)) *
                                          2;
    }
    void fill(uint8_t attribute);
    // Where a cell of the screen is kept: the rows lie in any order, so that a scroll moves
    // none of their cells.
    size_t slot(int row, int column) const
    {
        return static_cast<size_t>(rows_[static_cast<size_t>(row)]) * SCREEN_COLUMNS + static_cast<size_t>(column);
    }
    void keep(int row, int column, const uint32_t* chars, int width);
    void keepBlank(int row, int column);
    const ProgramCell* blankRow();

    VideoAdapter& video_;
    uint8_t attribute_ = 0x07;
    CellPen pen_;
    bool fromProgram_ = false;
    ProgramCells cells_{};
    std::array<uint8_t, SCREEN_ROWS> rows_ = identityRows();
    ProgramCells mainCells_{};
    std::array<ProgramCell, SCREEN_COLUMNS> blankRow_{};
    std::array<uint8_t, SCREEN_ROWS> mainRows_ = identityRows();
    std::array<uint8_t, SCREEN_ROWS> videoRows_ = identityRows();  // where each row is in video memory
    bool videoInOrder_ = true;
    static std::array<uint8_t, SCREEN_ROWS> identityRows()
    {
        std::array<uint8_t, SCREEN_ROWS> rows{};
        for (size_t r = 0; r < rows.size(); ++r) rows[r] = static_cast<uint8_t>(r);
        return rows;
    }
    CursorPosition cursor_{};                        // where the emulator last put the cursor
    std::array<uint8_t, VIDEO_BYTES> mainScreen_{};  // what the alternate screen covers
    bool onAltScreen_ = false;
    int programRows_ = SCREEN_ROWS;
    bool cleared_ = false;
};

}  // namespace vexta

#endif
