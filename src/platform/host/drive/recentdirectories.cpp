#include "platform/host/drive/recentdirectories.h"

#include <fcntl.h>

#include <algorithm>

namespace vexta {

namespace {
bool sameNames(std::span<const std::string> a, std::span<const std::string> b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}
}  // namespace

RecentDirectories::Found RecentDirectories::nearest(std::span<const std::string> names,
                                                    DriveChanges::Moment lastChange) const
{
    DriveChanges::Moment now = DriveChanges::now();
    Found found;
    for (const Recent& recent : recent_) {
        if (!fresh(recent, lastChange, now)) continue;
        if (sameNames(recent.names, names)) return {recent.fd.get(), &recent.hostNames, names.size()};
        if (!names.empty() && sameNames(recent.names, names.first(names.size() - 1)))
            found = {recent.fd.get(), &recent.hostNames, names.size() - 1};
    }
    return found;
}

std::optional<struct stat> RecentDirectories::statOf(std::span<const std::string> names, DriveChanges::Moment lastChange) const
{
    DriveChanges::Moment now = DriveChanges::now();
    for (const Recent& recent : recent_)
        if (fresh(recent, lastChange, now) && sameNames(recent.names, names)) return recent.st;
    return std::nullopt;
}

void RecentDirectories::remember(std::span<const std::string> names, const std::vector<std::string>& hostNames, int fd,
                                 const struct stat& st)
{
    auto same = std::find_if(recent_.begin(), recent_.end(), [&](const Recent& r) { return sameNames(r.names, names); });
    if (same == recent_.end()) {
        same = recent_.begin() + static_cast<std::ptrdiff_t>(next_);
        next_ = (next_ + 1) % KEPT;
    }
    Recent& recent = *same;
    recent.fd.reset(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    recent.names.assign(names.begin(), names.end());
    recent.hostNames = hostNames;
    recent.st = st;
    recent.at = DriveChanges::now();
}

}  // namespace vexta
