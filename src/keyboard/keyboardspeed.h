#ifndef VEXTA_KEYBOARD_KEYBOARDSPEED_H
#define VEXTA_KEYBOARD_KEYBOARDSPEED_H

#include <array>
#include <cstdint>

#include "screen/video.h"

namespace vexta {

struct Shell;

// A choice of the keyboard speed dialog and the typematic byte it sends: bits 0-4 the repeat
// rate, bits 5-6 the delay before repeating, in the AT keyboard's encoding.
struct TypematicSetting {
    uint8_t scan;
    int row;
    FixedText text;
    uint8_t byte;
};

inline constexpr std::array<TypematicSetting, 3> TYPEMATIC_SETTINGS = {{
    {0x1F, 5, "S - Slow", 0x74},    // 1000 ms, 5.0 per second
    {0x31, 6, "N - Normal", 0x2C},  // 500 ms, 10.0 per second
    {0x21, 7, "F - Fast", 0x00},    // 250 ms, 30.0 per second
}};

// The dialog: S, N or F set the rate, Tab opens the test pad, Esc returns, F2 leaves the bar.
void showKeyboardSpeed(Shell& shell);
void runTestPad(Shell& shell);

// The keyboard sequence for a rate byte; a keyboard that does not answer is not reported.
void setTypematic(Shell& shell, uint8_t rate);
// One byte to the keyboard, three attempts at its acknowledge; bit 7 of 0040:0097 when all fail.
void sendToKeyboard(Shell& shell, uint8_t value);
void writeControllerCommand(Shell& shell, uint8_t command);

}  // namespace vexta

#endif
