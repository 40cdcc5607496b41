/*
 * Keeps the last directories reached in a fixed table of slots, each holding an open descriptor,
 * its names and its stat, so that a search can start from a descriptor already open. Searches put
 * directories in through remember or rememberReached, which share store; nearest and statOf read
 * them back, passing over slots that are not fresh. A Found carries its slot number on to
 * takeReached. Its plain pointers lead into the table, so they hold only until that slot is stored
 * to or forgotten, while held keeps the descriptor open beyond that.
 */
#include "platform/host/drive/recentdirectories.h"

#include <fcntl.h>

#include <algorithm>
#include <utility>

namespace vexta {

namespace {
// From the last name up: the directories a walk keeps share the names nearer the root.
bool sameNames(std::span<const std::string> a, std::span<const std::string> b)
{
    // The sizes are compared first because this form of std::equal has no end for b and would read
    // past it.
    return a.size() == b.size() && std::equal(a.rbegin(), a.rend(), b.rbegin());
}

// FNV-1a over the names, each closed by a zero (which no name holds): the names of a directory
// and of its parent are hashed in one pass.
constexpr uint64_t HASH_START = 14695981039346656037ull;
uint64_t hashedOn(uint64_t hash, std::string_view name)
{
    for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    // XOR with zero changes nothing, so closing a name is just one more multiplication. It keeps
    // {"ab", "c"} and {"a", "bc"} from hashing the same bytes.
    return hash * 1099511628211ull;
}
}  // namespace

uint64_t RecentDirectories::hashOf(std::span<const std::string> names)
{
    uint64_t hash = HASH_START;
    for (const std::string& name : names) hash = hashedOn(hash, name);
    return hash;
}

RecentDirectories::Found RecentDirectories::nearest(std::span<const std::string> names, DriveChanges::Moment lastChange,
                                                    DriveChanges::Moment now) const
{
    // For {a, b, c} this covers a and b, and c is then added to give the full hash. With no names,
    // both are the bare start value.
    uint64_t parentHash = hashOf(names.first(names.empty() ? 0 : names.size() - 1));
    uint64_t hash = names.empty() ? parentHash : hashedOn(parentHash, names.back());
    Found found;
    for (size_t slot = 0; slot < KEPT; ++slot) {
        const Recent& recent = recent_[slot];
        // With FRESH at 100,000,000, a directory reached at 500,000,000 is still taken at
        // 599,999,999 but not at 600,000,000.
        if (!fresh(recent, lastChange, now)) continue;
        if (recent.hash == hash && sameNames(recent.names, names))
            return {recent.fd->get(),
                    recent.fd,
                    &recent.hostNames,
                    names.size(),
                    &recent.st,
                    recent.unread,
                    recent.parent ? recent.parent->get() : -1,
                    recent.hostNames.empty() ? nullptr : &recent.hostNames.back(),
                    slot};
        // A parent is only noted, since the directory itself may sit in a later slot. Its slot
        // stays KEPT, which makes takeReached refuse it.
        if (!names.empty() && recent.hash == parentHash && sameNames(recent.names, names.first(names.size() - 1)))
            found = {recent.fd->get(), recent.fd, &recent.hostNames, names.size() - 1};
    }
    return found;
}

std::optional<struct stat> RecentDirectories::statOf(std::span<const std::string> names,
                                                     DriveChanges::Moment lastChange, DriveChanges::Moment now) const
{
    uint64_t hash = hashOf(names);
    for (const Recent& recent : recent_)
        if (recent.hash == hash && fresh(recent, lastChange, now) && sameNames(recent.names, names)) return recent.st;
    return std::nullopt;
}

// The oldest that does not lead to the directory remembered: a walk comes back to the
// directories above the one it is in, for the next of their subdirectories.
size_t RecentDirectories::replaced(std::span<const std::string> names)
{
    // Starts at next_ and goes round once. For {a, b, c}, slots holding {}, {a} or {a, b} are
    // passed over; an empty slot is used at once.
    for (size_t k = 0; k < KEPT; ++k) {
        size_t at = (next_ + k) % KEPT;
        const std::vector<std::string>& kept = recent_[at].names;
        bool above = recent_[at].fd && kept.size() < names.size() && sameNames(kept, names.first(kept.size()));
        if (!above) {
            next_ = (at + 1) % KEPT;
            return at;
        }
    }
    // Every slot leads to the directory, so the one whose turn it is goes anyway.
    return next_;
}

RecentDirectories::Recent* RecentDirectories::exactly(std::span<const std::string> names)
{
    uint64_t hash = hashOf(names);
    auto same = std::find_if(recent_.begin(), recent_.end(),
                             [&](const Recent& r) { return r.fd && r.hash == hash && sameNames(r.names, names); });
    return same == recent_.end() ? nullptr : &*same;
}

void RecentDirectories::rememberReached(std::span<const std::string> names, const std::vector<std::string>& hostNames,
                                        std::shared_ptr<const UniqueFd> fd, const struct stat& st,
                                        std::shared_ptr<const UniqueFd> parent, bool unread, DriveChanges::Moment at)
{
    Recent& recent = store(names, hostNames, std::move(fd), st, at);
    // Set after store, which clears both marks.
    recent.unread = unread;
    recent.parent = std::move(parent);
}

void RecentDirectories::forget(std::span<const std::string> names)
{
    // Freshness is not asked, so a stale entry goes too.
    if (Recent* recent = exactly(names)) *recent = Recent{};
}

bool RecentDirectories::takeReached(const Found& found)
{
    if (found.slot >= KEPT) return false;
    Recent& recent = recent_[found.slot];
    // This may close the parent's descriptor, so found.parentFd must be used before this call.
    recent.parent.reset();
    return std::exchange(recent.unread, false);
}

void RecentDirectories::remember(std::span<const std::string> names, const std::vector<std::string>& hostNames,
                                 std::shared_ptr<const UniqueFd> fd, const struct stat& st, DriveChanges::Moment at)
{
    store(names, hostNames, std::move(fd), st, at);
}

RecentDirectories::Recent& RecentDirectories::store(std::span<const std::string> names,
                                                    const std::vector<std::string>& hostNames,
                                                    std::shared_ptr<const UniqueFd> fd, const struct stat& st,
                                                    DriveChanges::Moment at)
{
    uint64_t hash = hashOf(names);
    auto same = std::find_if(recent_.begin(), recent_.end(),
                             [&](const Recent& r) { return r.hash == hash && sameNames(r.names, names); });
    // Names already kept are overwritten in place, so no directory takes two slots and next_ does
    // not move.
    if (same == recent_.end()) same = recent_.begin() + static_cast<std::ptrdiff_t>(replaced(names));
    Recent& recent = *same;
    recent.fd = std::move(fd);
    recent.names.assign(names.begin(), names.end());
    recent.hash = hash;
    recent.hostNames = hostNames;
    recent.st = st;
    recent.at = at;
    recent.unread = false;
    recent.parent.reset();
    return recent;
}

}  // namespace vexta
