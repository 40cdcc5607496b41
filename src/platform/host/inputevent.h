#ifndef VEXTA_PLATFORM_HOST_INPUTEVENT_H
#define VEXTA_PLATFORM_HOST_INPUTEVENT_H

#include <cstdint>

#include "platform/bios/keyboard.h"

namespace vexta {

// One thing the terminal said: a keystroke, a change of the live shift state, an answer to
// one of our queries, a click of the left mouse button on a cell, or a character typed that
// the PC's code page lacks (no key of the PC can give it).
struct InputEvent {
    enum class Kind { Key, ShiftState, KittyReply, DeviceReply, MouseClick, Untypable };
    Kind kind = Kind::Key;
    Keystroke key{};
    bool togglesInsert = false;  // the Insert key, which flips the insert bit as it is pressed
    uint8_t shift = 0;           // ShiftState: the bits of 0040:0017 ...
    uint8_t shiftMask = 0;       // ... and which of them the terminal reports
    int row = 0;                 // MouseClick: the cell, from 0
    int column = 0;

    bool operator==(const InputEvent&) const = default;
};

}  // namespace vexta

#endif
