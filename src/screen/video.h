#ifndef VEXTA_SCREEN_VIDEO_H
#define VEXTA_SCREEN_VIDEO_H

#include <array>
#include <cstdint>
#include <string_view>

namespace vexta {

struct Shell;

using VideoOffset = uint16_t;
using TextAttr = uint8_t;
// A text given as start and count; bytes are CP437 characters.
using FixedText = std::string_view;

inline constexpr int ROW_BYTES = 160;
inline constexpr uint16_t COLOUR_SEGMENT = 0xB800;
inline constexpr uint16_t MONOCHROME_SEGMENT = 0xB000;

inline constexpr std::array<VideoOffset, 25> RowTable = [] {
    std::array<VideoOffset, 25> rows{};
    for (int r = 0; r < 25; ++r) rows[r] = static_cast<VideoOffset>(r * ROW_BYTES);
    return rows;
}();

// clang-format off
constexpr VideoOffset cellOffset(int row, int column)
{
    return static_cast<VideoOffset>(RowTable[row] + 2 * column);
}

// Byte-wise output: callers set offset and value, then putChar or readCellByte.
struct CellCursor {
    VideoOffset offset = 0;
    uint16_t value = 0;
};
// clang-format on

// A saved rectangle of the screen.
struct AreaSlot {
    uint8_t top = 0;
    uint8_t left = 0;
    uint8_t height = 0;
    uint8_t width = 0;
    std::array<uint8_t, 400> buffer{};
};

inline constexpr int AREA_CELLS = 200;

struct VideoState {
    uint16_t VideoSegment = COLOUR_SEGMENT;
    uint8_t VideoPage = 0;
    uint8_t VideoMode = 3;
    uint8_t SnowCheck = 0;
    TextAttr CurrentAttr = 0x17;
    vexta::CellCursor CellCursor;
    std::array<uint8_t, 4000> FullScreenBuffer{};
    std::array<AreaSlot, 2> AreaSlots;  // slot 1 is index 0

    AreaSlot& slot(int number) { return AreaSlots.at(static_cast<size_t>(number - 1)); }
};

// Routines that move CellCursor put it back, so that a caller's position survives them: the
// clock, the date and the lock keys, for one, are refreshed inside every dialog's key wait.
class CursorKeeper {
public:
    explicit CursorKeeper(Shell& shell);
    ~CursorKeeper();
    CursorKeeper(const CursorKeeper&) = delete;
    CursorKeeper& operator=(const CursorKeeper&) = delete;

private:
    vexta::CellCursor& cursor_;
    vexta::CellCursor saved_;
};

// The same for CurrentAttr: text written in another attribute leaves the caller's attribute as
// it was, whichever way the writer is left.
class AttrKeeper {
public:
    explicit AttrKeeper(Shell& shell);
    ~AttrKeeper();
    AttrKeeper(const AttrKeeper&) = delete;
    AttrKeeper& operator=(const AttrKeeper&) = delete;

private:
    TextAttr& attr_;
    TextAttr saved_;
};

void detectVideo(Shell& shell);
void writeTextAt(Shell& shell, int row, int column, FixedText text);
void putChar(Shell& shell);
// One cell, character then attribute, through CellCursor, which is left on the attribute.
void putCell(Shell& shell, int row, int column, uint8_t character, TextAttr attr);
uint16_t readCellByte(Shell& shell);
void fillBox(Shell& shell, int top, int left, int height, int width, TextAttr attr, uint8_t character);
void clearWorkArea(Shell& shell);
void hideCursor(Shell& shell);
// The terminal's own cursor on a field's input mark, where the user, a screen reader and a
// braille display all look for the typing position; the blinking mark stays beside it.
void placeCursorOn(Shell& shell, VideoOffset cell);
// The cursor parked again however an entry ends, for entries whose screen goes on without one.
class CursorParker {
public:
    explicit CursorParker(Shell& shell) : shell_(shell) {}
    ~CursorParker() { hideCursor(shell_); }
    CursorParker(const CursorParker&) = delete;
    CursorParker& operator=(const CursorParker&) = delete;

private:
    Shell& shell_;
};
void saveFullScreen(Shell& shell);
void restoreFullScreen(Shell& shell);
void saveScreenArea(Shell& shell, int slot);
void restoreScreenArea(Shell& shell, int slot);

}  // namespace vexta

#endif
