#ifndef VEXTA_PLATFORM_HOST_DRIVE_HOSTSTAT_H
#define VEXTA_PLATFORM_HOST_DRIVE_HOSTSTAT_H

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <string_view>

#include "platform/dos/attributes.h"

namespace vexta {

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

// The last change in local time, clamped to the range DOS can hold (1980 to 2107).
PackedDateTime packDateTime(std::time_t when);

// Two file times to the nanosecond.
inline bool sameTime(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Sizes DOS holds in 32 bits; a larger file shows the largest size.
uint32_t dosSize(off_t size);

// Entries of one directory share their dates, mostly to the second; the local time of the
// last one is kept so the time zone is asked once per second seen.
class DatePacker {
public:
    PackedDateTime operator()(std::time_t when);

private:
    std::time_t last_ = 0;
    PackedDateTime packed_ = packDateTime(0);
};

// An entry's stamp from what the host tells of it.
Stamp stampOf(std::string_view name, const struct stat& st, const HostUser& user, DatePacker& pack);

}  // namespace vexta

#endif
