/*
 * Loads a PSF console font into memory and looks up glyph bitmaps by Unicode code point. load()
 * reads the whole file, takes the measurements and bitmaps from either header format, then walks
 * the Unicode table behind the bitmaps to fill the map from code point to glyph number. glyph()
 * uses that map and falls back on the question mark, which load() insists on.
 */
#include "consolefont.h"

#include <zlib.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace vexta::screenshots {

namespace {

constexpr uint8_t PSF1_MAGIC[] = {0x36, 0x04};
constexpr uint8_t PSF1_MODE512 = 0x01;
constexpr uint8_t PSF1_MODEHASTAB = 0x02;
constexpr uint16_t PSF1_SEPARATOR = 0xFFFF;
constexpr uint16_t PSF1_STARTSEQ = 0xFFFE;
constexpr uint8_t PSF2_MAGIC[] = {0x72, 0xB5, 0x4A, 0x86};
constexpr uint32_t PSF2_HAS_UNICODE_TABLE = 0x01;
constexpr uint8_t PSF2_SEPARATOR = 0xFF;
constexpr uint8_t PSF2_STARTSEQ = 0xFE;

// zlib reads plain files as they are, so one reader serves both.
std::vector<uint8_t> readAll(const std::filesystem::path& file)
{
    // The pointer closes the file on each way out, including the throw below.
    std::unique_ptr<gzFile_s, int (*)(gzFile)> in(gzopen(file.c_str(), "rb"), gzclose);
    if (!in) throw std::runtime_error("cannot open " + file.string());
    std::vector<uint8_t> data;
    uint8_t buffer[16384];
    int n;
    while ((n = gzread(in.get(), buffer, sizeof buffer)) > 0) data.insert(data.end(), buffer, buffer + n);
    // gzread returns 0 at the end of the data and a negative number on an error, so the loop's end
    // alone does not show that the file was read completely.
    if (n < 0) throw std::runtime_error("cannot read " + file.string());
    return data;
}

// Little-endian, whatever the host's byte order. The top byte is widened before the shift so that
// it cannot run into an int's sign bit. The caller makes sure that four bytes are there.
uint32_t word32(const std::vector<uint8_t>& data, size_t at)
{
    return data[at] | data[at + 1] << 8 | data[at + 2] << 16 | static_cast<uint32_t>(data[at + 3]) << 24;
}

// The code point of the UTF-8 sequence at `at`, which moves past it.
char32_t decodeUtf8(const std::vector<uint8_t>& data, size_t& at)
{
    uint8_t lead = data[at++];
    // The lead byte tells how many bytes follow, and the mask keeps its payload bits. For E2 94
    // 80, two follow: E2 gives 2, 94 makes it 0x94, and 80 makes it 0x2500.
    int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t value = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 0; i < extra && at < data.size(); ++i) value = value << 6 | (data[at++] & 0x3F);
    return value;
}

}  // namespace

ConsoleFont ConsoleFont::load(const std::filesystem::path& file)
{
    std::vector<uint8_t> data = readAll(file);
    ConsoleFont font;
    size_t count = 0;
    size_t tableAt = 0;
    bool psf2 = false;
    if (data.size() >= 4 && std::equal(std::begin(PSF1_MAGIC), std::end(PSF1_MAGIC), data.begin())) {
        if (!(data[2] & PSF1_MODEHASTAB)) throw std::runtime_error(file.string() + " has no Unicode table");
        count = data[2] & PSF1_MODE512 ? 512 : 256;
        font.width_ = 8;
        font.height_ = data[3];
        // Glyphs of this format are 8 pixels wide, one byte per row, so the height is also the
        // size in bytes.
        font.bytesPerGlyph_ = data[3];
        font.glyphs_.assign(data.begin() + 4, data.begin() + 4 + static_cast<long>(count * font.bytesPerGlyph_));
        tableAt = 4 + count * font.bytesPerGlyph_;
    } else if (data.size() >= 32 && std::equal(std::begin(PSF2_MAGIC), std::end(PSF2_MAGIC), data.begin())) {
        uint32_t headerSize = word32(data, 8);
        if (!(word32(data, 12) & PSF2_HAS_UNICODE_TABLE))
            throw std::runtime_error(file.string() + " has no Unicode table");
        count = word32(data, 16);
        font.bytesPerGlyph_ = word32(data, 20);
        font.height_ = static_cast<int>(word32(data, 24));
        font.width_ = static_cast<int>(word32(data, 28));
        font.glyphs_.assign(data.begin() + headerSize,
                            data.begin() + headerSize + static_cast<long>(count * font.bytesPerGlyph_));
        tableAt = headerSize + count * font.bytesPerGlyph_;
        psf2 = true;
    } else {
        throw std::runtime_error(file.string() + " is no console font");
    }
    if (font.glyphs_.size() != count * font.bytesPerGlyph_ || tableAt > data.size())
        throw std::runtime_error(file.string() + " is cut short");

    // Each glyph's code points, up to its separator; sequences of combining marks are skipped.
    size_t glyph = 0;
    // Set from a sequence marker up to the glyph's separator. Code points in between belong to
    // combinations and must not be mapped to the glyph singly.
    bool inSequence = false;
    for (size_t at = tableAt; at < data.size() && glyph < count;) {
        char32_t value;
        if (psf2) {
            if (data[at] == PSF2_SEPARATOR) {
                ++glyph, ++at, inSequence = false;
                continue;
            }
            if (data[at] == PSF2_STARTSEQ) {
                ++at, inSequence = true;
                continue;
            }
            value = decodeUtf8(data, at);
        } else {
            if (at + 1 >= data.size()) break;
            value = static_cast<char32_t>(data[at] | data[at + 1] << 8);
            at += 2;
            if (value == PSF1_SEPARATOR) {
                ++glyph, inSequence = false;
                continue;
            }
            if (value == PSF1_STARTSEQ) {
                inSequence = true;
                continue;
            }
        }
        // emplace keeps an existing entry, so a code point listed for several glyphs stays with
        // the first.
        if (!inSequence) font.glyphOf_.emplace(value, glyph);
    }
    // glyph() relies on this entry: its fallback lookup would throw without it.
    if (!font.has(U'?')) throw std::runtime_error(file.string() + " has no question mark");
    return font;
}

std::span<const uint8_t> ConsoleFont::glyph(char32_t codePoint) const
{
    auto found = glyphOf_.find(codePoint);
    size_t index = found != glyphOf_.end() ? found->second : glyphOf_.at(U'?');
    // A view into the font's own storage, valid as long as the font is. With 16 bytes per glyph,
    // number 65 starts at byte 1040.
    return std::span<const uint8_t>(glyphs_).subspan(index * bytesPerGlyph_, bytesPerGlyph_);
}

}  // namespace vexta::screenshots
