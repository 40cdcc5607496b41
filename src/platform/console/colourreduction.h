#ifndef VEXTA_PLATFORM_CONSOLE_COLOURREDUCTION_H
#define VEXTA_PLATFORM_CONSOLE_COLOURREDUCTION_H

#include <vterm.h>

namespace vexta {

// The emulator's colour as one of the sixteen ANSI colours (0-15 in ANSI order), -1 for the
// default: the palette's first sixteen as they are, xterm's 256-colour cube, grey ramp and
// direct colours as the nearest of the sixteen.
int sixteenColourIndex(const VTermColor& colour, bool foreground);

// The nearest of the sixteen to a direct colour, and the direct colour of one of the 256.
int nearestSixteen(int red, int green, int blue);
void rgbOfColourIndex(int index, int& red, int& green, int& blue);

}  // namespace vexta

#endif
