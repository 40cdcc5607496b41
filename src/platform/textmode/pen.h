#ifndef VEXTA_PLATFORM_TEXTMODE_PEN_H
#define VEXTA_PLATFORM_TEXTMODE_PEN_H

#include <cstdint>

namespace vexta {

// How a terminal draws: colours as ANSI indexes 0-15 (-1 is the terminal's default) and the SGR
// renditions. The console's emulator draws with one, the user's terminal is sent one.
struct Pen {
    int fg = -1;
    int bg = -1;
    bool bold = false;
    bool blink = false;
    bool underline = false;
    bool reverse = false;
    bool operator==(const Pen&) const = default;
};

// The DOS attribute a pen draws in: the default colours are light grey on black, bold is bright,
// blink is bit 7, reverse swaps the colours and keeps the brightness in the foreground.
uint8_t attributeForPen(const Pen& pen);

}  // namespace vexta

#endif
