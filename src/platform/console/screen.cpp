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

uint8_t* cellAt(VideoAdapter& video, int row, int column)
{
    return video.memory.data() + static_cast<size_t>(row * SCREEN_COLUMNS + column) * 2;
}

// A PC attribute as the terminal's select graphic rendition.
std::string sgrFor(uint8_t attribute)
{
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
    uint8_t* cell = cellAt(video_, row, column);
    cell[0] = c >= 0x20 && c < 0x7F ? static_cast<uint8_t>(c) : cp437FromUnicode(c).value_or('?');
    cell[1] = attribute_;
    size_t at = static_cast<size_t>(row * SCREEN_COLUMNS + column);
    keep(at, chars, width);
    for (int extra = 1; extra < width && column + extra < SCREEN_COLUMNS; ++extra) {
        cell[2 * extra] = ' ';
        cell[2 * extra + 1] = attribute_;
        keepBlank(at + static_cast<size_t>(extra));
        cells_[slot(at + static_cast<size_t>(extra))].width = 0;
        cells_[slot(at + static_cast<size_t>(extra))].pen = pen_;
    }
}

// The program's cell beside its projection: the characters libvterm gives (a base and the marks
// combined with it), the pen and the width.
void ConsoleScreen::keep(size_t at, const uint32_t* chars, int width)
{
    ProgramCell& kept = cells_[slot(at)];
    kept.chars = {};
    for (int i = 0; i < ProgramCell::MAX_CHARS && chars[i] != 0; ++i) kept.chars[static_cast<size_t>(i)] = chars[i];
    kept.pen = pen_;
    kept.width = static_cast<uint8_t>(std::clamp(width, 1, 2));
    kept.character = video_.memory[at * 2];
    kept.attribute = video_.memory[at * 2 + 1];
    kept.drawn = fromProgram_;
}

// An erased cell keeps only the background of the pen, as terminals erase.
void ConsoleScreen::keepBlank(size_t at)
{
    ProgramCell& kept = cells_[slot(at)];
    kept.chars = {U' ', 0, 0};
    kept.pen = CellPen{};
    kept.pen.bg = pen_.bg;
    kept.width = 1;
    kept.character = video_.memory[at * 2];
    kept.attribute = video_.memory[at * 2 + 1];
    kept.drawn = fromProgram_;
}

void ConsoleScreen::moveCursor(int row, int column)
{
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
        std::memmove(cellAt(video_, destTop + r, destLeft), cellAt(video_, srcTop + r, srcLeft), bytes);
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

// Rows of the whole width lie one after another in video memory: a scroll is one move.
bool ConsoleScreen::scrollRows(int top, int bottom, int downward)
{
    top = std::max(top, 0);
    bottom = std::min<int>(bottom, SCREEN_ROWS);
    int height = bottom - top;
    if (downward == 0 || height <= 0) return true;
    int shift = std::min(std::abs(downward), height);
    uint8_t* base = cellAt(video_, top, 0);
    size_t kept = static_cast<size_t>(height - shift) * ROW_BYTES;
    // The program's cells scroll by their rows' order alone.
    auto first = rows_.begin() + top;
    auto last = rows_.begin() + bottom;
    if (downward > 0) {
        std::memmove(base, base + static_cast<size_t>(shift) * ROW_BYTES, kept);
        std::rotate(first, first + shift, last);
        erase(bottom - shift, 0, bottom, SCREEN_COLUMNS);
    } else {
        std::memmove(base + static_cast<size_t>(shift) * ROW_BYTES, base, kept);
        std::rotate(first, last - shift, last);
        erase(top, 0, top + shift, SCREEN_COLUMNS);
    }
    return true;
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
        uint8_t* cell = cellAt(video_, r, rect->left);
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

// Printable ASCII, one character to a cell, along a row.
void ConsoleScreen::putStraight(std::string_view text, int row, int column)
{
    if (!onScreen(row, column)) return;
    size_t count = std::min(text.size(), static_cast<size_t>(SCREEN_COLUMNS - column));
    uint8_t* cell = cellAt(video_, row, column);
    ProgramCell* kept = cells_.data() + slot(row, column);
    for (size_t i = 0; i < count; ++i, cell += 2, ++kept) {
        auto character = static_cast<uint8_t>(text[i]);
        cell[0] = character;
        cell[1] = attribute_;
        kept->chars = {character, 0, 0};
        kept->pen = pen_;
        kept->width = 1;
        kept->character = character;
        kept->attribute = attribute_;
        kept->drawn = fromProgram_;
    }
}

void ConsoleScreen::altScreen(bool on)
{
    if (on == onAltScreen_) return;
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
        if (row == cursor.row && end == 0) break;
        uint8_t shown = PLAIN_ATTRIBUTE;
        for (int column = 0; column < end; ++column) {
            uint8_t attribute = video_.attribute(row, column);
            if (attribute != shown) text += sgrFor(attribute);
            shown = attribute;
            auto character = static_cast<char>(video_.character(row, column));
            text += utf8FromCp437(std::string_view(&character, 1), true);
        }
        if (shown != PLAIN_ATTRIBUTE) text += "\x1b[0m";
        text += '\n';
    }
    if (!text.empty() && cleared_) text = "\x1b[H\x1b[2J" + text;
    return text;
}

}  // namespace vexta
