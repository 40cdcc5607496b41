/*
 * Checks the pictures of text screens by colour, not by glyph shape. Screens are drawn from
 * hand-filled video memory or by the screenshots program run as a child process, written as PNG
 * and read back through libpng. Each checked character cell is then reduced to the set of colours
 * found in it and compared with palette entries. The font is tested on its own first, because the
 * drawing test depends on its cell size.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/bios/video.h"
#include "platform/textmode/codepage.h"
#include "screenshots/consolefont.h"
#include "screenshots/picture.h"
#include "support/shellcommand.h"
#include "support/tempdrive.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;
using screenshots::ConsoleFont;
using screenshots::Rgb;
using screenshots::VGA_PALETTE;

constexpr const char* FONT = "/usr/share/consolefonts/default8x16.psf.gz";
constexpr int CELL_WIDTH = 8;
constexpr int CELL_HEIGHT = 16;

// Stays 0 by 0 with no pixels when the file can't be read. The pixels lie row after row without
// padding, which the index in coloursOf relies on.
struct Png {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    // The colours a cell's pixels have.
    std::set<std::array<uint8_t, 3>> coloursOf(int row, int column) const
    {
        std::set<std::array<uint8_t, 3>> out;
        for (int y = 0; y < CELL_HEIGHT; ++y)
            for (int x = 0; x < CELL_WIDTH; ++x) {
                // Cell (24, 79) of a picture 640 wide starts at pixel 384 * 640 + 632 = 246392.
                // The index isn't checked, so callers assert the picture's width before they ask
                // for a cell.
                const Rgb& p = pixels[static_cast<size_t>((row * CELL_HEIGHT + y) * width + column * CELL_WIDTH + x)];
                out.insert({p.red, p.green, p.blue});
            }
        return out;
    }
};

Png readPng(const fs::path& file)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Png png;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return png;
    // Makes libpng convert whatever the file holds to three bytes per pixel, red, green and blue,
    // which is the layout the Rgb buffer has to match.
    image.format = PNG_FORMAT_RGB;
    png.width = static_cast<int>(image.width);
    png.height = static_cast<int>(image.height);
    png.pixels.resize(static_cast<size_t>(png.width * png.height));
    // A row stride of 0 means tightly packed rows. A failure halfway drops the partly filled
    // pixels, so the caller sees width 0 as for a missing file.
    if (!png_image_finish_read(&image, nullptr, png.pixels.data(), 0, nullptr)) png = {};
    return png;
}

std::array<uint8_t, 3> colour(int pc) { return {VGA_PALETTE[pc].red, VGA_PALETTE[pc].green, VGA_PALETTE[pc].blue}; }
using Colours = std::set<std::array<uint8_t, 3>>;

TEST(Screenshots, TheFontHasEveryCp437Glyph)
{
    ConsoleFont font = ConsoleFont::load(FONT);
    EXPECT_EQ(font.width(), CELL_WIDTH);
    EXPECT_EQ(font.height(), CELL_HEIGHT);
    // Code 0 is left out. The counter is an int because a uint8_t would wrap before it reached 256
    // and the loop would not end.
    for (int c = 1; c < 256; ++c) EXPECT_TRUE(font.has(unicodeFromCp437(static_cast<uint8_t>(c)))) << c;
    EXPECT_THROW(ConsoleFont::load(VEXTA_BINARY), std::runtime_error) << "a file that is no font";
}

// Background from bits 4-6 and a blinking cell lit: the foreground is drawn, never hidden.
TEST(Screenshots, CellsInTheSixteenColoursWithBlinkShownLit)
{
    ConsoleFont font = ConsoleFont::load(FONT);
    std::array<uint8_t, VIDEO_BYTES> memory{};
    // A cell takes two bytes, the character and then its attribute, so row 0, column 1 fills bytes
    // 2 and 3.
    auto put = [&](int row, int column, uint8_t character, uint8_t attribute) {
        memory[static_cast<size_t>(row * SCREEN_COLUMNS + column) * 2] = character;
        memory[static_cast<size_t>(row * SCREEN_COLUMNS + column) * 2 + 1] = attribute;
    };
    // 0x9E is bit 7 for blinking, background 1 in bits 4 to 6 and foreground 0xE. Both colours
    // must be found in the cell.
    put(0, 0, 'X', 0x9E);   // blinking yellow on blue
    // The full block covers its whole cell, so only the foreground 0xF may be found. The blank
    // beside it has the same attribute and shows only the background 4.
    put(0, 1, 0xDB, 0x4F);  // full block, bright white
    put(0, 2, ' ', 0x4F);
    screenshots::Picture picture = screenshots::drawTextScreen(memory, font);
    test::TempDrive out;
    screenshots::writePng(picture, out.root() / "cells.png");
    Png png = readPng(out.root() / "cells.png");
    ASSERT_EQ(png.width, 640);
    ASSERT_EQ(png.height, 400);
    EXPECT_EQ(png.coloursOf(0, 0), (Colours{colour(0x1), colour(0xE)}));
    EXPECT_EQ(png.coloursOf(0, 1), (Colours{colour(0xF)}));
    EXPECT_EQ(png.coloursOf(0, 2), (Colours{colour(0x4)}));
    // The last cell was never written. Attribute 0 is black on black, so it's one colour whatever
    // is drawn for character 0.
    EXPECT_EQ(png.coloursOf(24, 79), (Colours{colour(0x0)}));
}

// The program itself: the real system on the test machine, two scenes.
TEST(Screenshots, TheProgramDrawsTheSignOnAndTheMainScreen)
{
    test::TempDrive out;
    // Both paths are quoted, so a blank in either one doesn't split it into two arguments.
    test::CommandResult said = test::runShellCommand(test::shellQuoted(VEXTA_SCREENSHOTS) + " " +
                                                     test::shellQuoted(out.root().string()) + " signon main");
    // Stops here on failure, as the pictures read below would not be there.
    ASSERT_EQ(said.status, 0) << said.out;
    EXPECT_EQ(said.out, "signon.png\tThe sign-on screen\nmain.png\tThe main screen with a header and commands\n");

    Png signOn = readPng(out.root() / "signon.png");
    ASSERT_EQ(signOn.width, 640);
    ASSERT_EQ(signOn.height, 400);
    EXPECT_EQ(signOn.coloursOf(0, 0), (Colours{colour(0x0), colour(0x7)})) << "the light shade, black on grey";
    EXPECT_EQ(signOn.coloursOf(7, 24), (Colours{colour(0x4)})) << "the title bar";
    EXPECT_EQ(signOn.coloursOf(8, 40), (Colours{colour(0x3)})) << "the body";
    EXPECT_EQ(signOn.coloursOf(10, 30), (Colours{colour(0x0)})) << "the shadow";
    EXPECT_EQ(signOn.coloursOf(7, 34), (Colours{colour(0x4), colour(0xF)})) << "the v of the title";

    Png main = readPng(out.root() / "main.png");
    ASSERT_EQ(main.width, 640);
    EXPECT_EQ(main.coloursOf(10, 30), (Colours{colour(0x1)})) << "the work area";
    EXPECT_EQ(main.coloursOf(5, 6), (Colours{colour(0x1), colour(0xF)})) << "the highlighted A";
    EXPECT_EQ(main.coloursOf(1, 33), (Colours{colour(0x4)})) << "the title tag";
}

}  // namespace
}  // namespace vexta
