#include "platform/console/fasttext.h"

#include <algorithm>

namespace vexta {

namespace {

constexpr char ESC = '\x1b';
constexpr char SO = '\x0e';
constexpr char SI = '\x0f';

bool printable(char c) { return c >= 0x20 && c < 0x7F; }

// The numbers of a parameter list, as far as the modes need them.
template <typename Each>
void eachNumber(std::string_view parameters, Each each)
{
    int value = 0;
    for (char c : parameters) {
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            if (value > 65535) value = 65535;
        } else if (c == ';' || c == ':') {
            each(value);
            value = 0;
        }
    }
    each(value);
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

size_t wholeUnits(std::string_view bytes, size_t limit)
{
    if (bytes.size() <= limit) return bytes.size();
    size_t at = 0;
    while (at < bytes.size()) {
        // A byte that starts neither a sequence nor a character of several is a unit of its own.
        while (at < limit && static_cast<unsigned char>(bytes[at]) < 0xC0 && bytes[at] != ESC) ++at;
        if (at == bytes.size()) break;
        size_t next = at + unitLength(bytes.substr(at));
        if (next > limit) return at > 0 ? at : next;
        at = next;
    }
    return at;
}

size_t FastText::plainRun(std::string_view bytes) const
{
    if (!open() || singleShift_) return 0;
    size_t run = 0;
    while (run < bytes.size() && printable(bytes[run])) ++run;
    return run;
}

size_t FastText::passed(std::string_view bytes, size_t least)
{
    size_t at = 0;
    while (at < bytes.size()) {
        char c = bytes[at];
        if (printable(c)) {
            if (singleShift_) {
                singleShift_ = false;
                ++at;
                continue;
            }
            size_t run = plainRun(bytes.substr(at));
            if (run >= least) return at;
            at += run > 0 ? run : 1;
        } else if (c == ESC) {
            at += sequence(bytes.substr(at));
        } else {
            if (c == SO) shifted_ = true;
            if (c == SI) shifted_ = false;
            ++at;
        }
    }
    return at;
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
    if (final != 'h' && final != 'l') return;
    bool set = final == 'h';
    bool dec = !parameters.empty() && parameters.front() == '?';
    if (!parameters.empty() && !dec && (parameters.front() < '0' || parameters.front() > ';')) return;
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
    if (intermediates.front() == '(') graphics_ = intermediates.size() > 1 || final != 'B';
    if (intermediates == "#" && final >= '3' && final <= '6' && final != '5') doubleLines_ = true;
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
    *this = FastText{};
    doubleLines_ = doubleLines;
}

}  // namespace vexta
