#ifndef VEXTA_PLATFORM_HOST_CP437_H
#define VEXTA_PLATFORM_HOST_CP437_H

#include <cstdint>
#include <optional>
#include <string_view>

namespace vexta {

// The glyph of a code page 437 character as Unicode; character 0 shows as a blank.
char32_t cp437Glyph(uint8_t character);
// The same glyph as UTF-8 bytes, ready for the terminal.
std::string_view cp437Utf8(uint8_t character);
// The code page 437 character that shows this Unicode glyph, if there is one. Control
// characters are not glyphs here: they come back as themselves.
std::optional<uint8_t> cp437FromUnicode(char32_t glyph);

// Encodes one Unicode code point as UTF-8 into out (at most 4 bytes); returns the length.
int encodeUtf8(char32_t glyph, char* out);

}  // namespace vexta

#endif
