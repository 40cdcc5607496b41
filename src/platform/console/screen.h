#ifndef VEXTA_PLATFORM_CONSOLE_SCREEN_H
#define VEXTA_PLATFORM_CONSOLE_SCREEN_H

#include <array>
#include <cstdint>
#include <string>

#include "platform/bios/video.h"
#include "platform/console/cellbounds.h"

namespace vexta {

// The console's screen is video memory: what the emulator draws lands in its cells, in DOS
// attributes, and what the system draws there is what the emulator carries on from.
class ConsoleScreen {
public:
    explicit ConsoleScreen(VideoAdapter& video);

    // What the emulator reports. Every call keeps to the screen, whatever its coordinates.
    void putGlyph(const uint32_t* chars, int width, int row, int column)
    {
        // Most of what programs write: one printable ASCII character in one cell.
        if (width == 1 && chars[0] >= 0x20 && chars[0] < 0x7F && onScreen(row, column)) {
            uint8_t* cell = video_.memory.data() + static_cast<size_t>(row * SCREEN_COLUMNS + column) * 2;
            cell[0] = static_cast<uint8_t>(chars[0]);
            cell[1] = attribute_;
            return;
        }
        putOtherGlyph(chars, width, row, column);
    }
    void moveCursor(int row, int column);
    void moveRect(int destTop, int destLeft, int srcTop, int srcLeft, int rows, int columns);
    void erase(int top, int left, int bottom, int right);
    bool scrollRows(int top, int bottom, int downward);
    void setAttribute(uint8_t attribute) { attribute_ = attribute; }
    // The alternate screen keeps the DOS screen underneath and gives it back when it closes.
    void altScreen(bool on);

    uint8_t attribute() const { return attribute_; }
    bool onAltScreen() const { return onAltScreen_; }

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
    void fill(uint8_t attribute);

    VideoAdapter& video_;
    uint8_t attribute_ = 0x07;
    CursorPosition cursor_{};                        // where the emulator last put the cursor
    std::array<uint8_t, VIDEO_BYTES> mainScreen_{};  // what the alternate screen covers
    bool onAltScreen_ = false;
    bool cleared_ = false;
};

}  // namespace vexta

#endif
