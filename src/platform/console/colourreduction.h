#ifndef VEXTA_PLATFORM_CONSOLE_COLOURREDUCTION_H
#define VEXTA_PLATFORM_CONSOLE_COLOURREDUCTION_H

#include <vterm.h>

namespace vexta {

// The emulator's colour as one of the sixteen ANSI colours (0-15 in ANSI order), -1 for the
// default: the palette's first sixteen as they are, xterm's 256-colour cube, grey ramp and
// direct colours as the nearest of the sixteen.
int sixteenColourIndex(const VTermColor& colour, bool foreground);

}  // namespace vexta

#endif
