#ifndef VEXTA_PLATFORM_BIOS_VIDEO_H
#define VEXTA_PLATFORM_BIOS_VIDEO_H

#include <array>
#include <cstdint>

namespace vexta {

class BiosDataArea;

inline constexpr int SCREEN_ROWS = 25;
inline constexpr int SCREEN_COLUMNS = 80;
inline constexpr int VIDEO_BYTES = SCREEN_ROWS * SCREEN_COLUMNS * 2;

inline constexpr uint8_t MODE_COLOUR_TEXT = 3;
inline constexpr uint8_t MODE_MONOCHROME = 7;

struct CursorPosition {
    uint8_t row = 0;
    uint8_t column = 0;
};

struct CursorShape {
    uint8_t start = 6;
    uint8_t end = 7;
};

// Function 0Fh: mode, columns and active page.
struct VideoModeInfo {
    uint8_t mode;
    uint8_t columns;
    uint8_t page;
};

// Function 03h: position and shape of the cursor.
struct CursorInfo {
    CursorPosition position;
    CursorShape shape;
};

// A window of the screen, inclusive corners, as the scroll services take it.
struct Window {
    uint8_t top;
    uint8_t left;
    uint8_t bottom;
    uint8_t right;
};

// The display adapter: text memory (page 0, character then attribute per cell) and the state the
// video BIOS keeps. The renderer of the host reads it; the system writes the memory directly and
// calls the BIOS services for everything else.
class VideoAdapter {
public:
    VideoAdapter(BiosDataArea& bda, bool colour, bool egaVga);

    std::array<uint8_t, VIDEO_BYTES> memory{};

    uint8_t character(int row, int column) const { return memory[cell(row, column)]; }
    uint8_t attribute(int row, int column) const { return memory[cell(row, column) + 1]; }

    // The BIOS video services (interrupt 10h).
    void setCursorShape(CursorShape shape);                            // 01h
    void setCursorPosition(uint8_t page, CursorPosition position);     // 02h
    CursorInfo readCursor(uint8_t page) const;                         // 03h
    void scrollUp(uint8_t lines, uint8_t attribute, Window window);    // 06h
    void scrollDown(uint8_t lines, uint8_t attribute, Window window);  // 07h
    uint16_t readCharacterAndAttribute(uint8_t page) const;            // 08h, attribute high
    void setBorder(uint8_t colour);                                    // 0Bh, BH = 0
    VideoModeInfo modeInfo() const;                                    // 0Fh
    uint8_t egaInformation(uint8_t bl) const;                          // 12h, returns BL

    // Host side: mode changes and what the renderer shows.
    void setMode(uint8_t mode);
    uint8_t mode() const { return mode_; }
    uint8_t border() const { return border_; }
    CursorPosition cursor() const { return cursor_; }
    CursorShape cursorShape() const { return shape_; }
    // True while the cursor lies on the visible screen.
    bool cursorVisible() const { return cursor_.row < SCREEN_ROWS && cursor_.column < SCREEN_COLUMNS; }

private:
    static int cell(int row, int column) { return (row * SCREEN_COLUMNS + column) * 2; }
    void scroll(int direction, uint8_t lines, uint8_t attribute, Window window);

    BiosDataArea& bda_;
    bool egaVga_;
    uint8_t mode_;
    uint8_t border_ = 0;
    CursorPosition cursor_{};
    CursorShape shape_{};
};

}  // namespace vexta

#endif
