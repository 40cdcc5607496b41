#include "platform/console/screen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <type_traits>

#include "platform/textmode/codepage.h"
#include "platform/textmode/colourorder.h"

namespace vexta {

namespace {

// The console's plain white on black, which leaves the user's terminal in its own colours.
constexpr uint8_t PLAIN_ATTRIBUTE = 0x07;
constexpr size_t ROW_BYTES = SCREEN_COLUMNS * 2;

// A PC attribute as the terminal's select graphic rendition.
std::string sgrFor(uint8_t attribute)
{
    // The leading 0 drops whatever the previous attribute set, so each sequence stands alone: 0x8F
    // gives 0;1;5;37;40.
    std::string out = "\x1b[0";
    if (attribute & 0x08) out += ";1";
    if (attribute & 0x80) out += ";5";
    out += ";3" + std::to_string(ansiFromDosColour(attribute & 0x07));
    out += ";4" + std::to_string(ansiFromDosColour(attribute >> 4 & 0x07));
    return out + "m";
}

}  // namespace

ConsoleScreen::ConsoleScreen(VideoAdapter& video) : video_(video), cursor_(video.cursor()) {}

// Beyond ASCII the glyph is the code page's, and a wide one blanks the cells it covers.
void ConsoleScreen::putOtherGlyph(const uint32_t* chars, int width, int row, int column)
{
    if (!onScreen(row, column)) return;
    char32_t c = chars[0];
    uint8_t* cell = videoCell(row, column);
    cell[0] = c >= 0x20 && c < 0x7F ? static_cast<uint8_t>(c) : cp437FromUnicode(c).value_or('?');
    cell[1] = attribute_;
    keep(row, column, chars, width);
    for (int extra = 1; extra < width && column + extra < SCREEN_COLUMNS; ++extra) {
        cell[2 * extra] = ' ';
        cell[2 * extra + 1] = attribute_;
        keepBlank(row, column + extra);
        cells_[slot(row, column + extra)].width = 0;
        cells_[slot(row, column + extra)].pen = pen_;
    }
}

// The program's cell beside its projection: the characters libvterm gives (a base and the marks
// combined with it), the pen and the width.
void ConsoleScreen::keep(int row, int column, const uint32_t* chars, int width)
{
    ProgramCell& kept = cells_[slot(row, column)];
    kept.chars = {};
    for (int i = 0; i < ProgramCell::MAX_CHARS && chars[i] != 0; ++i) kept.chars[static_cast<size_t>(i)] = chars[i];
    kept.pen = pen_;
    kept.width = static_cast<uint8_t>(std::clamp(width, 1, 2));
    const uint8_t* cell = videoCell(row, column);
    kept.character = cell[0];
    kept.attribute = cell[1];
    kept.drawn = fromProgram_;
}

// An erased cell keeps only the background of the pen, as terminals erase.
void ConsoleScreen::keepBlank(int row, int column)
{
    ProgramCell& kept = cells_[slot(row, column)];
    kept.chars = {U' ', 0, 0};
    kept.pen = CellPen{};
    kept.pen.bg = pen_.bg;
    kept.width = 1;
    const uint8_t* cell = videoCell(row, column);
    kept.character = cell[0];
    kept.attribute = cell[1];
    kept.drawn = fromProgram_;
}

void ConsoleScreen::moveCursor(int row, int column)
{
    // Clamping comes before the casts, since -1 as a uint8_t would be 255.
    row = std::clamp(row, 0, SCREEN_ROWS - 1);
    column = std::clamp(column, 0, SCREEN_COLUMNS - 1);
    cursor_ = {static_cast<uint8_t>(row), static_cast<uint8_t>(column)};
    video_.setCursorPosition(0, cursor_);
}

void ConsoleScreen::moveRect(int destTop, int destLeft, int srcTop, int srcLeft, int rows, int columns)
{
    std::optional<CellMove> move = clipMove({destTop, destLeft, srcTop, srcLeft, rows, columns});
    if (!move) return;
    std::tie(destTop, destLeft, srcTop, srcLeft, rows, columns) =
        std::tie(move->destTop, move->destLeft, move->srcTop, move->srcLeft, move->rows, move->columns);
    size_t bytes = static_cast<size_t>(columns) * 2;
    auto moveRow = [&](int r) {
        std::memmove(videoCell(destTop + r, destLeft), videoCell(srcTop + r, srcLeft), bytes);
        auto from = cells_.begin() + static_cast<std::ptrdiff_t>(slot(srcTop + r, srcLeft));
        auto to = cells_.begin() + static_cast<std::ptrdiff_t>(slot(destTop + r, destLeft));
        if (to < from)
            std::copy(from, from + columns, to);
        else
            std::copy_backward(from, from + columns, to + columns);
    };
    if (destTop > srcTop) {
        for (int r = rows - 1; r >= 0; --r) moveRow(r);
    } else {
        for (int r = 0; r < rows; ++r) moveRow(r);
    }
}

// A scroll turns the rows' order, of video memory and of the program's cells alike; no cell
// moves.
bool ConsoleScreen::scrollRows(int top, int bottom, int downward)
{
    top = std::max(top, 0);
    bottom = std::min<int>(bottom, SCREEN_ROWS);
    int height = bottom - top;
    if (downward == 0 || height <= 0) return true;
    int shift = std::min(std::abs(downward), height);
    auto turn = [&](std::array<uint8_t, SCREEN_ROWS>& rows) {
        auto first = rows.begin() + top;
        auto last = rows.begin() + bottom;
        std::rotate(first, downward > 0 ? first + shift : last - shift, last);
    };
    turn(rows_);
    turn(videoRows_);
    videoInOrder_ = false;
    if (downward > 0)
        erase(bottom - shift, 0, bottom, SCREEN_COLUMNS);
    else
        erase(top, 0, top + shift, SCREEN_COLUMNS);
    return true;
}

void ConsoleScreen::settle()
{
    if (videoInOrder_) return;
    std::array<uint8_t, VIDEO_BYTES> shuffled = video_.memory;
    for (size_t row = 0; row < SCREEN_ROWS; ++row)
        std::memcpy(video_.memory.data() + row * ROW_BYTES, shuffled.data() + videoRows_[row] * ROW_BYTES, ROW_BYTES);
    videoRows_ = identityRows();
    videoInOrder_ = true;
}

// Erasing leaves blanks in the whole current attribute, as ANSI.SYS does.
void ConsoleScreen::erase(int top, int left, int bottom, int right)
{
    std::optional<CellRect> rect = clipToScreen({top, left, bottom, right});
    if (!rect) return;
    if (rect->top == 0 && rect->left == 0 && rect->bottom >= SCREEN_ROWS && rect->right >= SCREEN_COLUMNS)
        cleared_ = true;
    const ProgramCell* blanks = blankRow();
    auto columns = static_cast<size_t>(rect->right - rect->left);
    for (int r = rect->top; r < rect->bottom; ++r) {
        uint8_t* cell = videoCell(r, rect->left);
        for (int c = rect->left; c < rect->right; ++c, cell += 2) {
            cell[0] = ' ';
            cell[1] = attribute_;
        }
        // A row's cells lie side by side in their store.
        std::memcpy(cells_.data() + slot(r, rect->left), blanks, columns * sizeof(ProgramCell));
    }
}

// A row of the blanks an erase leaves now, made again only when they change: a scroll erases a
// whole row, and copying it is cheaper than making each of its cells.
static_assert(std::is_trivially_copyable_v<ProgramCell>);

const ProgramCell* ConsoleScreen::blankRow()
{
    ProgramCell blank;
    blank.chars = {U' ', 0, 0};
    blank.pen.bg = pen_.bg;
    blank.character = ' ';
    blank.attribute = attribute_;
    blank.drawn = fromProgram_;
    if (!(blankRow_[0] == blank)) blankRow_.fill(blank);
    return blankRow_.data();
}

// Printable ASCII, one character to a cell, along a row: each cell is the same but for its
// character.
void ConsoleScreen::putStraight(std::string_view text, int row, int column)
{
    if (!onScreen(row, column)) return;
    size_t count = std::min(text.size(), static_cast<size_t>(SCREEN_COLUMNS - column));
    uint8_t* cell = videoCell(row, column);
    ProgramCell* kept = cells_.data() + slot(row, column);
    ProgramCell drawn;
    drawn.pen = pen_;
    drawn.attribute = attribute_;
    drawn.drawn = fromProgram_;
    for (size_t i = 0; i < count; ++i, cell += 2, ++kept) {
        auto character = static_cast<uint8_t>(text[i]);
        cell[0] = character;
        cell[1] = attribute_;
        *kept = drawn;
        kept->chars[0] = character;
        kept->character = character;
    }
}

void ConsoleScreen::altScreen(bool on)
{
    if (on == onAltScreen_) return;
    settle();
    onAltScreen_ = on;
    if (on) {
        mainScreen_ = video_.memory;
        mainCells_ = cells_;
        mainRows_ = rows_;
        fill(PLAIN_ATTRIBUTE);
    } else {
        video_.memory = mainScreen_;
        cells_ = mainCells_;
        rows_ = mainRows_;
    }
}

void ConsoleScreen::forgetProgramCells()
{
    for (ProgramCell& cell : cells_) cell.drawn = false;
    for (ProgramCell& cell : mainCells_) cell.drawn = false;
}

void ConsoleScreen::clear(uint8_t attribute)
{
    cleared_ = true;
    fill(attribute);
}

void ConsoleScreen::fill(uint8_t attribute)
{
    settle();
    for (size_t i = 0; i < video_.memory.size(); i += 2) {
        video_.memory[i] = ' ';
        video_.memory[i + 1] = attribute;
    }
    ProgramCell blank;
    blank.chars = {U' ', 0, 0};
    blank.character = ' ';
    blank.attribute = attribute;
    blank.drawn = fromProgram_;  // a program's alternate screen opens on the terminal's own blanks
    cells_.fill(blank);
}

std::string ConsoleScreen::cursorSync()
{
    CursorPosition bios = video_.cursor();
    if (bios.row == cursor_.row && bios.column == cursor_.column) return {};
    int row = std::min<int>(bios.row, SCREEN_ROWS - 1);
    int column = std::min<int>(bios.column, SCREEN_COLUMNS - 1);
    cursor_ = {static_cast<uint8_t>(row), static_cast<uint8_t>(column)};
    // The caller must pass this on, as cursor_ already counts the move as made. CSI positions
    // start at 1, so row 0, column 0 becomes 1;1.
    return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

// The user's terminal shows the lines as the console did: in their colours, and on a cleared
// screen when the console was cleared.
std::string ConsoleScreen::linesToCursor() const
{
    CursorPosition cursor = video_.cursor();
    if (!video_.cursorVisible()) return {};
    std::string text;
    for (int row = 0; row <= cursor.row; ++row) {
        int end = SCREEN_COLUMNS;
        while (end > 0 && video_.character(row, end - 1) == ' ') --end;
        // A blank cursor row adds nothing, not even a newline.
        if (row == cursor.row && end == 0) break;
        uint8_t shown = PLAIN_ATTRIBUTE;
        for (int column = 0; column < end; ++column) {
            uint8_t attribute = video_.attribute(row, column);
            if (attribute != shown) text += sgrFor(attribute);
            shown = attribute;
            auto character = static_cast<char>(video_.character(row, column));
            text += utf8FromCp437(std::string_view(&character, 1), true);
        }
        // The next row starts out as plain, so colours must be off before the newline.
        if (shown != PLAIN_ATTRIBUTE) text += "\x1b[0m";
        text += '\n';
    }
    if (!text.empty() && cleared_) text = "\x1b[H\x1b[2J" + text;
    return text;
}

}  // namespace vexta
