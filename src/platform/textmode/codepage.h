#ifndef VEXTA_PLATFORM_TEXTMODE_CODEPAGE_H
#define VEXTA_PLATFORM_TEXTMODE_CODEPAGE_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

}  // namespace vexta

#endif
