#include "platform/textmode/pen.h"

#include "platform/textmode/colourorder.h"

namespace vexta {

namespace {

constexpr int DEFAULT_FOREGROUND = 7;
constexpr int DEFAULT_BACKGROUND = 0;
constexpr uint8_t BRIGHT = 0x08;
constexpr uint8_t BLINK = 0x80;

}  // namespace

uint8_t attributeForPen(const Pen& pen)
{
    int fg = pen.fg < 0 ? DEFAULT_FOREGROUND : pen.fg;
    int bg = pen.bg < 0 ? DEFAULT_BACKGROUND : pen.bg;
    auto foreground = static_cast<uint8_t>(dosFromAnsiColour(fg & 0x0F) | (pen.bold ? BRIGHT : 0));
    auto background = static_cast<uint8_t>(dosFromAnsiColour(bg & 0x07));
    if (pen.reverse) {
        auto swapped = static_cast<uint8_t>(background | (foreground & BRIGHT));
        background = foreground & 0x07;
        foreground = swapped;
    }
    return static_cast<uint8_t>(background << 4 | foreground | (pen.blink ? BLINK : 0));
}

}  // namespace vexta
