#include "platform/console/emulator.h"

#include <algorithm>

#include "platform/bios/video.h"
#include "platform/console/colourreduction.h"
#include "platform/console/sgrextras.h"

namespace vexta {

namespace {

Emulator& self(void* user) { return *static_cast<Emulator*>(user); }

int onPutGlyph(VTermGlyphInfo* info, VTermPos pos, void* user)
{
    self(user).screen().putGlyph(info->chars, info->width, pos.row, pos.col);
    self(user).glyphEnds(pos.col + info->width);
    return 1;
}

int onMoveCursor(VTermPos pos, VTermPos, int, void* user)
{
    self(user).screen().moveCursor(pos.row, pos.col);
    return 1;
}

int onScrollRect(VTermRect rect, int downward, int rightward, void* user)
{
    if (rightward != 0 || rect.start_col != 0 || rect.end_col != SCREEN_COLUMNS) return 0;
    return self(user).screen().scrollRows(rect.start_row, rect.end_row, downward) ? 1 : 0;
}

int onMoveRect(VTermRect dest, VTermRect src, void* user)
{
    self(user).screen().moveRect(dest.start_row, dest.start_col, src.start_row, src.start_col,
                                 src.end_row - src.start_row, src.end_col - src.start_col);
    return 1;
}

int onErase(VTermRect rect, int, void* user)
{
    self(user).screen().erase(rect.start_row, rect.start_col, rect.end_row, rect.end_col);
    return 1;
}

int onInitPen(void* user)
{
    self(user).setPen(Pen{}, CellPen{});
    return 1;
}

// Faint and concealed arrive as a font (SgrExtras).
void setFontRenditions(CellPen& pen, int font)
{
    pen.dim = font & FONT_FAINT;
    pen.invisible = font & FONT_CONCEALED;
}

CellColour cellColour(const VTermColor& colour)
{
    if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return {};
    if (VTERM_COLOR_IS_INDEXED(&colour)) return {CellColour::Kind::Indexed, colour.indexed.idx, 0, 0};
    return {CellColour::Kind::Rgb, colour.rgb.red, colour.rgb.green, colour.rgb.blue};
}

int onSetPenAttr(VTermAttr attr, VTermValue* value, void* user)
{
    self(user).setPenAttribute(attr, *value);
    return 1;
}

int onSetTermProp(VTermProp prop, VTermValue* value, void* user)
{
    if (prop == VTERM_PROP_ALTSCREEN) self(user).screen().altScreen(value->boolean);
    if (prop == VTERM_PROP_MOUSE) self(user).setMouseMode(value->number);
    return 1;
}

void onOutput(const char* bytes, size_t length, void* user) { self(user).send(bytes, length); }

// libvterm's calls back into the screen. An emulator that overran stops between slices, never
// inside these, so they may allocate (what is sent back) as any code does.
const VTermStateCallbacks STATE_CALLBACKS = {
    .putglyph = onPutGlyph,
    .movecursor = onMoveCursor,
    .scrollrect = onScrollRect,
    .moverect = onMoveRect,
    .erase = onErase,
    .initpen = onInitPen,
    .setpenattr = onSetPenAttr,
    .settermprop = onSetTermProp,
    .bell = nullptr,
    .resize = nullptr,
    .setlineinfo = nullptr,
};

}  // namespace

Emulator::Emulator(ConsoleScreen& screen, BoundedWork& watch)
    : screen_(screen), watch_(watch), vterm_(vterm_new(SCREEN_ROWS, SCREEN_COLUMNS), vterm_free)
{
    VTermState* state = vterm_obtain_state(vterm_.get());
    vterm_set_utf8(vterm_.get(), 1);
    vterm_output_set_callback(vterm_.get(), onOutput, this);
    vterm_state_set_callbacks(state, &STATE_CALLBACKS, this);
    vterm_state_reset(state, 1);
}

namespace {

// Shorter runs are not worth the cursor address that follows them.
constexpr size_t SHORTEST_STRAIGHT_RUN = 8;
// libvterm is given the bytes in slices of this at most: its work per call stays bounded.
constexpr size_t SLICE = 4096;

}  // namespace

// The work goes in slices of whole units, and stops between two once the watch says the time is
// up: it is bounded by the size of a slice, and libvterm is never left in the middle of one.
void Emulator::write(std::string_view bytes) { writeSlices(bytes, false); }

void Emulator::writeWatched(std::string_view bytes) { writeSlices(bytes, true); }

void Emulator::writeSlices(std::string_view bytes, bool watched)
{
    while (!bytes.empty()) {
        if (watched && watch_.overrun()) return;
        size_t slice = wholeUnits(bytes, SLICE);
        writeSlice(bytes.substr(0, slice));
        bytes.remove_prefix(slice);
    }
}

void Emulator::writeSlice(std::string_view bytes)
{
    if (!fastText_) {
        vterm_input_write(vterm_.get(), bytes.data(), bytes.size());
        return;
    }
    for (size_t at = 0; at < bytes.size();) {
        std::string_view rest = bytes.substr(at);
        size_t run = fast_.plainRun(rest);
        if (run >= SHORTEST_STRAIGHT_RUN) {
            // The character after the straight ones goes through libvterm, so that it knows the
            // last glyph (for REP and combining marks) and where the cursor stands.
            at += putStraight(rest.substr(0, run));
            vterm_input_write(vterm_.get(), bytes.data() + at, 1);
            at += 1;
            continue;
        }
        size_t through = std::max<size_t>(fast_.passed(rest, SHORTEST_STRAIGHT_RUN), 1);
        vterm_input_write(vterm_.get(), rest.data(), through);
        at += through;
    }
}

// Characters printed where the cursor stands, up to the column before the last: there libvterm
// would not wrap, so each lands in the next cell. Not while a wrap may be pending: libvterm keeps
// one from a glyph that reached the last column through moves that do not clear it (DECRC), so
// only its next glyph elsewhere, or the address sent here, says there is none. Then libvterm's
// cursor is put after them. All but the run's last character; returns how many.
size_t Emulator::putStraight(std::string_view run)
{
    if (maybePendingWrap_) return 0;
    VTermPos cursor{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_.get()), &cursor);
    if (cursor.col >= SCREEN_COLUMNS - 1 || !onScreen(cursor.row, cursor.col)) return 0;
    size_t room = static_cast<size_t>(SCREEN_COLUMNS - 1 - cursor.col);
    size_t count = std::min(run.size() - 1, room);
    if (count == 0) return 0;
    screen_.putStraight(run.substr(0, count), cursor.row, cursor.col);
    std::string_view address = cursorAddress(cursor.row + 1, cursor.col + static_cast<int>(count) + 1);
    vterm_input_write(vterm_.get(), address.data(), address.size());
    maybePendingWrap_ = false;
    return count;
}

