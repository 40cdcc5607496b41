#include "platform/console/colourreduction.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace vexta {

namespace {

struct Rgb {
    int r, g, b;
};

// The sixteen colours of the xterm palette, in ANSI order.
// clang-format off
constexpr std::array<Rgb, 16> ANSI_PALETTE{{
    {0, 0, 0}, {205, 0, 0}, {0, 205, 0}, {205, 205, 0}, {0, 0, 238}, {205, 0, 205}, {0, 205, 205},
    {229, 229, 229}, {127, 127, 127}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {92, 92, 255},
    {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
}};
// clang-format on

// The first of the nearest, by the square of the distance (at most 3 * 255 * 255).
constexpr int nearestAnsi(Rgb c)
{
    int best = 0;
    int bestDistance = -1;
    for (int i = 0; i < 16; ++i) {
        const Rgb& p = ANSI_PALETTE[static_cast<size_t>(i)];
        int d = (c.r - p.r) * (c.r - p.r) + (c.g - p.g) * (c.g - p.g) + (c.b - p.b) * (c.b - p.b);
        if (bestDistance < 0 || d < bestDistance) best = i, bestDistance = d;
    }
    return best;
}

// The 256-colour cube and grey ramp of xterm.
constexpr Rgb rgbOfIndex(int index)
{
    if (index >= 232) {
        int level = 8 + (index - 232) * 10;
        return {level, level, level};
    }
    int cube = index - 16;
    auto level = [](int v) { return v == 0 ? 0 : 55 + v * 40; };
    return {level(cube / 36), level(cube / 6 % 6), level(cube % 6)};
}

// The nearest of the sixteen to each of the 256, worked out once: programs set them often.
constexpr std::array<uint8_t, 256> NEAREST_OF_INDEX = [] {
    std::array<uint8_t, 256> nearest{};
    for (int index = 0; index < 256; ++index)
        nearest[static_cast<size_t>(index)] = static_cast<uint8_t>(index < 16 ? index : nearestAnsi(rgbOfIndex(index)));
    return nearest;
}();

}  // namespace

int nearestSixteen(int red, int green, int blue) { return nearestAnsi({red, green, blue}); }

void rgbOfColourIndex(int index, int& red, int& green, int& blue)
{
    Rgb c = index < 16 ? ANSI_PALETTE[static_cast<size_t>(index)] : rgbOfIndex(index);
    red = c.r, green = c.g, blue = c.b;
}

int sixteenColourIndex(const VTermColor& colour, bool foreground)
{
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&colour)) return NEAREST_OF_INDEX[colour.indexed.idx];
    return nearestAnsi({colour.rgb.red, colour.rgb.green, colour.rgb.blue});
}

}  // namespace vexta
