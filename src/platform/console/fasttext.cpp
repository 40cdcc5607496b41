#include "platform/console/fasttext.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/strings/printableword.h"
#include "platform/textmode/codepage.h"

namespace vexta {

namespace {

constexpr char ESC = '\x1b';
constexpr char SO = '\x0e';
constexpr char SI = '\x0f';

bool printable(char c) { return c >= 0x20 && c < 0x7F; }

// The numbers of a parameter list, as far as the modes need them, -1 for a number left out.
template <typename Each>
void eachNumberOrMissing(std::string_view parameters, Each each)
{
    int value = -1;
    for (char c : parameters) {
        if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value * 10) + (c - '0');
            if (value > 65535) value = 65535;
        } else if (c == ';' || c == ':') {
            each(value);
            value = -1;
        }
    }
    each(value);
}

// The same, a number left out as 0.
template <typename Each>
void eachNumber(std::string_view parameters, Each each)
{
    eachNumberOrMissing(parameters, [&](int value) { each(value < 0 ? 0 : value); });
}

}  // namespace

namespace {

// The length of the unit at the start: a UTF-8 character, a sequence from its ESC, or a byte.
size_t unitLength(std::string_view bytes)
{
    auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead >= 0xC0) {
        size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        return std::min(length, bytes.size());
    }
    if (lead != 0x1B || bytes.size() < 2) return 1;
    char kind = bytes[1];
    size_t end = 0;
    if (kind == '[') {
        end = 2;
        while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
        return std::min(end + 1, bytes.size());
    }
    if (kind == ']' || kind == 'P') {
        end = bytes.find("\x1b\\", 2);
        return end == std::string_view::npos ? bytes.size() : end + 2;
    }
    end = 1;
    while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] <= 0x2F) ++end;
    return std::min(end + 1, bytes.size());
}

}  // namespace

// Found from the limit backwards, not from the start: in the guarded bytes an ESC begins a unit
// or ends a string (ESC \\, which the guard passes only there), and strings hold no ESC. So after
// the unit of the last ESC before the limit every byte that is no UTF-8 continuation begins one.
size_t wholeUnits(std::string_view bytes, size_t limit)
{
    if (bytes.size() <= limit) return bytes.size();
    size_t from = 0;  // where the units beyond every ESC begin
    if (size_t escape = bytes.substr(0, limit).rfind(ESC); escape != std::string_view::npos) {
        if (escape + 1 < bytes.size() && bytes[escape + 1] == '\\') {
            // The end of a string: the unit is the string, from the ESC before.
            size_t opened = bytes.substr(0, escape).rfind(ESC);
            escape = opened == std::string_view::npos ? 0 : opened;
        }
        size_t end = escape + unitLength(bytes.substr(escape));
        if (end > limit) return escape > 0 ? escape : end;
        from = end;
    }
    size_t at = limit;
    while (at > from && (static_cast<unsigned char>(bytes[at]) & 0xC0) == 0x80) --at;
    if (at > from) return at;
    // A character at the start that the limit cuts is taken whole.
    return from > 0 ? from : unitLength(bytes);
}

int certainWidth(char32_t c)
{
    struct Range {
        char32_t first;
        char32_t last;
        int width;
    };
    // clang-format off
    static constexpr Range RANGES[] = {
        {0x00A0, 0x02FF, 1},  // Latin-1 and Latin Extended, spacing modifiers
        {0x0370, 0x0482, 1},  // Greek and Cyrillic letters, before the Cyrillic marks
        {0x2010, 0x2027, 1},  // dashes, quotes, bullets
        {0x2500, 0x259F, 1},  // box drawing and blocks
        {0x4E00, 0x9FFF, 2},  // CJK unified ideographs
    };
    // clang-format on
    for (const Range& range : RANGES)
        if (c >= range.first && c <= range.last) return range.width;
    return 0;
}

char32_t utf8Character(std::string_view bytes, size_t& length)
{
    auto decoded = utf8At(bytes, 0);
    length = decoded ? decoded->second : 0;
    return decoded && decoded->second > 1 ? decoded->first : 0;
}

size_t FastText::plainRun(std::string_view bytes) const
{
    if (!printsPlain()) return 0;
    size_t run = 0;
    for (uint64_t word; bytes.size() - run >= sizeof word &&
                        printableWord((std::memcpy(&word, bytes.data() + run, sizeof word), word));)
        run += sizeof word;
    while (run < bytes.size() && printable(bytes[run])) ++run;
    return run;
}

size_t FastText::passed(std::string_view bytes)
{
    size_t at = take(bytes);
    while (at < bytes.size() && !mayGoStraight(bytes.substr(at))) at += take(bytes.substr(at));
    return at;
}

// One unit, as libvterm takes it: what it sets is followed.
size_t FastText::take(std::string_view bytes)
{
    char c = bytes[0];
    if (printable(c)) {
        singleShift_ = false;
        return 1;
    }
    if (c == ESC) return sequence(bytes);
    if (c == SO) shifted_ = true;
    if (c == SI) shifted_ = false;
    return static_cast<unsigned char>(c) >= 0xC0 ? unitLength(bytes) : 1;
}

