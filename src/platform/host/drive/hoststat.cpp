/*
 * Converts what stat tells of a host file into the attributes, packed time and 32-bit size of a
 * DOS entry. stampOf joins the three, taking the time through a DatePacker that the caller keeps
 * from entry to entry.
 */
#include "platform/host/drive/hoststat.h"

#include <unistd.h>

#include <algorithm>
#include <limits>

namespace vexta {

HostUser HostUser::current() { return {::geteuid(), ::getegid()}; }

mode_t writeBitFor(const struct stat& st, const HostUser& user)
{
    // The first class that fits decides alone: an owner without the owner's bit sees read-only
    // even if the group may write.
    if (user.uid == 0 || st.st_uid == user.uid) return S_IWUSR;
    if (st.st_gid == user.gid) return S_IWGRP;
    return S_IWOTH;
}

uint8_t dosAttributes(std::string_view name, const struct stat& st, const HostUser& user)
{
    uint8_t attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes |= ATTR_DIRECTORY;
    else if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))
        attributes |= ATTR_ARCHIVE;
    else
        attributes |= ATTR_SYSTEM;
    if (!name.empty() && name.front() == '.' && name != "." && name != "..") attributes |= ATTR_HIDDEN;
    if (!S_ISLNK(st.st_mode) && (st.st_mode & writeBitFor(st, user)) == 0) attributes |= ATTR_READ_ONLY;
    return attributes;
}

PackedDateTime packDateTime(std::time_t when)
{
    std::tm local{};
    if (!::localtime_r(&when, &local)) return {0x0021, 0};
    int year = local.tm_year + 1900;
    if (year < 1980) return {0x0021, 0};       // 1980-01-01 00:00:00
    if (year > 2107) return {0xFF9F, 0xBF7D};  // 2107-12-31 23:59:58
    // 2024-03-15 packs as 44, 3 and 15 to 0x586F; 13:45:30 packs as 13, 45 and 15 to 0x6DAF,
    // seconds being held in twos.
    auto date = static_cast<uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    auto time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    return {date, time};
}

uint32_t dosSize(off_t size)
{
    if (size <= 0) return 0;
    return static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(size), std::numeric_limits<uint32_t>::max()));
}

PackedDateTime DatePacker::operator()(std::time_t when)
{
    // last_ and packed_ start as a matching pair for time 0, so even a first call with 0 is right.
    if (when != last_) {
        last_ = when;
        packed_ = packDateTime(when);
    }
    return packed_;
}

Stamp stampOf(std::string_view name, const struct stat& st, const HostUser& user, DatePacker& pack)
{
    return {dosAttributes(name, st, user), pack(st.st_mtime), S_ISDIR(st.st_mode) ? 0 : dosSize(st.st_size)};
}

}  // namespace vexta
