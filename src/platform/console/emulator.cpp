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
    if (!self(user).replaying()) self(user).screen().putGlyph(info->chars, info->width, pos.row, pos.col);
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
    // Only whole-width vertical scrolls are taken here. On 0 libvterm does the scroll itself
    // through the moverect and erase callbacks.
    if (rightward != 0 || rect.start_col != 0 || rect.end_col != SCREEN_COLUMNS) return 0;
    return self(user).screen().scrollRows(rect.start_row, rect.end_row, downward) ? 1 : 0;
}

int onMoveRect(VTermRect dest, VTermRect src, void* user)
{
    // libvterm's rectangles end one past the last row and column, so the differences are the size
    // in cells.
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
    vterm_state_get_default_colors(state, &defaultFg_, &defaultBg_);
    toldPen_ = straightPen_ = penOf(state);
    vterm_state_get_cursorpos(state, &cursor_);
    toldCursor_ = cursor_;
}

namespace {

// libvterm is given the bytes in slices of this at most: its work per call stays bounded.
constexpr size_t SLICE = 4096;
// The last column is libvterm's: a glyph there leaves a wrap pending.
constexpr int STRAIGHT_END = SCREEN_COLUMNS - 1;
constexpr char ESC = '\x1b';

bool samePosition(VTermPos a, VTermPos b) { return a.row == b.row && a.col == b.col; }

}  // namespace

// The work goes in slices of whole units, and stops between two once the watch says the time is
// up: it is bounded by the size of a slice, and libvterm is never left in the middle of one.
void Emulator::write(std::string_view bytes) { writeSlices(bytes, false); }

void Emulator::writeWatched(std::string_view bytes) { writeSlices(bytes, true); }

// libvterm is told what the straight way did before the straight way stops.
void Emulator::setFastText(bool on)
{
    if (fastText_ && !on) throughLibvterm({});
    fastText_ = on;
}

void Emulator::setRows(int rows)
{
    rows = std::clamp(rows, 1, SCREEN_ROWS);
    screen_.setProgramRows(rows);
    if (rows == fast_.rows()) return;
    throughLibvterm({});
    if (int over = cursor_.row - (rows - 1); over > 0) {
        // Line feeds at the last row scroll the whole screen, as the cells and video memory
        // alike see it.
        std::string up;
        appendCursorAddress(up, {fast_.rows() - 1, 0});
        up.append(static_cast<size_t>(over), '\n');
        appendCursorAddress(up, {rows - 1, cursor_.col});
        writeSlices(up, false);
        throughLibvterm({});
    }
    vterm_set_size(vterm_.get(), rows, SCREEN_COLUMNS);
    fast_.setRows(rows);
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_.get()), &cursor_);
    toldCursor_ = cursor_;
}

void Emulator::writeSlices(std::string_view bytes, bool watched)
{
    // Video memory is in order again when the work ends, however it ends.
    struct Settled {
        ConsoleScreen& screen;
        ~Settled() { screen.settle(); }
    } settled{screen_};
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
        at += straight(bytes.substr(at));
        if (at == bytes.size()) break;
        size_t through = fast_.passed(bytes.substr(at));
        throughLibvterm(bytes.substr(at, through));
        at += through;
    }
}

// As much from the start as the straight way takes; the screen's cursor follows its own.
size_t Emulator::straight(std::string_view bytes)
{
    VTermPos start = cursor_;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t taken = straightUnit(bytes.substr(at));
        if (taken == 0) break;
        at += taken;
    }
    if (!samePosition(start, cursor_)) screen_.moveCursor(cursor_.row, cursor_.col);
    return at;
}

size_t Emulator::straightUnit(std::string_view bytes)
{
    auto c = static_cast<unsigned char>(bytes[0]);
    if (c >= 0x20 && c < 0x7F) return putAscii(bytes);
    if (c >= 0xC0) return putUtf8(bytes);
    if (c == '\r') return carriageReturn() ? 1 : 0;
    if (c == '\n') return lineFeed() ? 1 : 0;
    if (c == ESC) return straightPen(bytes);
    return 0;
}

// Characters printed where the cursor stands, up to the column before the last: there libvterm
// would not wrap, so each lands in the next cell. Not while a wrap may be pending: libvterm keeps
// one from a glyph that reached the last column through moves that do not clear it (DECRC), so
// only its next glyph elsewhere says there is none.
size_t Emulator::putAscii(std::string_view bytes)
{
    if (maybePendingWrap_) return 0;
    size_t room = static_cast<size_t>(std::max(STRAIGHT_END - cursor_.col, 0));
    size_t count = fast_.plainRun(bytes.substr(0, room));
    if (count == 0) return 0;
    screen_.putStraight(bytes.substr(0, count), cursor_.row, cursor_.col);
    cursor_.col += static_cast<int>(count) - 1;
    printed(bytes.substr(count - 1, 1), 1);
    return count;
}

// One character of the widths libvterm gives without doubt, drawn as libvterm has it drawn.
size_t Emulator::putUtf8(std::string_view bytes)
{
    if (maybePendingWrap_ || !fast_.printsPlain()) return 0;
    size_t length = 0;
    char32_t c = utf8Character(bytes, length);
    int width = certainWidth(c);
    if (width == 0 || cursor_.col + width > STRAIGHT_END) return 0;
    const uint32_t chars[2] = {c, 0};
    screen_.putGlyph(chars, width, cursor_.row, cursor_.col);
    printed(bytes.substr(0, length), width);
    return length;
}

void Emulator::printed(std::string_view glyph, int width)
{
    std::copy(glyph.begin(), glyph.end(), glyph_.begin());
    glyphLength_ = glyph.size();
    glyphAt_ = cursor_;
    glyphWidth_ = width;
    cursor_.col += width;
}

