#ifndef VEXTA_MAINTENANCE_ENTRYKEYS_H
#define VEXTA_MAINTENANCE_ENTRYKEYS_H

#include <cstdint>

#include "screen/video.h"

namespace vexta {

// The characters the header, command and description entries take: 20h to 7Dh, and the
// letters, signs and box glyphs of code page 437 from 80h (Linux names hold such letters, and
// the lists show them as they are). The block keeps them as CP437 bytes.
inline constexpr uint8_t ENTRY_FIRST_CHAR = 0x20;
inline constexpr uint8_t ENTRY_LAST_CHAR = 0x7D;
inline constexpr uint8_t ENTRY_FIRST_HIGH_CHAR = 0x80;
inline constexpr uint8_t ENTRY_LAST_HIGH_CHAR = 0xFE;
constexpr bool entryCharacter(uint8_t character)
{
    return (character >= ENTRY_FIRST_CHAR && character <= ENTRY_LAST_CHAR) ||
           (character >= ENTRY_FIRST_HIGH_CHAR && character <= ENTRY_LAST_HIGH_CHAR);
}
// A typed character these entries do not take ("~", the blank FFh): refused aloud, so that
// nothing typed vanishes without a sign. Keys without a character are no typing.
constexpr bool refusedCharacter(uint8_t character)
{
    return character >= ENTRY_FIRST_CHAR && character != 0x7F && !entryCharacter(character);
}

// Typed characters take the colour of the bar; the blinking input mark stands after them.
inline constexpr TextAttr TYPED_ATTR = 0x70;
inline constexpr TextAttr INPUT_MARK_ATTR = 0xF0;

}  // namespace vexta

#endif