// CUP to a row and column of the screen (both at most 999), in the buffer kept for it.
std::string_view Emulator::cursorAddress(int row, int column)
{
    char* out = address_.data();
    auto number = [&out](int value) {
        if (value >= 100) *out++ = static_cast<char>('0' + value / 100);
        if (value >= 10) *out++ = static_cast<char>('0' + value / 10 % 10);
        *out++ = static_cast<char>('0' + value % 10);
    };
    *out++ = '\x1b';
    *out++ = '[';
    number(row);
    *out++ = ';';
    number(column);
    *out++ = 'H';
    return {address_.data(), static_cast<size_t>(out - address_.data())};
}

void Emulator::send(const char* bytes, size_t length) { output_.append(bytes, length); }

// The pen in DOS terms for video memory, and as the program set it for the cells beside it;
// changed where it is kept, as libvterm reports one attribute after another.
void Emulator::setPenAttribute(VTermAttr attr, const VTermValue& value)
{
    Pen& pen = pen_;
    CellPen& cell = cellPen_;
    switch (attr) {
    case VTERM_ATTR_BOLD: pen.bold = cell.bold = value.boolean; break;
    case VTERM_ATTR_UNDERLINE: cell.underline = static_cast<uint8_t>(std::clamp(value.number, 0, 3)); break;
    case VTERM_ATTR_ITALIC: cell.italic = value.boolean; break;
    case VTERM_ATTR_BLINK: pen.blink = cell.blink = value.boolean; break;
    case VTERM_ATTR_REVERSE: pen.reverse = cell.reverse = value.boolean; break;
    case VTERM_ATTR_STRIKE: cell.strike = value.boolean; break;
    case VTERM_ATTR_FONT: setFontRenditions(cell, value.number); break;
    case VTERM_ATTR_FOREGROUND:
        pen.fg = sixteenColourIndex(value.color, true);
        cell.fg = cellColour(value.color);
        break;
    case VTERM_ATTR_BACKGROUND:
        pen.bg = sixteenColourIndex(value.color, false);
        cell.bg = cellColour(value.color);
        break;
    default: return;
    }
    screen_.setPen(attributeForPen(pen), cell);
}

void Emulator::setPen(const Pen& pen, const CellPen& cellPen)
{
    pen_ = pen;
    cellPen_ = cellPen;
    screen_.setPen(attributeForPen(pen), cellPen);
}

std::string Emulator::key(VTermKey key, VTermModifier modifier)
{
    vterm_keyboard_key(vterm_.get(), key, modifier);
    return takeOutput();
}

std::string Emulator::character(uint32_t c, VTermModifier modifier)
{
    vterm_keyboard_unichar(vterm_.get(), c, modifier);
    return takeOutput();
}

// libvterm encodes the report in the form the program asked for.
std::string Emulator::mouse(const MouseReport& report)
{
    int modifiers =
        (report.shift ? VTERM_MOD_SHIFT : 0) | (report.alt ? VTERM_MOD_ALT : 0) | (report.ctrl ? VTERM_MOD_CTRL : 0);
    auto modifier = static_cast<VTermModifier>(modifiers);
    vterm_mouse_move(vterm_.get(), report.row, report.column, modifier);
    if (!report.motion && report.button != 0) vterm_mouse_button(vterm_.get(), report.button, report.pressed, modifier);
    return takeOutput();
}

}  // namespace vexta
