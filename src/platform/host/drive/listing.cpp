#include "platform/host/drive/listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>

#include "platform/dos/names.h"
#include "platform/host/drive/stamphelpers.h"

namespace vexta {

namespace {

// What the directory entry's type already tells, before anything is looked up.
uint8_t attributesFromType(std::string_view name, unsigned char type)
{
    uint8_t attributes = 0;
    if (type == DT_DIR) attributes |= ATTR_DIRECTORY;
    if (type == DT_CHR || type == DT_BLK || type == DT_FIFO || type == DT_SOCK) attributes |= ATTR_SYSTEM;
    if (name.front() == '.') attributes |= ATTR_HIDDEN;
    return attributes;
}

struct Read {
    uint32_t at;
    uint16_t length;
    unsigned char type;
};

// Every entry but "." and "..", names kept one after another in names.
bool readEntries(int fd, std::string& names, std::vector<Read>& read)
{
    alignas(dirent64) std::array<char, 32768> buffer;
    for (;;) {
        ssize_t got = ::getdents64(fd, buffer.data(), buffer.size());
        if (got < 0) return false;
        if (got == 0) return true;
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer.data() + at);
            at += entry->d_reclen;
            std::string_view name = entry->d_name;
            if (name == "." || name == "..") continue;
            read.push_back({static_cast<uint32_t>(names.size()), static_cast<uint16_t>(name.size()), entry->d_type});
            names.append(name);
            names.push_back('\0');
        }
    }
}
}  // namespace

std::shared_ptr<Listing> Listing::of(std::shared_ptr<const UniqueFd> directory, const struct stat& st, bool readable)
{
    auto listing = std::make_shared<Listing>();
    listing->directory_ = std::move(directory);
    listing->readable_ = readable;
    listing->seen_ = st;
    listing->device = st.st_dev;
    listing->inode = st.st_ino;
    return listing;
}

std::shared_ptr<Listing> Listing::ahead(std::shared_ptr<Listing> parent, std::string_view name)
{
    auto listing = std::make_shared<Listing>();
    listing->parentDevice_ = parent->device;
    listing->nameInParent_ = name;
    listing->path_ = parent->path_ + '/';
    listing->path_ += name;
    listing->parent_ = std::move(parent);
    listing->awaiting_ = true;
    return listing;
}

void Listing::readAhead(const HostDrive& drive)
{
    uint32_t expected = UNKNOWN;
    if (!reading_.compare_exchange_strong(expected, CLAIMED, std::memory_order_acquire)) return;
    bool done = openBelowParent() && readNow(drive);
    parent_.reset();
    reading_.store(done ? FOUND : GONE, std::memory_order_release);
    reading_.notify_all();
}