// What the straight way may take at the start: text, CR, LF, and an SGR of numbers alone. Never
// a character it leaves to libvterm: a combining mark is to reach libvterm with the text before
// it, as libvterm would have had them, for it combines a mark at the start of what it is given
// only with a glyph the cursor is still after, and one in the last column it is not.
bool FastText::mayGoStraight(std::string_view bytes) const
{
    auto c = static_cast<unsigned char>(bytes[0]);
    if (printable(bytes[0])) return printsPlain();
    if (c >= 0xC0) {
        size_t length = 0;
        return printsPlain() && certainWidth(utf8Character(bytes, length)) > 0;
    }
    if (c == '\r' || c == '\n') return movesPlain();
    if (c != ESC || bytes.size() < 3 || bytes[1] != '[' || !movesPlain()) return false;
    for (char p : bytes.substr(2)) {
        if (p == 'm') return true;
        if (p != ';' && (p < '0' || p > '9')) return false;
    }
    return false;
}

// One whole sequence from its ESC: CSI, a string to its terminator, or an escape sequence.
size_t FastText::sequence(std::string_view bytes)
{
    if (bytes.size() < 2) return bytes.size();
    char kind = bytes[1];
    if (kind == '[') {
        size_t end = 2;
        while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
        if (end < bytes.size()) controlSequence(bytes.substr(2, end - 2), bytes[end]);
        return end < bytes.size() ? end + 1 : end;
    }
    if (kind == ']' || kind == 'P') {
        size_t end = bytes.find("\x1b\\", 2);
        return end == std::string_view::npos ? bytes.size() : end + 2;
    }
    size_t end = 1;
    while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] <= 0x2F) ++end;
    if (end < bytes.size()) escape(bytes.substr(1, end - 1), bytes[end]);
    return end < bytes.size() ? end + 1 : end;
}

void FastText::controlSequence(std::string_view parameters, char final)
{
    if (final == 'r') scrollRegion(parameters);
    if (final != 'h' && final != 'l') return;
    bool set = final == 'h';
    bool dec = !parameters.empty() && parameters.front() == '?';
    if (!parameters.empty() && !dec && (parameters.front() < '0' || parameters.front() > ';')) return;
    // libvterm sets only the first of the ANSI modes, and the line feed follows exactly that.
    if (!dec && parameters.find_first_not_of("0123456789;:") != std::string_view::npos) linefeedKnown_ = false;
    if (!dec && !parameters.empty() && parameters.front() != ';' && parameters.front() != ':') {
        int first = 0;
        eachNumber(parameters.substr(0, parameters.find_first_of(";:")), [&](int mode) { first = mode; });
        if (first == 20) newLine_ = set;
    }
    eachNumber(dec ? parameters.substr(1) : parameters, [&](int mode) {
        if (!dec && mode == 4) insert_ = set;
        if (dec && mode == 6) origin_ = set;
        if (dec && mode == 69) margins_ = set;
        if (dec && (mode == 1048 || mode == 1049)) set ? save() : restore();
    });
}

void FastText::escape(std::string_view intermediates, char final)
{
    if (intermediates.empty()) {
        if (final == 'c') reset();
        if (final == '7') save();
        if (final == '8') restore();
        if (final == 'N' || final == 'O') singleShift_ = true;
        if (final == 'n' || final == 'o') shifted_ = true;  // G2 or G3 into the left half
        return;
    }
    if (intermediates.front() == '(') {
        graphics_ = intermediates.size() > 1 || final != 'B';
        designated_ = true;
    }
    if (intermediates == "#" && final >= '3' && final <= '6' && final != '5') doubleLines_ = true;
}

// DECSTBM as libvterm takes it: no leader and no intermediate, the rows bounded by the screen,
// the whole screen for a region that is none. Another form with the same final is no DECSTBM,
// but what libvterm makes of a strange one is not followed: the line feed goes through it then.
void FastText::scrollRegion(std::string_view parameters)
{
    if (parameters.find_first_not_of("0123456789;:") != std::string_view::npos) {
        if (parameters.front() < '<' || parameters.front() > '?' ||
            parameters.substr(1).find_first_not_of("0123456789;:") != std::string_view::npos)
            linefeedKnown_ = false;
        return;
    }
    int arguments[2] = {-1, -1};
    size_t count = 0;
    eachNumberOrMissing(parameters, [&](int value) {
        if (count < 2) arguments[count] = value;
        ++count;
    });
    int top = std::clamp((arguments[0] < 0 ? 1 : arguments[0]) - 1, 0, rows_);
    int bottom = count < 2 || arguments[1] < 0 ? -1 : arguments[1];
    if (top == 0 && bottom == rows_)
        bottom = -1;
    else
        bottom = std::min(bottom, rows_);
    if ((bottom < 0 ? rows_ : bottom) <= top) {
        top = 0;
        bottom = -1;
    }
    regionTop_ = top;
    regionBottom_ = bottom;
}

// The saved cursor may bring back origin mode and character sets; whether it does or not, the
// straight way stays shut if either side has them.
void FastText::save()
{
    savedOrigin_ = origin_;
    savedGraphics_ = graphics_;
    savedShifted_ = shifted_;
}

void FastText::restore()
{
    origin_ = origin_ || savedOrigin_;
    graphics_ = graphics_ || savedGraphics_;
    shifted_ = shifted_ || savedShifted_;
}

// libvterm's reset keeps the lines' widths: a line of double width stays one.
void FastText::reset()
{
    bool doubleLines = doubleLines_;
    int rows = rows_;
    *this = FastText{};
    doubleLines_ = doubleLines;
    rows_ = rows;
}

void FastText::setRows(int rows)
{
    rows_ = rows;
    regionBottom_ = std::min(regionBottom_, rows);
}

}  // namespace vexta