bool Emulator::carriageReturn()
{
    if (maybePendingWrap_ || !fast_.movesPlain()) return false;
    cursor_.col = 0;
    return true;
}

// Down a row, or the scroll region up by one at its last row; a row below the region is the
// screen's last or goes down as well.
bool Emulator::lineFeed()
{
    if (maybePendingWrap_ || !fast_.linefeedKnown()) return false;
    if (cursor_.row == fast_.regionBottom() - 1)
        screen_.scrollRows(fast_.regionTop(), fast_.regionBottom(), 1);
    else if (cursor_.row < fast_.rows() - 1)
        ++cursor_.row;
    if (fast_.newLine()) cursor_.col = 0;
    return true;
}

// In origin mode or on a line of double width libvterm puts the cursor back into its bounds
// after any control sequence, SGR too: then it takes them.
size_t Emulator::straightPen(std::string_view bytes)
{
    if (!fast_.movesPlain()) return 0;
    TerminalPen before = straightPen_;
    size_t length = straightSgr(bytes, straightPen_, defaultFg_, defaultBg_);
    if (length > 0) applyPen(before, straightPen_);
    return length;
}

// libvterm is told first what the straight way did: it prints the last glyph again, where it
// stood (the cells have it already), then has the cursor put and the pen changed, and takes
// those with the bytes in one. Then what they did is read back from it.
void Emulator::throughLibvterm(std::string_view bytes)
{
    VTerm* vt = vterm_.get();
    if (glyphLength_ > 0) {
        toLibvterm_.clear();
        appendCursorAddress(toLibvterm_, glyphAt_);
        toLibvterm_.append(glyph_.data(), glyphLength_);
        replaying_ = true;
        vterm_input_write(vt, toLibvterm_.data(), toLibvterm_.size());
        replaying_ = false;
        glyphLength_ = 0;
        toldCursor_ = {glyphAt_.row, glyphAt_.col + glyphWidth_};
    }
    toLibvterm_.clear();
    if (!samePosition(toldCursor_, cursor_)) appendCursorAddress(toLibvterm_, cursor_);
    appendSgrBetween(toldPen_, straightPen_, toLibvterm_);
    if (toLibvterm_.empty()) {
        vterm_input_write(vt, bytes.data(), bytes.size());
    } else {
        toLibvterm_.append(bytes);
        vterm_input_write(vt, toLibvterm_.data(), toLibvterm_.size());
    }
    VTermState* state = vterm_obtain_state(vt);
    vterm_state_get_cursorpos(state, &cursor_);
    toldCursor_ = cursor_;
    toldPen_ = straightPen_ = penOf(state);
}

// CUP to a place on the screen (both at most 999).
void Emulator::appendCursorAddress(std::string& out, VTermPos pos) const
{
    auto number = [&out](int value) {
        if (value >= 100) out += static_cast<char>('0' + value / 100);
        if (value >= 10) out += static_cast<char>('0' + value / 10 % 10);
        out += static_cast<char>('0' + value % 10);
    };
    out += "\x1b[";
    number(pos.row + 1);
    out += ';';
    number(pos.col + 1);
    out += 'H';
}

void Emulator::send(const char* bytes, size_t length) { output_.append(bytes, length); }

void Emulator::setPenAttribute(VTermAttr attr, const VTermValue& value)
{
    if (applyAttribute(attr, value)) screen_.setPen(attributeForPen(pen_), cellPen_);
}

// What an SGR on the straight way changed, as libvterm would report it, and the screen's pen
// set once for all of it.
void Emulator::applyPen(const TerminalPen& before, const TerminalPen& after)
{
    auto flag = [this](VTermAttr attr, bool was, bool now) {
        if (was != now) applyAttribute(attr, VTermValue{.boolean = now});
    };
    auto number = [this](VTermAttr attr, int was, int now) {
        if (was != now) applyAttribute(attr, VTermValue{.number = now});
    };
    flag(VTERM_ATTR_BOLD, before.bold, after.bold);
    flag(VTERM_ATTR_ITALIC, before.italic, after.italic);
    flag(VTERM_ATTR_BLINK, before.blink, after.blink);
    flag(VTERM_ATTR_REVERSE, before.reverse, after.reverse);
    flag(VTERM_ATTR_STRIKE, before.strike, after.strike);
    number(VTERM_ATTR_UNDERLINE, before.underline, after.underline);
    number(VTERM_ATTR_FONT, before.font, after.font);
    if (!sameColour(before.fg, after.fg)) applyAttribute(VTERM_ATTR_FOREGROUND, VTermValue{.color = after.fg});
    if (!sameColour(before.bg, after.bg)) applyAttribute(VTERM_ATTR_BACKGROUND, VTermValue{.color = after.bg});
    screen_.setPen(attributeForPen(pen_), cellPen_);
}

// The pen in DOS terms for video memory, and as the program set it for the cells beside it;
// changed where it is kept, as libvterm reports one attribute after another. False for an
// attribute that is neither.
bool Emulator::applyAttribute(VTermAttr attr, const VTermValue& value)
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
    default: return false;
    }
    return true;
}

void Emulator::setPen(const Pen& pen, const CellPen& cellPen)
{
    pen_ = pen;
    cellPen_ = cellPen;
    screen_.setPen(attributeForPen(pen), cellPen);
}

std::string Emulator::key(VTermKey key, VTermModifier modifier)
{
    // The encoded bytes arrive through onOutput during this call. Anything still waiting in the
    // buffer is returned ahead of them.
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
