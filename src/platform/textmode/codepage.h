#ifndef VEXTA_PLATFORM_TEXTMODE_CODEPAGE_H
#define VEXTA_PLATFORM_TEXTMODE_CODEPAGE_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vexta {

// Code page 437, the character set of the PC's text mode, against Unicode: the glyph each of
// the 256 characters shows (character 0 shows blank).
char32_t unicodeFromCp437(uint8_t character);
// The same glyph as UTF-8 bytes, ready for the terminal.
std::string_view cp437Utf8(uint8_t character);
// The CP437 character that shows this code point, if the code page has the glyph. Below 80h a
// code point is its own character, controls included.
std::optional<uint8_t> cp437FromUnicode(char32_t codePoint);

// CP437 text as UTF-8; control characters other than tab, line feed and carriage return are
// shown by their CP437 glyphs when glyphs is set, and kept as they are otherwise.
std::string utf8FromCp437(std::string_view text, bool glyphs = false);
void appendUtf8(std::string& out, char32_t codePoint);
// A host name (UTF-8) as the screen shows it: each character as its CP437 glyph, "?" for one the
// code page lacks and for each byte that is no UTF-8.
std::string cp437FromUtf8(std::string_view text);

// The code point of the UTF-8 character at `at` and how many bytes it takes; nothing for bytes
// that are no well-formed UTF-8 (overlong forms and surrogates included) or end before it does.
// Inline: output is read a character at a time by it.
inline std::optional<std::pair<char32_t, size_t>> utf8At(std::string_view text, size_t at)
{
    auto lead = static_cast<uint8_t>(text[at]);
    if (lead < 0x80) return std::pair<char32_t, size_t>{lead, 1};
    size_t length = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (lead >= 0xF5) length = 0;
    if (length == 0 || at + length > text.size()) return std::nullopt;
    char32_t point = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        auto byte = static_cast<uint8_t>(text[at + i]);
        if ((byte & 0xC0) != 0x80) return std::nullopt;
        point = point << 6 | (byte & 0x3F);
    }
    constexpr char32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < SMALLEST[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return std::nullopt;
    return std::pair<char32_t, size_t>{point, length};
}

}  // namespace vexta

#endif
