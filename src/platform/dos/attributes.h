#ifndef VEXTA_PLATFORM_DOS_ATTRIBUTES_H
#define VEXTA_PLATFORM_DOS_ATTRIBUTES_H

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <string_view>

namespace vexta {

inline constexpr uint8_t ATTR_READ_ONLY = 0x01;
inline constexpr uint8_t ATTR_HIDDEN = 0x02;
inline constexpr uint8_t ATTR_SYSTEM = 0x04;
inline constexpr uint8_t ATTR_VOLUME = 0x08;
inline constexpr uint8_t ATTR_DIRECTORY = 0x10;
inline constexpr uint8_t ATTR_ARCHIVE = 0x20;

// Whose write permission decides read-only: the user the program runs as.
struct HostUser {
    uid_t uid;
    gid_t gid;
    static HostUser current();
};

// The write bit that applies to the user; the owner's bit for root, which could write anyway,
// so that read-only stays something the user can see and set.
mode_t writeBitFor(const struct stat& st, const HostUser& user);

// Directory, read-only (no write permission for the user), hidden (a name that starts with a
// dot, except "." and ".."), archive (a regular file or a link), system (anything else).
uint8_t dosAttributes(std::string_view name, const struct stat& st, const HostUser& user);

// A search mask admits hidden, system and directory entries only when it names them.
bool maskAdmits(uint8_t mask, uint8_t attributes);

// Date and time of the last change in local time, packed as DOS packs them, clamped to the
// range DOS can hold (1980 to 2107).
struct PackedDateTime {
    uint16_t date;
    uint16_t time;
};
PackedDateTime packDateTime(std::time_t when);

// Sizes DOS holds in 32 bits; a larger file shows the largest size.
uint32_t dosSize(off_t size);

}  // namespace vexta

#endif
