#ifndef VEXTA_TOOLS_SCREENSHOTS_CONSOLEFONT_H
#define VEXTA_TOOLS_SCREENSHOTS_CONSOLEFONT_H

#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <vector>

namespace vexta::screenshots {

// A Linux console font (PSF 1 or 2, gzip-compressed or not) with its Unicode table: one bit
// per pixel, rows of whole bytes, the leftmost pixel in the top bit.
class ConsoleFont {
public:
    // Throws std::runtime_error when the file is no console font with a Unicode table.
    static ConsoleFont load(const std::filesystem::path& file);

    int width() const { return width_; }
    int height() const { return height_; }
    // The glyph's rows; the font's "?" for a code point it lacks.
    std::span<const uint8_t> glyph(char32_t codePoint) const;
    bool has(char32_t codePoint) const { return glyphOf_.contains(codePoint); }

private:
    int width_ = 0;
    int height_ = 0;
    size_t bytesPerGlyph_ = 0;
    std::vector<uint8_t> glyphs_;
    std::map<char32_t, size_t> glyphOf_;
};

}  // namespace vexta::screenshots

#endif
