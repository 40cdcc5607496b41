#include "platform/console/straightsgr.h"

#include <array>

namespace vexta {

namespace {

constexpr char ESC = '\x1b';
// libvterm holds this many arguments of a sequence.
constexpr size_t MOST_ARGUMENTS = 16;
// Longer numbers are beyond what any of the forms taken here holds.
constexpr int MOST_DIGITS = 3;
constexpr int MISSING = -1;

struct Arguments {
    std::array<int, MOST_ARGUMENTS> values{};
    size_t count = 0;
};

// The parameters up to the final 'm': numbers of a few digits or empty, between semicolons. The
// length of the whole sequence, 0 when it is not of that form.
size_t parse(std::string_view bytes, Arguments& arguments)
{
    if (bytes.size() < 3 || bytes[0] != ESC || bytes[1] != '[') return 0;
    int value = MISSING;
    int digits = 0;
    for (size_t at = 2; at < bytes.size(); ++at) {
        char c = bytes[at];
        if (c >= '0' && c <= '9') {
            if (++digits > MOST_DIGITS) return 0;
            value = (value == MISSING ? 0 : value * 10) + (c - '0');
            continue;
        }
        if (c != ';' && c != 'm') return 0;
        if (arguments.count == MOST_ARGUMENTS) return 0;
        arguments.values[arguments.count++] = value;
        if (c == 'm') return at + 1;
        value = MISSING;
        digits = 0;
    }
    return 0;
}

bool byte(int value) { return value >= 0 && value <= 255; }

// The colour after 38 or 48 at `at`: 5;N or 2;R;G;B. How many arguments it takes after the 38,
// 0 when it is not one of those.
size_t extendedColour(const Arguments& arguments, size_t at, VTermColor& colour)
{
    size_t left = arguments.count - at - 1;
    const int* after = arguments.values.data() + at + 1;
    if (left >= 2 && after[0] == 5 && byte(after[1])) {
        vterm_color_indexed(&colour, static_cast<uint8_t>(after[1]));
        return 2;
    }
    if (left >= 4 && after[0] == 2 && byte(after[1]) && byte(after[2]) && byte(after[3])) {
        vterm_color_rgb(&colour, static_cast<uint8_t>(after[1]), static_cast<uint8_t>(after[2]),
                        static_cast<uint8_t>(after[3]));
        return 4;
    }
    return 0;
}

void indexed(VTermColor& colour, int index) { vterm_color_indexed(&colour, static_cast<uint8_t>(index)); }

// One argument applied as libvterm applies it; false for one it is left to libvterm with.
bool apply(const Arguments& arguments, size_t& at, TerminalPen& pen, const VTermColor& defaultFg,
           const VTermColor& defaultBg)
{
    int value = arguments.values[at];
    switch (value) {
    case MISSING:
    case 0: pen = {false, false, false, false, false, 0, 0, defaultFg, defaultBg}; return true;
    case 1: pen.bold = true; return true;
    case 3: pen.italic = true; return true;
    case 4: pen.underline = VTERM_UNDERLINE_SINGLE; return true;
    case 5: pen.blink = true; return true;
    case 7: pen.reverse = true; return true;
    case 9: pen.strike = true; return true;
    case 21: pen.underline = VTERM_UNDERLINE_DOUBLE; return true;
    case 22: pen.bold = false; return true;
    case 23: pen.italic = false; return true;
    case 24: pen.underline = 0; return true;
    case 25: pen.blink = false; return true;
    case 27: pen.reverse = false; return true;
    case 29: pen.strike = false; return true;
    case 39: pen.fg = defaultFg; return true;
    case 49: pen.bg = defaultBg; return true;
    case 38:
    case 48: {
        VTermColor& colour = value == 38 ? pen.fg : pen.bg;
        size_t taken = extendedColour(arguments, at, colour);
        at += taken;
        return taken > 0;
    }
    default: break;
    }
    if (value >= 30 && value <= 37)
        indexed(pen.fg, value - 30);
    else if (value >= 40 && value <= 47)
        indexed(pen.bg, value - 40);
    else if (value >= 90 && value <= 97)
        indexed(pen.fg, value - 90 + 8);
    else if (value >= 100 && value <= 107)
        indexed(pen.bg, value - 100 + 8);
    else
        return false;
    return true;
}

void appendNumber(std::string& out, int value)
{
    if (value >= 100) out += static_cast<char>('0' + value / 100);
    if (value >= 10) out += static_cast<char>('0' + value / 10 % 10);
    out += static_cast<char>('0' + value % 10);
}

// The arguments that give libvterm a colour: the defaults, the sixteen, the 256, the direct.
void appendColour(std::string& out, const VTermColor& colour, bool foreground)
{
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
        out += foreground ? "39;" : "49;";
        return;
    }
    if (VTERM_COLOR_IS_INDEXED(&colour)) {
        int index = colour.indexed.idx;
        if (index < 8) {
            appendNumber(out, index + (foreground ? 30 : 40));
        } else if (index < 16) {
            appendNumber(out, index - 8 + (foreground ? 90 : 100));
        } else {
            out += foreground ? "38;5;" : "48;5;";
            appendNumber(out, index);
        }
        out += ';';
        return;
    }
    out += foreground ? "38;2;" : "48;2;";
    for (int part : {colour.rgb.red, colour.rgb.green, colour.rgb.blue}) {
        appendNumber(out, part);
        out += ';';
    }
}

}  // namespace

