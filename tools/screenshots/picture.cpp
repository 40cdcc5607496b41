/*
 * Turns a dump of text video memory into an RGB image and saves it as a PNG. The drawing pass
 * walks the cells, looks up each character's glyph and writes its pixels straight into their final
 * place in one row-by-row buffer. That buffer has no padding, so it goes to libpng as it stands.
 */
#include "picture.h"

#include <png.h>

#include <stdexcept>
#include <string>

#include "platform/bios/video.h"
#include "platform/textmode/codepage.h"

namespace vexta::screenshots {

// clang-format off
const std::array<Rgb, 16> VGA_PALETTE = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};
// clang-format on

namespace {

void drawCell(Picture& picture, const ConsoleFont& font, int row, int column, uint8_t character, uint8_t attribute)
{
    Rgb foreground = VGA_PALETTE[attribute & 0x0F];
    // Bit 7 is masked off, so 0x1F and 0x9F both give colour 15 on colour 1.
    Rgb background = VGA_PALETTE[attribute >> 4 & 0x07];
    std::span<const uint8_t> glyph = font.glyph(unicodeFromCp437(character));
    // Glyph rows start on a byte boundary: a 9-pixel font takes 2 bytes per row.
    size_t bytesPerRow = static_cast<size_t>(font.width() + 7) / 8;
    for (int y = 0; y < font.height(); ++y)
        for (int x = 0; x < font.width(); ++x) {
            // The leftmost pixel is the high bit; x = 9 tests 0x40 in the row's second byte.
            bool set = glyph[static_cast<size_t>(y) * bytesPerRow + static_cast<size_t>(x / 8)] & (0x80 >> (x % 8));
            int px = column * font.width() + x;
            int py = row * font.height() + y;
            picture.pixels[static_cast<size_t>(py * picture.width + px)] = set ? foreground : background;
        }
}

}  // namespace

Picture drawTextScreen(std::span<const uint8_t> videoMemory, const ConsoleFont& font)
{
    Picture picture{SCREEN_COLUMNS * font.width(), SCREEN_ROWS * font.height(), {}};
    // Sized up front because drawCell assigns by index and never appends.
    picture.pixels.resize(static_cast<size_t>(picture.width * picture.height));
    for (int row = 0; row < SCREEN_ROWS; ++row)
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            // Two bytes per cell: row 1, column 2 has its character at 164 and its attribute at
            // 165.
            size_t at = static_cast<size_t>(row * SCREEN_COLUMNS + column) * 2;
            drawCell(picture, font, row, column, videoMemory[at], videoMemory[at + 1]);
        }
    return picture;
}

void writePng(const Picture& picture, const std::filesystem::path& file)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    // libpng reads the pixels as packed 3-byte RGB, so padding in Rgb would skew the image.
    static_assert(sizeof(Rgb) == 3);
    // A row stride of 0 means rows follow each other without gaps.
    if (!png_image_write_to_file(&image, file.c_str(), 0, picture.pixels.data(), 0, nullptr)) {
        std::string why = image.message;
        png_image_free(&image);
        throw std::runtime_error("cannot write " + file.string() + ": " + why);
    }
}

}  // namespace vexta::screenshots
