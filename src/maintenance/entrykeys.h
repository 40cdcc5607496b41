#ifndef VEXTA_MAINTENANCE_ENTRYKEYS_H
#define VEXTA_MAINTENANCE_ENTRYKEYS_H

#include <cstdint>

#include "screen/video.h"

namespace vexta {

// The characters the header, command and description entries take.
inline constexpr uint8_t ENTRY_FIRST_CHAR = 0x20;
inline constexpr uint8_t ENTRY_LAST_CHAR = 0x7D;
constexpr bool entryCharacter(uint8_t character)
{
    return character >= ENTRY_FIRST_CHAR && character <= ENTRY_LAST_CHAR;
}

// Typed characters take the colour of the bar; the blinking input mark stands after them.
inline constexpr TextAttr TYPED_ATTR = 0x70;
inline constexpr TextAttr INPUT_MARK_ATTR = 0xF0;

}  // namespace vexta

#endif
