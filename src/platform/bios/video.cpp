/*
 * Keeps an 80 by 25 text screen as character and attribute bytes, together with the mode, cursor
 * and border. A mode change resets the screen and cursor, and the mode and colour selection are
 * also written to the BIOS data area. Page arguments are ignored, since there is one page. Both
 * scroll services end in one routine that clips the window, moves its rows and blanks the rest.
 */
#include "platform/bios/video.h"

#include <algorithm>

#include "platform/bios/bda.h"

namespace vexta {

namespace {
constexpr CursorShape COLOUR_CURSOR{6, 7};
constexpr CursorShape MONOCHROME_CURSOR{11, 12};
}  // namespace

// Going through setMode fills the screen with blanks instead of zeros and records the mode in the
// data area.
VideoAdapter::VideoAdapter(BiosDataArea& bda, bool colour, bool egaVga)
    : bda_(bda), egaVga_(egaVga), mode_(colour ? MODE_COLOUR_TEXT : MODE_MONOCHROME)
{
    setMode(mode_);
}

void VideoAdapter::setMode(uint8_t mode)
{
    mode_ = mode;
    shape_ = mode == MODE_MONOCHROME ? MONOCHROME_CURSOR : COLOUR_CURSOR;
    cursor_ = {};
    for (int i = 0; i < VIDEO_BYTES; i += 2) {
        memory[i] = ' ';
        memory[i + 1] = 0x07;
    }
    bda_.setByte(bda::VIDEO_MODE, mode);
}

void VideoAdapter::setCursorShape(CursorShape shape) { shape_ = shape; }

// The position is stored unchecked, so a row of 25 or more takes the cursor off the screen.
void VideoAdapter::setCursorPosition(uint8_t, CursorPosition position) { cursor_ = position; }

CursorInfo VideoAdapter::readCursor(uint8_t) const { return {cursor_, shape_}; }

uint16_t VideoAdapter::readCharacterAndAttribute(uint8_t) const
{
    // Off the screen the cell would lie outside the memory (row 25, column 0 is offset 4000, its
    // size), so a grey blank is returned.
    if (!cursorVisible()) return 0x0720;
    int at = cell(cursor_.row, cursor_.column);
    return static_cast<uint16_t>(memory[at] | memory[at + 1] << 8);
}

void VideoAdapter::setBorder(uint8_t colour)
{
    // The text border has four colour bits; the BIOS keeps the copy's palette bits 5 to 7.
    border_ = colour & 0x0F;
    bda_.setByte(bda::COLOUR_SELECT, static_cast<uint8_t>((bda_.byte(bda::COLOUR_SELECT) & 0xE0) | (colour & 0x1F)));
}

VideoModeInfo VideoAdapter::modeInfo() const { return {mode_, SCREEN_COLUMNS, 0}; }

uint8_t VideoAdapter::egaInformation(uint8_t bl) const
{
    // An EGA or VGA answers with its memory size in BL (3 = 256 KB); anything older leaves BL alone.
    return egaVga_ ? 3 : bl;
}

void VideoAdapter::scrollUp(uint8_t lines, uint8_t attribute, Window window) { scroll(+1, lines, attribute, window); }

void VideoAdapter::scrollDown(uint8_t lines, uint8_t attribute, Window window) { scroll(-1, lines, attribute, window); }

// Lines 0 or more than the window's height blank the whole window, as the BIOS does.
void VideoAdapter::scroll(int direction, uint8_t lines, uint8_t attribute, Window window)
{
    int top = std::min<int>(window.top, SCREEN_ROWS - 1);
    int bottom = std::min<int>(window.bottom, SCREEN_ROWS - 1);
    int left = std::min<int>(window.left, SCREEN_COLUMNS - 1);
    int right = std::min<int>(window.right, SCREEN_COLUMNS - 1);
    if (top > bottom || left > right) return;
    int height = bottom - top + 1;
    int shift = (lines == 0 || lines >= height) ? height : lines;
    int width = (right - left + 1) * 2;
    auto row = [&](int r) { return memory.begin() + cell(r, left); };
    if (direction > 0) {
        // Top down, so a row is read before it is overwritten. With rows 5 to 10 and 2 lines, rows
        // 7 to 10 go to 5 to 8, and 9 and 10 are blanked.
        for (int r = top; r + shift <= bottom; ++r) std::copy_n(row(r + shift), width, row(r));
        for (int r = bottom - shift + 1; r <= bottom; ++r)
            for (int i = 0; i < width; i += 2) row(r)[i] = ' ', row(r)[i + 1] = attribute;
    } else {
        // Bottom up for the same reason: rows 5 to 8 go to 7 to 10.
        for (int r = bottom; r - shift >= top; --r) std::copy_n(row(r - shift), width, row(r));
        for (int r = top; r < top + shift; ++r)
            for (int i = 0; i < width; i += 2) row(r)[i] = ' ', row(r)[i + 1] = attribute;
    }
}

}  // namespace vexta
