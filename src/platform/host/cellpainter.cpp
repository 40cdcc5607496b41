/*
 * Paints a program's cells on the terminal as escape sequences, keeping as much of their colour
 * and style as the terminal can show. beginFrame sets the adapter and decides whether painting is
 * possible at all, so it comes before the questions about cells. A cell belongs to the program
 * only while video memory still holds the character and attribute recorded for it. paint records
 * what it sent, and differs compares against that record until forget drops it.
 */
#include "platform/host/cellpainter.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/console/colourreduction.h"
#include "platform/console/screen.h"
#include "platform/textmode/codepage.h"

// Last: its macros take ordinary words.
#include <curses.h>
#include <term.h>

namespace vexta {

namespace {

bool present(const char* capability)
{
    // tigetstr answers -1 for a name that is not a string capability and null for one the terminal
    // lacks. The terminfo entry must be loaded before this is called.
    char* value = tigetstr(capability);
    return value != nullptr && value != reinterpret_cast<char*>(-1) && *value != '\0';
}

// tmux's choice among the 256: the nearest of xterm's colour cube, or of its grey ramp when that
// is nearer.
int nearestOf256(int red, int green, int blue)
{
    static constexpr int LEVELS[] = {0x00, 0x5f, 0x87, 0xaf, 0xd7, 0xff};
    // From the second level on the steps are 40 apart, so the division finds the nearest: 200
    // gives 4, which is level 215.
    auto toCube = [](int v) { return v < 48 ? 0 : v < 114 ? 1 : (v - 35) / 40; };
    int qr = toCube(red), qg = toCube(green), qb = toCube(blue);
    int cr = LEVELS[qr], cg = LEVELS[qg], cb = LEVELS[qb];
    int cube = 16 + 36 * qr + 6 * qg + qb;
    if (cr == red && cg == green && cb == blue) return cube;
    int average = (red + green + blue) / 3;
    // The ramp runs from 8 to 238 in steps of 10. A grey of 128 gives index 12, exactly 128, and
    // so colour 244; the cube's nearest is 135. Averages below 3 still give 0, as the division
    // truncates towards zero.
    int greyIndex = average > 238 ? 23 : (average - 3) / 10;
    int grey = 8 + 10 * greyIndex;
    auto distance = [&](int r, int g, int b) {
        return (r - red) * (r - red) + (g - green) * (g - green) + (b - blue) * (b - blue);
    };
    return distance(grey, grey, grey) < distance(cr, cg, cb) ? 232 + greyIndex : cube;
}

std::string sixteen(int index, bool foreground, const CellCaps& caps)
{
    int base = foreground ? 30 : 40;
    if (index < 8) return std::to_string(base + index);
    // Bright colours have their own codes, 90 to 97 and 100 to 107: index 12 as foreground is 94.
    // With eight colours it becomes "34;1", and as background plain 44.
    if (caps.colours >= 16) return std::to_string(base + 60 + index - 8);
    // Eight colours: a bright foreground is the bold one.
    return std::to_string(base + index - 8) + (foreground && caps.bold ? ";1" : "");
}

}  // namespace

CellCaps currentCellCaps()
{
    CellCaps caps;
    // tigetnum is negative when the capability is absent, which counts as no colours.
    caps.colours = std::max(0, tigetnum("colors"));
    const char* colourTerm = std::getenv("COLORTERM");
    std::string_view colourTermValue = colourTerm ? colourTerm : "";
    caps.directColour = tigetflag("RGB") > 0 || tigetflag("Tc") > 0 || present("setrgbf") ||
                        colourTermValue == "truecolor" || colourTermValue == "24bit";
    caps.bold = present("bold");
    caps.dim = present("dim");
    caps.italic = present("sitm");
    caps.underline = present("smul");
    caps.styledUnderline = present("Smulx");
    caps.blink = present("blink");
    caps.reverse = present("rev");
    caps.invisible = present("invis");
    caps.strike = present("smxx");
    return caps;
}

std::string colourParameters(const CellColour& colour, bool foreground, const CellCaps& caps)
{
    std::string lead = foreground ? "38" : "48";
    // An indexed colour carries its index in the red field.
    int index = colour.red;
    int red = colour.red, green = colour.green, blue = colour.blue;
    switch (colour.kind) {
    // Nothing to add, because penSequence starts with a reset that already restores the default
    // colours.
    case CellColour::Kind::Default: return {};
    case CellColour::Kind::Indexed:
        if (index < 16) return sixteen(index, foreground, caps);
        if (caps.colours >= 256) return lead + ";5;" + std::to_string(index);
        rgbOfColourIndex(index, red, green, blue);
        return sixteen(nearestSixteen(red, green, blue), foreground, caps);
    case CellColour::Kind::Rgb:
        if (caps.directColour)
            return lead + ";2;" + std::to_string(red) + ";" + std::to_string(green) + ";" + std::to_string(blue);
        if (caps.colours >= 256) return lead + ";5;" + std::to_string(nearestOf256(red, green, blue));
        return sixteen(nearestSixteen(red, green, blue), foreground, caps);
    }
    return {};
}

std::string penSequence(const CellPen& pen, const CellCaps& caps)
{
    // Starting from a reset makes the sequence independent of the pen before it: bold in colour 1
    // on the default background is "0;1;31" between the escape and the "m".
    std::string out = "\x1b[0";
    auto add = [&out](std::string_view parameters) {
        if (parameters.empty()) return;
        out += ';';
        out += parameters;
    };
    if (pen.bold && caps.bold) add("1");
    if (pen.dim && caps.dim) add("2");
    if (pen.italic && caps.italic) add("3");
    // Underline styles above 1 go out as a subparameter, such as "4:3", and fall back to the plain
    // "4" where the terminal has no styles.
    if (pen.underline && caps.underline)
        add(caps.styledUnderline && pen.underline > 1 ? "4:" + std::to_string(pen.underline) : "4");
    if (pen.blink && caps.blink) add("5");
    if (pen.reverse && caps.reverse) add("7");
    if (pen.invisible && caps.invisible) add("8");
    if (pen.strike && caps.strike) add("9");
    add(colourParameters(pen.fg, true, caps));
    add(colourParameters(pen.bg, false, caps));
    return out + "m";
}

void CellPainter::beginFrame(const VideoAdapter& video)
{
    video_ = &video;
    // While this is false owns refuses all cells, so those painted earlier count as differing.
    active_ = screen_ != nullptr && utf8_ && caps_.colours >= 8 && video.mode() != MODE_MONOCHROME;
}

const ProgramCell& CellPainter::cell(size_t at) const
{
    return screen_->programCell(static_cast<int>(at / SCREEN_COLUMNS), static_cast<int>(at % SCREEN_COLUMNS));
}

bool CellPainter::matches(size_t at) const
{
    const ProgramCell& c = cell(at);
    // Video memory holds two bytes for a cell, character then attribute: cell 81 is at bytes 162
    // and 163. Anything else written there takes the cell from the program.
    return c.drawn && video_->memory[at * 2] == c.character && video_->memory[at * 2 + 1] == c.attribute;
}

int CellPainter::programRows() const { return screen_ ? screen_->programRows() : SCREEN_ROWS; }

// A wide character is the program's only with both its halves.
bool CellPainter::owns(int row, int column) const
{
    // Has to come first: it also guarantees the screen that cell() dereferences.
    if (!active_) return false;
    size_t at = index(row, column);
    if (!matches(at)) return false;
    const ProgramCell& c = cell(at);
    // A left half in the last column has no room for its partner and is never owned.
    if (c.width == 2) return column + 1 < SCREEN_COLUMNS && matches(at + 1) && cell(at + 1).width == 0;
    if (c.width == 0) return column > 0 && cell(at - 1).width == 2 && matches(at - 1);
    return true;
}

int CellPainter::leader(int row, int column) const
{
    // Steps back from the right half of a wide character to its left half. It reads the cell
    // directly, so a screen must be set.
    return column > 0 && cell(index(row, column)).width == 0 ? column - 1 : column;
}

bool CellPainter::differs(int row, int column) const
{
    size_t at = index(row, column);
    // A cell the program no longer owns differs as long as the painter's own text is recorded
    // there.
    if (!owns(row, column)) return painted_[at];
    return !painted_[at] || !(shown_[at] == cell(at));
}

bool CellPainter::rowDiffers(int row) const
{
    for (int column = 0; column < SCREEN_COLUMNS; ++column)
        if (differs(row, column)) return true;
    return false;
}

int CellPainter::paint(std::string& out, int row, int column, bool penKept)
{
    size_t at = index(row, column);
    const ProgramCell& c = cell(at);
    // The pen is sent only on a change, so neighbours with equal pens share one sequence. Passing
    // penKept as false forces it out again.
    if (!penKept || !lastPenValid_ || !(lastPen_ == c.pen)) out += penSequence(c.pen, caps_);
    lastPen_ = c.pen;
    lastPenValid_ = true;
    // A concealed cell shows as a blank where the terminal cannot conceal.
    bool hidden = c.pen.invisible && !caps_.invisible;
    for (char32_t ch : c.chars) {
        if (ch == 0) break;
        appendUtf8(out, hidden ? U' ' : ch);
        if (hidden) break;
    }
    int width = c.width == 2 ? 2 : 1;
    // Both halves of a wide character are recorded, or the right one would go on differing. The
    // returned width is the number of columns covered.
    for (int i = 0; i < width; ++i) {
        shown_[at + static_cast<size_t>(i)] = cell(at + static_cast<size_t>(i));
        painted_[at + static_cast<size_t>(i)] = true;
    }
    return width;
}

void CellPainter::forget()
{
    // The contents of shown_ can stay, since differs looks at them only where painted_ is set.
    // Afterwards all owned cells differ, and the next paint sends its pen.
    painted_.fill(false);
    lastPenValid_ = false;
}

}  // namespace vexta
