#include "platform/host/renderer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/textmode/codepage.h"
#include "platform/textmode/colourorder.h"

namespace vexta {

namespace {

constexpr std::string_view CSI = "\x1b[";
// clang-format off
constexpr std::string_view NOTICE[] = {"vexta needs a terminal of at least 80 x 24.",
                                        "Make the window larger: keys wait until then."};
// clang-format on

// The monochrome adapter's attributes: the low three bits of foreground and background decide.
constexpr uint8_t MONO_UNDERLINE = 0x01;
constexpr uint8_t MONO_REVERSE_BACKGROUND = 0x07;

// Gaps of unchanged cells longer than this are always skipped with a cursor movement.
constexpr int LONGEST_REWRITTEN_GAP = 8;

// Where the main loop turns its activity mark, and the glyphs it turns through.
constexpr int MARK_ROW = 0;
constexpr int MARK_COLUMN = 78;
constexpr std::string_view MARK_PHASES = "\xC4\\|/";
constexpr int LAST_ROW = SCREEN_ROWS - 1;

bool blankCharacter(uint8_t character) { return character == 0 || character == ' ' || character == 0xFF; }

bool rowBlank(const VideoAdapter& video, int row, int except = -1)
{
    for (int column = 0; column < SCREEN_COLUMNS; ++column)
        if (column != except && !blankCharacter(video.character(row, column))) return false;
    return true;
}

// A dialog's empty line: nothing but a frame's sides in columns 1 and 78 (and the screen digit
// at row 2, column 1). A line of a program's output shows something else.
bool emptyWithinFrame(const VideoAdapter& video, int row)
{
    constexpr uint8_t SINGLE_SIDE = 0xB3, DOUBLE_SIDE = 0xBA;
    constexpr int DIGIT_ROW = 2, LEFT_SIDE = 1, RIGHT_SIDE = SCREEN_COLUMNS - 2;
    for (int column = 0; column < SCREEN_COLUMNS; ++column) {
        uint8_t character = video.character(row, column);
        bool side = column == LEFT_SIDE || column == RIGHT_SIDE;
        if (side && (character == SINGLE_SIDE || character == DOUBLE_SIDE)) continue;
        if (row == DIGIT_ROW && column == LEFT_SIDE) continue;
        if (!blankCharacter(character)) return false;
    }
    return true;
}

// The row of the BIOS cursor while it shows: not parked off the screen nor given a shape the VGA
// does not show (start line above the end line, or bit 5 of the start set); else -1.
int shownCursorRow(const VideoAdapter& video)
{
    CursorShape shape = video.cursorShape();
    bool shapeShows = !(shape.start & 0x20) && shape.start <= shape.end;
    int row = video.cursor().row;
    return video.cursorVisible() && shapeShows && row < SCREEN_ROWS ? row : -1;
}

bool holdsOnlyTheMark(const VideoAdapter& video)
{
    uint8_t mark = video.character(MARK_ROW, MARK_COLUMN);
    return rowBlank(video, MARK_ROW, MARK_COLUMN) &&
           (blankCharacter(mark) || MARK_PHASES.find(static_cast<char>(mark)) != std::string_view::npos);
}

void appendNumber(std::string& out, int value)
{
    std::array<char, 12> text{};
    char* end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    out.append(text.data(), end);
}

size_t digits(int value)
{
    size_t count = 1;
    for (; value >= 10; value /= 10) ++count;
    return count;
}

}  // namespace

void Renderer::renditionChanges(const Pen& from, const Pen& to, Sgr& parameters)
{
    if (from.bold != to.bold) parameters.add(to.bold ? 1 : 22);
    if (from.underline != to.underline) parameters.add(to.underline ? 4 : 24);
    if (from.blink != to.blink) parameters.add(to.blink ? 5 : 25);
    if (from.reverse != to.reverse) parameters.add(to.reverse ? 7 : 27);
    if (from.fg != to.fg) parameters.add(to.fg < 0 ? 39 : to.fg < 8 ? 30 + to.fg : 90 + to.fg - 8);
    if (from.bg != to.bg) parameters.add(to.bg < 0 ? 49 : to.bg < 8 ? 40 + to.bg : 100 + to.bg - 8);
}

Renderer::Renderer(TerminalCaps caps) : caps_(std::move(caps)), glyphs_(caps_), cells_(caps_.cells, caps_.utf8) {}

void Renderer::resize(int columns, int rows)
{
    columns_ = columns;
    rows_ = rows;
    invalidate();
}

void Renderer::invalidate()
{
    cellsKnown_ = false;
    shownBorder_.reset();
    pen_.reset();
    cursorRow_ = cursorColumn_ = -1;
    cursorState_ = CursorState::Unknown;
    cursorShape_ = nullptr;
    noticeShown_ = false;
    alternateCharset_.reset();
    cells_.forget();
}

Pen Renderer::penFor(uint8_t attribute, uint8_t mode) const
{
    Pen pen;
    pen.blink = (attribute & 0x80) && caps_.blink;
    bool bright = attribute & 0x08;
    if (mode == MODE_MONOCHROME || caps_.colours < 8) {
        uint8_t foreground = attribute & 0x07;
        uint8_t background = attribute >> 4 & 0x07;
        if (invisible(attribute)) return Pen{};
        pen.reverse = foreground == 0 && background == MONO_REVERSE_BACKGROUND && caps_.reverse;
        pen.underline = foreground == MONO_UNDERLINE && background == 0 && caps_.underline;
        pen.bold = bright && caps_.bold;
        return pen;
    }
    pen.bg = ansiFromDosColour(attribute >> 4 & 0x07);
    if (caps_.colours >= 16) {
        pen.fg = ansiFromDosColour(attribute & 0x0F);
    } else {
        pen.fg = ansiFromDosColour(attribute & 0x07);
        pen.bold = bright && caps_.bold;
    }
    return pen;
}

// On a monochrome adapter black on black shows nothing at all, whatever the character.
bool Renderer::invisible(uint8_t attribute) const
{
    bool mono = mode_ == MODE_MONOCHROME || caps_.colours < 8;
    return mono && (attribute & 0x77) == 0;
}

Pen Renderer::borderPen() const
{
    Pen pen;
    if (mode_ == MODE_MONOCHROME || caps_.colours < 8) return pen;
    uint8_t border = shownBorder_.value_or(0);
    pen.bg = ansiFromDosColour(caps_.colours >= 16 ? border & 0x0F : border & 0x07);
    pen.fg = pen_ && pen_->fg >= 0 ? pen_->fg : 7;
    return pen;
}

GlyphSet::Glyph Renderer::glyph(Cell cell) const
{
    if (invisible(cell.attribute)) return glyphs_.glyph(' ');
    return glyphs_.glyph(cell.character);
}

// The line-drawing set is switched on for its glyphs and off for all other text.
void Renderer::setCharset(bool alternate)
{
    if (glyphs_.drawing() != GlyphSet::Drawing::AlternateCharset || alternateCharset_ == alternate) return;
    out_ += alternate ? caps_.enterAlternateCharset : caps_.leaveAlternateCharset;
    alternateCharset_ = alternate;
}

std::string Renderer::begin() const
{
    std::string text = caps_.marginsOff;
    if (glyphs_.drawing() == GlyphSet::Drawing::AlternateCharset) text += caps_.enableAlternateCharset;
    return text;
}

std::string Renderer::end() const
{
    std::string text = "\x1b[0m";
    if (glyphs_.drawing() == GlyphSet::Drawing::AlternateCharset) text += caps_.leaveAlternateCharset;
    text += caps_.marginsOn;
    text += caps_.resetCursorShape;
    text += caps_.showCursor;
    return text;
}

// On 24 rows one row of the 25 stays off the terminal: row 0 while it holds nothing but the
// activity mark; else row 24 while it is blank; else, of row 0, row 24 and the rows empty within
// a frame, the one that holds least, by the cells that show a character, the lowest of equals
// (between a command's output and the prompt under it, a frame's empty line). That is never the
// menu bar's row while a dialog has a line of its frame to spare, and never the first line of a
// command's output above blank rows, nor the row the cursor shows in; a screen full of output
// loses its top line, as a terminal of 24 rows scrolls it away, never one from the middle. The
// choice follows the cells and the cursor's row alone, so it changes only with them; the mark
// turning never changes it, and a row left out stays out while none holds less.
int Renderer::chooseDroppedRow(const VideoAdapter& video) const
{
    if (rows_ >= SCREEN_ROWS) return -1;
    // A program given the rows the terminal shows has none below them.
    if (cells_.programRows() < SCREEN_ROWS) return LAST_ROW;
    if (holdsOnlyTheMark(video)) return MARK_ROW;
    if (rowBlank(video, LAST_ROW)) return LAST_ROW;
    std::array<int, SCREEN_ROWS> held{};
    for (int row = 0; row < SCREEN_ROWS; ++row)
        for (int column = 0; column < SCREEN_COLUMNS; ++column)
            held[row] += !blankCharacter(video.character(row, column));
    int typing = shownCursorRow(video);
    auto candidate = [&](int row) {
        return row != typing && (row == MARK_ROW || row == LAST_ROW || emptyWithinFrame(video, row));
    };
    int least = -1;
    for (int row = LAST_ROW; row >= 0; --row)
        if (candidate(row) && (least < 0 || held[row] < held[least])) least = row;
    if (dropped_ >= 0 && candidate(dropped_) && held[dropped_] == held[least]) return dropped_;
    return least;
}

Renderer::Cell Renderer::wanted(const VideoAdapter& video, int row, int column) const
{
    if (mark_ && row == MARK_ROW + 1 && column == MARK_COLUMN) return *mark_;  // row 1 stands on top
    return Cell{video.character(row, column), video.attribute(row, column)};
}

const std::string& Renderer::update(const VideoAdapter& video)
{
    out_.clear();
    if (tooSmall()) {
        if (!noticeShown_) showNotice();
        return out_;
    }
    if (noticeShown_ || video.mode() != mode_) {
        noticeShown_ = false;
        cellsKnown_ = false;
    }
    mode_ = video.mode();
    int dropped = chooseDroppedRow(video);
    if (dropped != dropped_) cellsKnown_ = false;
    dropped_ = dropped;
    mark_.reset();
    if (dropped_ == MARK_ROW && holdsOnlyTheMark(video) && !blankCharacter(video.character(MARK_ROW, MARK_COLUMN)))
        mark_ = Cell{video.character(MARK_ROW, MARK_COLUMN), video.attribute(MARK_ROW, MARK_COLUMN)};
    cells_.beginFrame(video);
    if (!cellsKnown_) {
        repaintAll(video);
    } else {
        for (int row = 0; row < SCREEN_ROWS; ++row)
            if (row != dropped_) drawRow(video, row, false);
    }
    if (shownBorder_ != video.border()) {
        shownBorder_ = video.border();
        paintOutside();
    }
    placeCursor(video);
    return out_;
}

// Clears the whole terminal (in the border colour where erasing fills with the background) and
// draws every cell.
void Renderer::repaintAll(const VideoAdapter& video)
{
    shownBorder_ = video.border();
    if (caps_.backColourErase) {
        setPen(borderPen());
    } else {
        setPen(Pen{});
    }
    out_ += CSI;
    out_ += "H";
    out_ += CSI;
    out_ += "2J";
    cursorRow_ = cursorColumn_ = 0;
    if (!caps_.backColourErase) paintOutside();
    for (int row = 0; row < SCREEN_ROWS; ++row)
        if (row != dropped_) drawRow(video, row, true);
    cellsKnown_ = true;
}

// Sends the changed cells of one row of video memory. A short run of unchanged cells between
// two changes is written again when that is cheaper than moving the cursor over it.
void Renderer::drawRow(const VideoAdapter& video, int row, bool every)
{
    bool marked = mark_ && row == MARK_ROW + 1;
    if (!every && !marked && rowShown(video, row) && !cells_.rowDiffers(row)) return;
    int line = lineOf(row);
    auto wanted = [&](int column) { return this->wanted(video, row, column); };
    auto changed = [&](int column) {
        return every || !(shown_[row * SCREEN_COLUMNS + column] == wanted(column)) || cells_.differs(row, column);
    };
    for (int column = 0; column < SCREEN_COLUMNS; ++column) {
        if (!changed(column)) continue;
        if (cursorRow_ == line && cursorColumn_ >= 0 && cursorColumn_ < column &&
            column - cursorColumn_ <= LONGEST_REWRITTEN_GAP) {
            Pen pen = pen_.value_or(Pen{});
            size_t rewrite = pen_ ? 0 : SIZE_MAX / 2;
            for (int gap = cursorColumn_; gap < column; ++gap) rewrite += cellCost(pen, wanted(gap));
            if (rewrite <= movement(line, column).length)
                for (int gap = cursorColumn_; gap < column; ++gap) writeCell(row, gap, wanted(gap));
        }
        writeCell(row, column, wanted(column));
        int same = 0;
        while (column + same + 1 < SCREEN_COLUMNS && changed(column + same + 1) &&
               wanted(column + same + 1) == wanted(column))
            ++same;
        if (same > 0 && !cells_.owns(row, column) && repeatLast(row, column + 1, same, wanted(column))) column += same;
    }
}

// The cell just written, again in the next count cells, by REP where that is shorter than the
// glyphs themselves; false when the cells are left to be written one by one. Only an ASCII
// character in the terminal's own set is repeated: tmux and several terminals repeat nothing else.
bool Renderer::repeatLast(int row, int from, int count, Cell cell)
{
    GlyphSet::Glyph shown = glyph(cell);
    bool ascii = shown.bytes.size() == 1 && static_cast<uint8_t>(shown.bytes[0]) < 0x80 && !shown.alternate;
    if (!caps_.repeatCharacter || !ascii) return false;
    if (CSI.size() + digits(count) + 1 >= static_cast<size_t>(count)) return false;
    out_ += CSI;
    appendNumber(out_, count);
    out_ += 'b';
    std::fill_n(shown_.begin() + row * SCREEN_COLUMNS + from, count, cell);
    cursorColumn_ += count;
    if (cursorColumn_ >= columns_) cursorRow_ = cursorColumn_ = -1;
    return true;
}

// Video memory keeps a row as the shown cells do, character then attribute: one comparison
// tells that most rows need nothing.
bool Renderer::rowShown(const VideoAdapter& video, int row) const
{
    static_assert(sizeof(Cell) == 2);
    const uint8_t* memory = video.memory.data() + static_cast<size_t>(row) * SCREEN_COLUMNS * 2;
    return std::memcmp(memory, shown_.data() + static_cast<size_t>(row) * SCREEN_COLUMNS, SCREEN_COLUMNS * 2) == 0;
}

size_t Renderer::cellCost(Pen& pen, Cell cell) const
{
    Pen next = penFor(cell.attribute, mode_);
    size_t cost = glyph(cell).bytes.size() + (next == pen ? 0 : penChange(pen, next).length());
    pen = next;
    return cost;
}

void Renderer::writeCell(int row, int column, Cell cell)
{
    if (cells_.owns(row, column)) {
        writeProgramCell(row, column, cell);
        return;
    }
    cells_.paintedPlain(row, column);
    moveTo(lineOf(row), column);
    setPen(penFor(cell.attribute, mode_));
    GlyphSet::Glyph shown = glyph(cell);
    setCharset(shown.alternate);
    out_ += shown.bytes;
    shown_[row * SCREEN_COLUMNS + column] = cell;
    // Writing the terminal's last column leaves the cursor where terminals disagree.
    if (++cursorColumn_ >= columns_) cursorRow_ = cursorColumn_ = -1;
}

// A cell as the program drew it. The right half of a wide character comes with its left: just
// drawn, it needs nothing more; alone, the whole character is drawn again.
void Renderer::writeProgramCell(int row, int column, Cell cell)
{
    int from = cells_.leader(row, column);
    if (from != column && cursorRow_ == lineOf(row) && cursorColumn_ == column + 1) {
        shown_[row * SCREEN_COLUMNS + column] = cell;
        return;
    }
    moveTo(lineOf(row), from);
    setCharset(false);
    bool penKept = !pen_.has_value();
    int width = cells_.paint(out_, row, from, penKept);
    pen_.reset();  // the terminal's rendition is the program cell's, not one of the video pens
    for (int i = 0; i < width; ++i) {
        auto at = static_cast<size_t>(row * SCREEN_COLUMNS + from + i);
        shown_[at] = Cell{cells_.videoByte(at * 2), cells_.videoByte(at * 2 + 1)};
    }
    cursorColumn_ += width;
    if (cursorColumn_ >= columns_) cursorRow_ = cursorColumn_ = -1;
}

// Everything right of column 79 and below row 24, in the border colour.
void Renderer::paintOutside()
{
    Pen border = borderPen();
    if (columns_ > SCREEN_COLUMNS) {
        for (int row = 0; row < shownRows(); ++row) {
            moveTo(row, SCREEN_COLUMNS);
            setPen(border);
            if (caps_.backColourErase) {
                out_ += CSI;
                out_ += 'K';
            } else {
                out_.append(static_cast<size_t>(columns_ - SCREEN_COLUMNS), ' ');
                cursorRow_ = cursorColumn_ = -1;
            }
        }
    }
    if (rows_ > SCREEN_ROWS) {
        moveTo(SCREEN_ROWS, 0);
        setPen(border);
        if (caps_.backColourErase) {
            out_ += CSI;
            out_ += 'J';
        } else {
            for (int row = SCREEN_ROWS; row < rows_; ++row) {
                moveTo(row, 0);
                out_.append(static_cast<size_t>(columns_), ' ');
                cursorRow_ = cursorColumn_ = -1;
            }
        }
    }
}

// The BIOS cursor: hidden unless it shows (above); otherwise at its cell, as a block or an
// underline by how much of the cell it covers.
void Renderer::placeCursor(const VideoAdapter& video)
{
    CursorShape shape = video.cursorShape();
    int row = shownCursorRow(video);
    if (row < 0 || row == dropped_) {
        if (cursorState_ != CursorState::Hidden) out_ += caps_.hideCursor;
        cursorState_ = CursorState::Hidden;
        return;
    }
    int cellHeight = video.mode() == MODE_MONOCHROME ? 14 : 8;
    bool block = (shape.end - shape.start + 1) * 2 >= cellHeight;
    const std::string* wantedShape = block ? &caps_.blockCursor : &caps_.underlineCursor;
    if (cursorState_ != CursorState::Shown) {
        out_ += caps_.showCursor;
        cursorShape_ = nullptr;  // showing the cursor may reset its blinking
    }
    cursorState_ = CursorState::Shown;
    if (cursorShape_ != wantedShape) out_ += *wantedShape;
    cursorShape_ = wantedShape;
    moveTo(lineOf(video.cursor().row), video.cursor().column);
}

void Renderer::showNotice()
{
    setPen(Pen{});
    setCharset(false);
    out_ += CSI;
    out_ += "H";
    out_ += CSI;
    out_ += "2J";
    for (size_t line = 0; line < std::size(NOTICE) && line < static_cast<size_t>(rows_); ++line) {
        if (line > 0) out_ += "\r\n";
        out_ += NOTICE[line].substr(0, static_cast<size_t>(std::max(columns_ - 1, 0)));
    }
    out_ += caps_.hideCursor;
    cellsKnown_ = false;
    shownBorder_.reset();
    cursorRow_ = cursorColumn_ = -1;
    cursorState_ = CursorState::Hidden;
    noticeShown_ = true;
}

void Renderer::moveTo(int row, int column)
{
    Movement move = movement(row, column);
    switch (move.step) {
    case Step::None: return;
    case Step::Absolute:
        out_ += CSI;
        if (row > 0 || column > 0) appendNumber(out_, row + 1);
        if (column > 0) {
            out_ += ';';
            appendNumber(out_, column + 1);
        }
        out_ += 'H';
        break;
    case Step::Return: out_ += '\r'; break;
    case Step::Column:
        out_ += CSI;
        appendNumber(out_, column + 1);
        out_ += 'G';
        break;
    case Step::Horizontal: {
        int distance = column - cursorColumn_;
        out_ += CSI;
        if (std::abs(distance) != 1) appendNumber(out_, std::abs(distance));
        out_ += distance > 0 ? 'C' : 'D';
        break;
    }
    case Step::ReturnNewline: out_ += "\r\n"; break;
    case Step::Newline: out_ += '\n'; break;
    }
    cursorRow_ = row;
    cursorColumn_ = column;
}

// The shortest way there: an absolute address, or a step from where the cursor is known to be;
// of equally short ones the first in this order. Only its length is worked out here: the gaps
// of a row ask for many that are never sent.
Renderer::Movement Renderer::movement(int row, int column) const
{
    if (row == cursorRow_ && column == cursorColumn_) return {Step::None, 0};
    size_t absolute =
        CSI.size() + (row > 0 || column > 0 ? digits(row + 1) : 0) + (column > 0 ? 1 + digits(column + 1) : 0) + 1;
    Movement best{Step::Absolute, absolute};
    if (cursorRow_ < 0) return best;
    auto consider = [&best](Step step, size_t length) {
        if (length < best.length) best = {step, length};
    };
    if (row == cursorRow_) {
        if (column == 0) consider(Step::Return, 1);
        if (caps_.columnAddress) consider(Step::Column, CSI.size() + digits(column + 1) + 1);
        int distance = std::abs(column - cursorColumn_);
        consider(Step::Horizontal, CSI.size() + (distance == 1 ? 0 : digits(distance)) + 1);
    } else if (row == cursorRow_ + 1) {
        if (column == 0) consider(Step::ReturnNewline, 2);
        if (column == cursorColumn_) consider(Step::Newline, 1);
    }
    return best;
}

void Renderer::setPen(const Pen& pen)
{
    if (pen_ == pen) return;
    penChange(pen_, pen).appendTo(out_);
    pen_ = pen;
}

size_t Renderer::Sgr::length() const
{
    if (count == 0) return 0;
    size_t length = CSI.size() + (count - 1) + 1;
    for (size_t i = 0; i < count; ++i) length += digits(parameters[i]);
    return length;
}

void Renderer::Sgr::appendTo(std::string& out) const
{
    if (count == 0) return;
    out += CSI;
    for (size_t i = 0; i < count; ++i) {
        if (i) out += ';';
        appendNumber(out, parameters[i]);
    }
    out += 'm';
}

// The shorter of the changes from the current pen and a reset followed by what differs from
// the default pen; nothing when the pen stays as it is.
Renderer::Sgr Renderer::penChange(const std::optional<Pen>& from, const Pen& to) const
{
    Sgr fromReset;
    fromReset.add(0);
    renditionChanges(Pen{}, to, fromReset);
    if (!from) return fromReset;
    Sgr incremental;
    renditionChanges(*from, to, incremental);
    if (incremental.count == 0) return incremental;
    return incremental.length() <= fromReset.length() ? incremental : fromReset;
}

}  // namespace vexta