bool sameColour(const VTermColor& a, const VTermColor& b)
{
    if (a.type != b.type) return false;
    if (VTERM_COLOR_IS_INDEXED(&a)) return a.indexed.idx == b.indexed.idx;
    return a.rgb.red == b.rgb.red && a.rgb.green == b.rgb.green && a.rgb.blue == b.rgb.blue;
}

bool samePen(const TerminalPen& a, const TerminalPen& b)
{
    return a.bold == b.bold && a.italic == b.italic && a.blink == b.blink && a.reverse == b.reverse &&
           a.strike == b.strike && a.underline == b.underline && a.font == b.font && sameColour(a.fg, b.fg) &&
           sameColour(a.bg, b.bg);
}

TerminalPen penOf(const VTermState* state)
{
    TerminalPen pen;
    VTermValue value{};
    auto flag = [&](VTermAttr attr) {
        vterm_state_get_penattr(state, attr, &value);
        return value.boolean != 0;
    };
    auto number = [&](VTermAttr attr) {
        vterm_state_get_penattr(state, attr, &value);
        return value.number;
    };
    pen.bold = flag(VTERM_ATTR_BOLD);
    pen.italic = flag(VTERM_ATTR_ITALIC);
    pen.blink = flag(VTERM_ATTR_BLINK);
    pen.reverse = flag(VTERM_ATTR_REVERSE);
    pen.strike = flag(VTERM_ATTR_STRIKE);
    pen.underline = number(VTERM_ATTR_UNDERLINE);
    pen.font = number(VTERM_ATTR_FONT);
    vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &value);
    pen.fg = value.color;
    vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &value);
    pen.bg = value.color;
    return pen;
}

size_t straightSgr(std::string_view bytes, TerminalPen& pen, const VTermColor& defaultFg, const VTermColor& defaultBg)
{
    Arguments arguments;
    size_t length = parse(bytes, arguments);
    if (length == 0) return 0;
    TerminalPen changed = pen;
    for (size_t at = 0; at < arguments.count; ++at)
        if (!apply(arguments, at, changed, defaultFg, defaultBg)) return 0;
    pen = changed;
    return length;
}

// Renditions and colours go in two sequences: together they may take more arguments than
// libvterm holds.
void appendSgrBetween(const TerminalPen& from, const TerminalPen& to, std::string& out)
{
    if (samePen(from, to)) return;
    size_t start = out.size();
    auto close = [&out](size_t opened) {
        if (out.size() == opened + 2)
            out.resize(opened);
        else
            out.back() = 'm';
    };
    out += "\x1b[";
    auto flag = [&](bool was, bool now, const char* on, const char* off) {
        if (was != now) out += now ? on : off;
    };
    flag(from.bold, to.bold, "1;", "22;");
    flag(from.italic, to.italic, "3;", "23;");
    flag(from.blink, to.blink, "5;", "25;");
    flag(from.reverse, to.reverse, "7;", "27;");
    flag(from.strike, to.strike, "9;", "29;");
    // clang-format off
    static constexpr std::array<const char*, 4> UNDERLINES = {"24;", "4;", "21;", "4:3;"};
    // clang-format on
    if (from.underline != to.underline && to.underline >= 0 && to.underline < 4)
        out += UNDERLINES[static_cast<size_t>(to.underline)];
    if (from.font != to.font) {
        appendNumber(out, 10 + to.font);
        out += ';';
    }
    close(start);
    size_t colours = out.size();
    out += "\x1b[";
    if (!sameColour(from.fg, to.fg)) appendColour(out, to.fg, true);
    if (!sameColour(from.bg, to.bg)) appendColour(out, to.bg, false);
    close(colours);
}

}  // namespace vexta