// A mount point is left to the search that enters it, which knows what not to enter.
bool Listing::openBelowParent()
{
    UniqueFd opened(::openat(parent_->fd(), nameInParent_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!opened.valid() || ::fstat(opened.get(), &seen_) != 0 || seen_.st_dev != parentDevice_) return false;
    directory_ = std::make_shared<const UniqueFd>(std::move(opened));
    readable_ = true;
    return true;
}

// Once no helper can begin it, its parent is let go: a queue of work the helpers are behind
// with holds no directory open.
bool Listing::adopt(const struct stat& directory)
{
    awaiting_ = false;
    uint32_t expected = UNKNOWN;
    if (reading_.compare_exchange_strong(expected, GONE, std::memory_order_acquire)) {
        parent_.reset();
        return false;
    }
    if (settled(reading_) != FOUND) return false;
    return seen_.st_dev == directory.st_dev && seen_.st_ino == directory.st_ino;
}

void Listing::drop()
{
    awaiting_ = false;
    uint32_t expected = UNKNOWN;
    if (reading_.compare_exchange_strong(expected, GONE, std::memory_order_acquire)) parent_.reset();
}

bool Listing::read(const HostDrive& drive)
{
    uint32_t expected = UNKNOWN;
    if (reading_.compare_exchange_strong(expected, CLAIMED, std::memory_order_acquire)) {
        bool done = readNow(drive);
        reading_.store(done ? FOUND : GONE, std::memory_order_release);
        reading_.notify_all();
        return done;
    }
    return settled(reading_) == FOUND;
}

// Any change of its entries gives a directory a new change time, unless the change falls in the
// clock step its last change time lies in: a directory changed that recently is read again.
bool Listing::stillHolds(const struct stat& now, DriveChanges::Moment lastChange) const
{
    if (reading_.load(std::memory_order_acquire) != FOUND || readAt_ <= lastChange) return false;
    if (now.st_dev != seen_.st_dev || now.st_ino != seen_.st_ino || now.st_size != seen_.st_size ||
        now.st_nlink != seen_.st_nlink || !sameTime(now.st_mtim, seen_.st_mtim) ||
        !sameTime(now.st_ctim, seen_.st_ctim))
        return false;
    return seen_.st_ctim.tv_sec + CLOCK_STEP_SECONDS < readFrom_.tv_sec &&
           seen_.st_mtim.tv_sec + CLOCK_STEP_SECONDS < readFrom_.tv_sec;
}

uint32_t Listing::settled(const std::atomic<uint32_t>& state)
{
    uint32_t now;
    while ((now = state.load(std::memory_order_acquire)) == CLAIMED) state.wait(CLAIMED, std::memory_order_acquire);
    return now;
}

bool Listing::readNow(const HostDrive& drive)
{
    ::clock_gettime(CLOCK_REALTIME, &readFrom_);
    readAt_ = DriveChanges::now();
    UniqueFd own = readable_ ? UniqueFd() : drive.openForListing(fd());
    int listingFd = readable_ ? fd() : own.get();
    if (listingFd < 0) return false;
    std::string names;
    std::vector<Read> read;
    if (!readEntries(listingFd, names, read)) return false;

    // Sorted by the folded name, then the name itself: the order lessFolded gives, with the
    // folding done once per listing.
    std::string folded = names;
    std::transform(folded.begin(), folded.end(), folded.begin(), foldCase);
    auto text = [](const std::string& in, const Read& r) { return std::string_view(in.data() + r.at, r.length); };
    std::sort(read.begin(), read.end(), [&](const Read& a, const Read& b) {
        std::string_view fa = text(folded, a), fb = text(folded, b);
        return fa != fb ? fa < fb : text(names, a) < text(names, b);
    });

    entries_ = std::vector<Entry>(read.size());
    for (size_t i = 0; i < read.size(); ++i) {
        Entry& entry = entries_[i];
        entry.nameAt = read[i].at;
        entry.nameLength = read[i].length;
        entry.typeAttributes = attributesFromType(text(names, read[i]), read[i].type);
        entry.typeKnown = read[i].type != DT_UNKNOWN;
    }
    names_ = std::move(names);
    return true;
}

void Listing::lookUp(Entry& entry, const HostUser& user, DatePacker& pack)
{
    struct stat st {};
    const char* name = names_.data() + entry.nameAt;
    entry.lookedUp = DriveChanges::now();
    bool found = ::fstatat(fd(), name, &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (found) entry.stamp = stampOf({name, entry.nameLength}, st, user, pack);
    entry.state.store(found ? FOUND : GONE, std::memory_order_release);
    entry.state.notify_all();
}

bool Listing::claimAndLookUp(size_t i, const HostUser& user, DatePacker& pack)
{
    uint32_t expected = UNKNOWN;
    if (!entries_[i].state.compare_exchange_strong(expected, CLAIMED, std::memory_order_acquire)) return false;
    lookUp(entries_[i], user, pack);
    return true;
}

void Listing::lookAhead(size_t i, const HostUser& user, DatePacker& pack) { claimAndLookUp(i, user, pack); }

std::optional<Stamp> Listing::stamp(size_t i, DriveChanges::Moment since, const HostUser& user, DatePacker& pack)
{
    Entry& entry = entries_[i];
    // Looked up here and now: nothing to ask of its age.
    bool ownLookUp = claimAndLookUp(i, user, pack);
    uint32_t state = settled(entry.state);
    if (ownLookUp || (entry.lookedUp > since && DriveChanges::now() - entry.lookedUp < FRESH)) {
        if (state == GONE) return std::nullopt;
        return entry.stamp;
    }
    Entry again;
    again.nameAt = entry.nameAt;
    again.nameLength = entry.nameLength;
    lookUp(again, user, pack);
    if (again.state.load(std::memory_order_relaxed) == GONE) return std::nullopt;
    return again.stamp;
}

SearchedListing::SearchedListing(Listings& listings, std::shared_ptr<Listing> listing, const struct stat& own,
                                 std::optional<struct stat> parent)
    : listings_(listings), listing_(std::move(listing)), since_(DriveChanges::now()), own_(own), parent_(parent)
{
}

SearchedListing::~SearchedListing() { listings_.release(*listing_); }

std::optional<Stamp> SearchedListing::stamp(size_t i)
{
    return listing_->stamp(i, std::max(since_, listings_.lastChange()), listings_.user(), listings_.pack());
}

// "." and ".." come first, right after the directory and its parent were reached: what was
// found of them then is what they are.
std::optional<Stamp> SearchedListing::ownStamp(bool parent)
{
    if (DriveChanges::now() - since_ < Listing::FRESH && since_ > listings_.lastChange()) {
        if (!parent) return stampOf(".", own_, listings_.user(), listings_.pack());
        if (parent_) return stampOf("..", *parent_, listings_.user(), listings_.pack());
    }
    struct stat st {};
    int found = parent ? ::fstatat(listing_->fd(), "..", &st, 0) : ::fstatat(listing_->fd(), "", &st, AT_EMPTY_PATH);
    if (found != 0) return std::nullopt;
    return stampOf(parent ? ".." : ".", st, listings_.user(), listings_.pack());
}

void SearchedListing::willReturn(std::span<const uint32_t> entries) { listings_.lookAhead(listing_, entries); }

void SearchedListing::willEnter(std::span<const uint32_t> entries) { listings_.readAhead(listing_, entries); }

std::unique_ptr<DirectoryEntries> Listings::open(HostDrive::Directory& directory, std::optional<struct stat> parent)
{
    auto same = std::find_if(kept_.begin(), kept_.end(), [&](const auto& listing) {
        return !listing->awaiting() && listing->device == directory.device && listing->inode == directory.inode;
    });
    std::string path;
    for (const std::string& name : directory.names) (path += '/') += name;
    if (same == kept_.end()) same = adoptAhead(directory, path);
    std::shared_ptr<Listing> listing;
    // One a helper is reading ahead is waited for: it has been at it longer than a new reading.
    if (same != kept_.end() && (*same)->read(drive_) && (*same)->stillHolds(directory.st, lastChange())) {
        listing = *same;
    } else {
        if (same != kept_.end()) kept_.erase(same);
        std::shared_ptr<const UniqueFd> fd =
            directory.shared ? directory.shared : std::make_shared<const UniqueFd>(std::move(directory.fd));
        listing = Listing::of(std::move(fd), directory.st, directory.readable);
        listing->setPath(std::move(path));
        if (!listing->read(drive_)) return nullptr;
        kept_.push_back(listing);
    }
    listing->lastUse = ++uses_;
    ++listing->searches;
    trim();
    return std::make_unique<SearchedListing>(*this, std::move(listing), directory.st, parent);
}

// The first entry is the caller's; the rest go to the helpers when there are enough of them.
void Listings::lookAhead(std::shared_ptr<Listing> listing, std::span<const uint32_t> entries)
{
    if (entries.size() < StampHelpers::AHEAD_FROM) return;
    helpers_.lookAhead(std::move(listing), {entries.begin(), entries.end()});
}

// A listing read ahead for the directory a search opened, once a helper has read it.
Listings::Kept::iterator Listings::adoptAhead(const HostDrive::Directory& directory, std::string_view path)
{
    auto ahead = std::find_if(kept_.begin(), kept_.end(), [&](const auto& listing) { return listing->awaits(path); });
    if (ahead == kept_.end()) return ahead;
    if ((*ahead)->adopt(directory.st)) {
        (*ahead)->device = directory.device;
        (*ahead)->inode = directory.inode;
        return ahead;
    }
    kept_.erase(ahead);
    return kept_.end();
}

// Names of the parent not read ahead already; the helpers open them below the parent's own
// descriptor, one batch for the lot.
void Listings::readAhead(const std::shared_ptr<Listing>& parent, std::span<const uint32_t> entries)
{
    if (!helpers_.available()) return;
    std::vector<std::shared_ptr<Listing>> readings;
    for (uint32_t i : entries) {
        std::shared_ptr<Listing> listing = Listing::ahead(parent, parent->name(i));
        bool known =
            std::any_of(kept_.begin(), kept_.end(), [&](const auto& kept) { return kept->awaits(listing->path()); });
        if (known) continue;
        readings.push_back(std::move(listing));
        readings.back()->lastUse = ++uses_;
        kept_.push_back(readings.back());
    }
    if (!readings.empty()) helpers_.readAhead(drive_, std::move(readings));
    trim();
}

void Listings::release(Listing& listing)
{
    --listing.searches;
    trim();
}

// Counted only once the kept listings are twice what may stay unused.
void Listings::trim()
{
    if (kept_.size() <= 2 * KEPT_UNUSED) return;
    size_t unused = static_cast<size_t>(std::count_if(kept_.begin(), kept_.end(),
                                                      [](const auto& listing) { return listing->searches == 0; }));
    while (unused > KEPT_UNUSED) {
        auto oldest = std::end(kept_);
        for (auto it = kept_.begin(); it != kept_.end(); ++it)
            if ((*it)->searches == 0 && (oldest == kept_.end() || (*it)->lastUse < (*oldest)->lastUse)) oldest = it;
        (*oldest)->drop();
        kept_.erase(oldest);
        --unused;
    }
}

}  // namespace vexta
