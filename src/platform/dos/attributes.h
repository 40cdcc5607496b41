#ifndef VEXTA_PLATFORM_DOS_ATTRIBUTES_H
#define VEXTA_PLATFORM_DOS_ATTRIBUTES_H

#include <cstdint>

namespace vexta {

inline constexpr uint8_t ATTR_READ_ONLY = 0x01;
inline constexpr uint8_t ATTR_HIDDEN = 0x02;
inline constexpr uint8_t ATTR_SYSTEM = 0x04;
inline constexpr uint8_t ATTR_VOLUME = 0x08;
inline constexpr uint8_t ATTR_DIRECTORY = 0x10;
inline constexpr uint8_t ATTR_ARCHIVE = 0x20;

// A search mask admits hidden, system and directory entries only when it names them.
bool maskAdmits(uint8_t mask, uint8_t attributes);

// Date and time of the last change in local time, packed as DOS packs them.
struct PackedDateTime {
    uint16_t date;
    uint16_t time;
};

// What a find record holds of an entry besides its name.
struct Stamp {
    uint8_t attributes;
    PackedDateTime changed;
    uint32_t size;
};

}  // namespace vexta

#endif
