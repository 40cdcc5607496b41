#ifndef VEXTA_PLATFORM_HOST_GLYPHS_H
#define VEXTA_PLATFORM_HOST_GLYPHS_H

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host/termcaps.h"

namespace vexta {

// How the 256 CP437 glyphs reach a terminal: as UTF-8; on a terminal or locale without UTF-8,
// the lines and blocks through the terminal's alternate character set and the rest as their
// nearest ASCII; and where there is no alternate set, all as ASCII (+, - and | for the lines).
class GlyphSet {
public:
    enum class Drawing { Unicode, AlternateCharset, Ascii };
    struct Glyph {
        std::string_view bytes;
        bool alternate = false;  // to be sent while the alternate character set is on
    };

    explicit GlyphSet(const TerminalCaps& caps);

    Drawing drawing() const { return drawing_; }
    Glyph glyph(uint8_t character) const;

private:
    Drawing drawing_ = Drawing::Unicode;
    std::array<std::string, 256> alternate_{};  // the terminal's byte for a glyph it draws itself
};

// The nearest ASCII character of a CP437 glyph.
char asciiFromCp437(uint8_t character);
// UTF-8 text for a terminal without UTF-8: each character as the nearest ASCII of its CP437
// glyph ("?" where the code page has none); ASCII, escape sequences included, as it is.
std::string asciiFromUtf8(std::string_view text);

// The character set of the locale LC_ALL, LC_CTYPE or LANG names, as the C library has it: UTF-8 or
// not; for a locale that is not installed, whether its name says UTF-8.
bool utf8Locale();
// Terminal types from before UTF-8 (the DEC VT family, PC ANSI): they get no UTF-8 in any locale.
bool predatesUnicode(std::string_view term);

}  // namespace vexta

#endif
