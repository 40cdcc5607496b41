#ifndef VEXTA_TOOLS_SCREENSHOTS_PICTURE_H
#define VEXTA_TOOLS_SCREENSHOTS_PICTURE_H

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "consolefont.h"

namespace vexta::screenshots {

struct Rgb {
    uint8_t red, green, blue;
    bool operator==(const Rgb&) const = default;
};

// The 16 colours of the VGA text palette, by PC colour number.
extern const std::array<Rgb, 16> VGA_PALETTE;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;  // row after row
};

// Text video memory (character, attribute; 80 x 25 cells) drawn in the font, as a colour VGA
// shows it: background from bits 4-6, foreground from bits 0-3, a blinking cell lit.
Picture drawTextScreen(std::span<const uint8_t> videoMemory, const ConsoleFont& font);

// Throws std::runtime_error when the file cannot be written.
void writePng(const Picture& picture, const std::filesystem::path& file);

}  // namespace vexta::screenshots

#endif
