/*
 * Reads and writes the text screen as character and attribute pairs in video memory. Single bytes
 * go through the shared CellCursor, while texts, boxes and saved rectangles compute their own
 * offsets and leave it alone. detectVideo has to run first, since its SnowCheck decides whether
 * the accesses wait for the retrace. CurrentAttr colours texts and the cleared work area; the
 * keepers restore it and CellCursor at the end of a scope.
 */
#include "screen/video.h"

#include <cstring>
#include <stdexcept>

#include "platform/pc.h"
#include "shell.h"

namespace vexta {

namespace {

constexpr uint8_t EGA_QUERY = 0x10;
constexpr uint8_t RETRACE = 0x01;

// On a CGA every single access to video memory waits for the start of a horizontal retrace.
void waitRetrace(Shell& shell)
{
    Pc& pc = shell.pc;
    // A retrace already under way may be nearly over, so it is waited out first and the second
    // loop catches the start of the next one.
    while (pc.ports.in(port::CGA_STATUS)&RETRACE) {}
    while (!(pc.ports.in(port::CGA_STATUS)&RETRACE)) {}
}

bool snowy(const Shell& shell) { return shell.video.SnowCheck & 0x01; }

// The offset is not checked here; keeping it within video memory is up to the callers.
uint8_t* memoryAt(Shell& shell, VideoOffset offset) { return shell.pc.video.memory.data() + offset; }

// Moves cells between video memory and a buffer, a cell at a time with the retrace wait on a CGA.
void copyCells(Shell& shell, uint8_t* to, const uint8_t* from, int cells)
{
    if (!snowy(shell)) {
        std::memcpy(to, from, static_cast<size_t>(cells) * 2);
        return;
    }
    for (int i = 0; i < cells; ++i) {
        // Interrupts stay off from the wait until both bytes are moved, so that no handler uses up
        // the short retrace.
        shell.pc.disableInterrupts();
        waitRetrace(shell);
        to[2 * i] = from[2 * i];
        to[2 * i + 1] = from[2 * i + 1];
        shell.pc.enableInterrupts();
    }
}

enum class Direction { ToBuffer, ToScreen };

void transferRectangle(Shell& shell, int top, int left, int height, int width, uint8_t* buffer, Direction direction)
{
    for (int r = 0; r < height; ++r) {
        uint8_t* screen = memoryAt(shell, cellOffset(top + r, left));
        // The buffer holds the rows without gaps: for a width of 10, row 2 starts at byte 40.
        uint8_t* dense = buffer + r * width * 2;
        if (direction == Direction::ToBuffer)
            copyCells(shell, dense, screen, width);
        else
            copyCells(shell, screen, dense, width);
    }
}

}  // namespace

void detectVideo(Shell& shell)
{
    Pc& pc = shell.pc;
    VideoState& v = shell.video;
    VideoModeInfo info = pc.video.modeInfo();
    v.VideoPage = info.page;
    v.VideoMode = info.mode;
    // The monochrome adapter returns before the EGA query, so SnowCheck stays as it was.
    if (info.mode == MODE_MONOCHROME) {
        v.VideoSegment = MONOCHROME_SEGMENT;
        v.CurrentAttr = 0x07;
        return;
    }
    // An EGA or later BIOS replaces the query value; getting it back unchanged means that none
    // answered, and the adapter is treated as a CGA.
    if (pc.video.egaInformation(EGA_QUERY) == EGA_QUERY) v.SnowCheck = 1;
}

// Text past column 79 runs on into the next row because the cells are consecutive in memory.
void writeTextAt(Shell& shell, int row, int column, FixedText text)
{
    VideoOffset offset = cellOffset(row, column);
    for (char c : text) {
        // Text that would pass the end of video memory is cut off. Before that it wraps: from row
        // 5, column 79 (offset 958) the next character goes to 960, row 6, column 0.
        if (offset + 1 >= VIDEO_BYTES) break;
        uint8_t* cell = memoryAt(shell, offset);
        if (snowy(shell)) {
            shell.pc.disableInterrupts();
            waitRetrace(shell);
        }
        cell[0] = static_cast<uint8_t>(c);
        cell[1] = shell.video.CurrentAttr;
        if (snowy(shell)) shell.pc.enableInterrupts();
        offset = static_cast<VideoOffset>(offset + 2);
    }
}

// Both the offset and the value are saved. Nested keepers unwind in reverse order, so the
// outermost position is the one that remains.
CursorKeeper::CursorKeeper(Shell& shell) : cursor_(shell.video.CellCursor), saved_(cursor_) {}

CursorKeeper::~CursorKeeper() { cursor_ = saved_; }

AttrKeeper::AttrKeeper(Shell& shell) : attr_(shell.video.CurrentAttr), saved_(attr_) {}

AttrKeeper::~AttrKeeper() { attr_ = saved_; }

void putChar(Shell& shell)
{
    // Writes just the low byte of the value: an even offset hits a character, an odd one an
    // attribute. The offset does not move, and one past video memory is ignored.
    CellCursor& cursor = shell.video.CellCursor;
    if (cursor.offset >= VIDEO_BYTES) return;
    shell.pc.disableInterrupts();
    if (snowy(shell)) waitRetrace(shell);
    *memoryAt(shell, cursor.offset) = static_cast<uint8_t>(cursor.value);
    shell.pc.enableInterrupts();
}

void putCell(Shell& shell, int row, int column, uint8_t character, TextAttr attr)
{
    VideoOffset at = cellOffset(row, column);
    shell.video.CellCursor = {at, character};
    putChar(shell);
    shell.video.CellCursor = {static_cast<VideoOffset>(at + 1), attr};
    putChar(shell);
}

uint16_t readCellByte(Shell& shell)
{
    CellCursor& cursor = shell.video.CellCursor;
    // An offset past video memory reads as 0, which callers cannot tell from a cell that holds
    // character 0.
    if (cursor.offset >= VIDEO_BYTES) return 0;
    if (!snowy(shell)) return *memoryAt(shell, cursor.offset);
    waitRetrace(shell);
    shell.pc.disableInterrupts();
    uint16_t value = *memoryAt(shell, cursor.offset);
    shell.pc.enableInterrupts();
    return value;
}

void fillBox(Shell& shell, int top, int left, int height, int width, TextAttr attr, uint8_t character)
{
    // One row is composed and then copied to each line of the box. It has room for 80 cells, so
    // width must not exceed 80.
    std::array<uint8_t, 160> row{};
    for (int i = 0; i < width; ++i) {
        row[2 * i] = character;
        row[2 * i + 1] = attr;
    }
    for (int r = 0; r < height; ++r) copyCells(shell, memoryAt(shell, cellOffset(top + r, left)), row.data(), width);
}

// Covers rows 2 to 21 and columns 2 to 77, leaving the frame around them untouched.
void clearWorkArea(Shell& shell) { fillBox(shell, 2, 2, 20, 76, shell.video.CurrentAttr, ' '); }

// Row 25 is one below the last visible row, 24; the cursor's shape is not changed.
void hideCursor(Shell& shell) { shell.pc.video.setCursorPosition(shell.video.VideoPage, {25, 1}); }

void placeCursorOn(Shell& shell, VideoOffset cell)
{
    // Offset 1234 gives row 7 with 114 bytes left over, which is column 57.
    auto row = static_cast<uint8_t>(cell / ROW_BYTES);
    auto column = static_cast<uint8_t>(cell % ROW_BYTES / 2);
    shell.pc.video.setCursorPosition(shell.video.VideoPage, {row, column});
}

void saveFullScreen(Shell& shell)
{
    // There is one buffer of 4000 bytes (25 x 80 x 2), so a second save replaces the first.
    transferRectangle(shell, 0, 0, 25, 80, shell.video.FullScreenBuffer.data(), Direction::ToBuffer);
}

void restoreFullScreen(Shell& shell)
{
    transferRectangle(shell, 0, 0, 25, 80, shell.video.FullScreenBuffer.data(), Direction::ToScreen);
}

static AreaSlot& checkedSlot(Shell& shell, int number)
{
    // Slot numbers start at 1; slot() throws for any number but 1 and 2. The cell limit matches
    // the 400-byte buffer at two bytes a cell.
    AreaSlot& slot = shell.video.slot(number);
    if (slot.height * slot.width > AREA_CELLS || slot.top + slot.height > SCREEN_ROWS ||
        slot.left + slot.width > SCREEN_COLUMNS)
        throw std::logic_error("screen area does not fit its slot");
    return slot;
}

void saveScreenArea(Shell& shell, int number)
{
    // The caller sets the slot's rectangle beforehand. It must stay unchanged until the restore,
    // which takes position and row length from the same fields.
    AreaSlot& slot = checkedSlot(shell, number);
    transferRectangle(shell, slot.top, slot.left, slot.height, slot.width, slot.buffer.data(), Direction::ToBuffer);
}

void restoreScreenArea(Shell& shell, int number)
{
    AreaSlot& slot = checkedSlot(shell, number);
    transferRectangle(shell, slot.top, slot.left, slot.height, slot.width, slot.buffer.data(), Direction::ToScreen);
}

}  // namespace vexta
