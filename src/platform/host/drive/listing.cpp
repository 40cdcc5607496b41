#include "platform/host/drive/listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>
#include <functional>
#include <iterator>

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

// As foldCase does, in line: every name read goes through it.
unsigned char folded(char c)
{
    auto byte = static_cast<unsigned char>(c);
    return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

// Ordered as the folded names are, bytes as unsigned: a shorter name leads the longer one it
// begins, as its missing bytes are zero and no name holds a zero.
uint64_t foldedHeadOf(std::string_view name)
{
    uint64_t head = 0;
    for (size_t k = 0; k < sizeof(head); ++k) head = (head << 8) | (k < name.size() ? folded(name[k]) : 0u);
    return head;
}

// The order lessFolded gives, then the names as spelled, for names whose first eight folded
// bytes are the same.
bool lessFoldedThenSpelled(std::string_view a, std::string_view b)
{
    size_t common = std::min(a.size(), b.size());
    for (size_t k = 0; k < common; ++k)
        if (folded(a[k]) != folded(b[k])) return folded(a[k]) < folded(b[k]);
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

// Calls visit(name, type) for every entry of a batch getdents64 gave, but "." and "..".
template <typename Visit>
void eachEntry(const char* batch, ssize_t got, Visit visit)
{
    for (ssize_t at = 0; at < got;) {
        const auto* entry = reinterpret_cast<const dirent64*>(batch + at);
        at += entry->d_reclen;
        std::string_view name = entry->d_name;
        if (name != "." && name != "..") visit(name, entry->d_type);
    }
}

struct Read {
    uint32_t at;
    uint16_t length;
    unsigned char type;
};

}  // namespace

void Listing::setEntry(Entry& entry, uint32_t at, uint16_t length, unsigned char type)
{
    std::string_view name(names_.data() + at, length);
    entry.nameAt = at;
    entry.nameLength = length;
    entry.typeAttributes = attributesFromType(name, type);
    entry.typeKnown = type != DT_UNKNOWN;
    entry.foldedHead = foldedHeadOf(name);
}

// Every entry but "." and "..", names kept one after another in names_, in the order the host
// gives them: only what a search finds is sorted. A directory that one batch holds whole, as
// most do, is read without anything allocated but its entries and names.
bool Listing::readEntries(int fd)
{
    constexpr size_t BATCH = 32768;
    alignas(dirent64) std::array<char, 2 * BATCH> buffer;
    ssize_t first = ::getdents64(fd, buffer.data(), BATCH);
    ssize_t second = first > 0 ? ::getdents64(fd, buffer.data() + BATCH, BATCH) : 0;
    if (first < 0 || second < 0) return false;
    auto append = [&](std::string_view name) {
        auto at = static_cast<uint32_t>(names_.size());
        names_.append(name);
        names_.push_back('\0');
        return at;
    };
    if (second == 0) {
        size_t count = 0;
        eachEntry(buffer.data(), first, [&](std::string_view, unsigned char) { ++count; });
        names_.reserve(static_cast<size_t>(first));
        entries_ = std::vector<Entry>(count);
        size_t i = 0;
        eachEntry(buffer.data(), first, [&](std::string_view name, unsigned char type) {
            setEntry(entries_[i++], append(name), static_cast<uint16_t>(name.size()), type);
        });
        return true;
    }
    std::vector<Read> read;
    auto keep = [&](std::string_view name, unsigned char type) {
        read.push_back({append(name), static_cast<uint16_t>(name.size()), type});
    };
    eachEntry(buffer.data(), first, keep);
    eachEntry(buffer.data() + BATCH, second, keep);
    for (;;) {
        ssize_t got = ::getdents64(fd, buffer.data(), BATCH);
        if (got < 0) return false;
        if (got == 0) break;
        eachEntry(buffer.data(), got, keep);
    }
    entries_ = std::vector<Entry>(read.size());
    for (size_t i = 0; i < read.size(); ++i) setEntry(entries_[i], read[i].at, read[i].length, read[i].type);
    return true;
}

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
    listing->pathKnown_ = true;
    listing->parent_ = std::move(parent);
    listing->awaiting_ = true;
    return listing;
}

void Listing::readAhead(const HostDrive& drive)
{
    if (!reading_.claim(UNKNOWN)) return;
    DriveChanges::Moment before = DriveChanges::now();
    bool done = openBelowParent() && readNow(drive, before);
    if (done) rankAll();
    parent_.reset();
    reading_.settle(done ? FOUND : GONE);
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
    if (reading_.claim(UNKNOWN, GONE)) {
        parent_.reset();
        return false;
    }
    if (reading_.settled() != FOUND) return false;
    return seen_.st_dev == directory.st_dev && seen_.st_ino == directory.st_ino;
}

void Listing::drop()
{
    awaiting_ = false;
    if (reading_.claim(UNKNOWN, GONE)) parent_.reset();
}

bool Listing::read(const HostDrive& drive, DriveChanges::Moment before)
{
    if (reading_.claim(UNKNOWN)) {
        bool done = readNow(drive, before);
        reading_.settle(done ? FOUND : GONE);
        return done;
    }
    return reading_.settled() == FOUND;
}

// Any change of its entries gives a directory a new change time, unless the change falls in the
// clock step its last change time lies in: a directory changed that recently is read again.
bool Listing::stillHolds(const struct stat& now, DriveChanges::Moment lastChange) const
{
    if (reading_.load() != FOUND || readAt_ <= lastChange) return false;
    if (now.st_dev != seen_.st_dev || now.st_ino != seen_.st_ino || now.st_size != seen_.st_size ||
        now.st_nlink != seen_.st_nlink || !sameTime(now.st_mtim, seen_.st_mtim) ||
        !sameTime(now.st_ctim, seen_.st_ctim))
        return false;
    return seen_.st_ctim.tv_sec + CLOCK_STEP_SECONDS < readFrom_.tv_sec &&
           seen_.st_mtim.tv_sec + CLOCK_STEP_SECONDS < readFrom_.tv_sec;
}

const struct stat* Listing::seenAhead() const
{
    if (reading_.load() == UNKNOWN || reading_.settled() != FOUND) return nullptr;
    return &seen_;
}

bool Listing::readNow(const HostDrive& drive, DriveChanges::Moment before)
{
    ::clock_gettime(CLOCK_REALTIME, &readFrom_);
    readAt_ = before;
    UniqueFd own = readable_ ? UniqueFd() : drive.openForListing(fd());
    int listingFd = readable_ ? fd() : own.get();
    if (listingFd < 0) return false;
    entries_.clear();
    names_.clear();
    return readEntries(listingFd);
}

void Listing::sortAsFound(std::span<uint32_t> found) const
{
    if (!ranks_.empty()) {
        std::sort(found.begin(), found.end(), [&](uint32_t a, uint32_t b) { return ranks_[a] < ranks_[b]; });
        return;
    }
    std::sort(found.begin(), found.end(), [&](uint32_t a, uint32_t b) { return lessAsFound(a, b); });
}

// A helper that reads a listing ahead puts all of it in order there, so that the searching
// thread only compares places.
void Listing::rankAll()
{
    std::vector<uint32_t> order(entries_.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return lessAsFound(a, b); });
    ranks_.resize(order.size());
    for (uint32_t place = 0; place < order.size(); ++place) ranks_[order[place]] = place;
}

bool Listing::lessAsFound(uint32_t a, uint32_t b) const
{
    const Entry& first = entries_[a];
    const Entry& second = entries_[b];
    if (first.foldedHead != second.foldedHead) return first.foldedHead < second.foldedHead;
    return lessFoldedThenSpelled(name(a), name(b));
}

void Listing::lookUp(Entry& entry, const HostUser& user, DatePacker& pack, DriveChanges::Moment before)
{
    struct stat st {};
    const char* name = names_.data() + entry.nameAt;
    entry.lookedUp = before;
    bool found = ::fstatat(fd(), name, &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (found) entry.stamp = stampOf({name, entry.nameLength}, st, user, pack);
    entry.state.settle(found ? FOUND : GONE);
}

bool Listing::claimAndLookUp(size_t i, const HostUser& user, DatePacker& pack, DriveChanges::Moment before)
{
    if (!entries_[i].state.claim(UNKNOWN)) return false;
    lookUp(entries_[i], user, pack, before);
    return true;
}

// What a helper looks up is taken by searches that began before it: it tells the real moment.
void Listing::lookAhead(size_t i, const HostUser& user, DatePacker& pack)
{
    claimAndLookUp(i, user, pack, DriveChanges::now());
}

// A directory's own descriptor tells what fstatat of its name would: the same entry, and below
// a mount point the mounted directory, as the name leads there. A name that is no directory
// now (a link, a file put in its place) is looked up as any entry.
bool Listing::lookUpToEnter(size_t i, const HostUser& user, DatePacker& pack, UniqueFd* opened)
{
    Entry& entry = entries_[i];
    if (!entry.typeKnown || !(entry.typeAttributes & ATTR_DIRECTORY)) return false;
    if (!entry.state.claim(UNKNOWN)) return false;
    const char* name = names_.data() + entry.nameAt;
    entry.lookedUp = DriveChanges::now();
    UniqueFd own(opened ? ::openat(fd(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1);
    struct stat st {};
    bool found = own.valid() ? ::fstat(own.get(), &st) == 0 : ::fstatat(fd(), name, &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (found) entry.stamp = stampOf({name, entry.nameLength}, st, user, pack);
    if (!found) st = {};
    enteredStat_ = st;
    if (opened && found && S_ISDIR(st.st_mode)) *opened = std::move(own);
    entry.state.settle(found ? FOUND : GONE);
    return true;
}

std::optional<Stamp> Listing::enteredStamp(size_t i) const
{
    if (entries_[i].state.load() == GONE) return std::nullopt;
    return entries_[i].stamp;
}

std::optional<Stamp> Listing::stamp(size_t i, DriveChanges::Moment since, const HostUser& user, DatePacker& pack)
{
    Entry& entry = entries_[i];
    // Looked up here and now: nothing to ask of its age.
    // The search's own lookup is taken by no later search (they began after it), so the moment
    // the search began stands for its time: earlier than the real one, and no clock is read.
    bool ownLookUp = claimAndLookUp(i, user, pack, since);
    uint32_t state = entry.state.settled();
    if (ownLookUp || (entry.lookedUp > since && DriveChanges::now() - entry.lookedUp < FRESH)) {
        if (state == GONE) return std::nullopt;
        return entry.stamp;
    }
    Entry again;
    again.nameAt = entry.nameAt;
    again.nameLength = entry.nameLength;
    lookUp(again, user, pack, since);
    if (again.state.load() == GONE) return std::nullopt;
    return again.stamp;
}

SearchedListing::SearchedListing(Listings& listings, std::shared_ptr<Listing> listing, const struct stat& own,
                                 std::optional<struct stat> parent, std::optional<std::vector<std::string>> names,
                                 DriveChanges::Moment began)
    : listings_(listings),
      listing_(std::move(listing)),
      since_(began),
      own_(own),
      parent_(parent),
      names_(std::move(names))
{
}

SearchedListing::~SearchedListing() { listings_.release(*listing_); }

std::optional<Stamp> SearchedListing::stamp(size_t i)
{
    return listing_->stamp(i, std::max(since_, listings_.lastChange()), listings_.user(), listings_.pack());
}

std::optional<Stamp> SearchedListing::stampToEnter(size_t i)
{
    return listings_.stampToEnter(listing_, i, std::max(since_, listings_.lastChange()), names_);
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

std::unique_ptr<DirectoryEntries> Listings::open(HostDrive::Directory& directory, std::optional<struct stat> parent,
                                                 std::span<const std::string> asked, bool entering,
                                                 DriveChanges::Moment began)
{
    // The newest first: a directory is searched again mostly right after its last search.
    auto newest = std::find_if(kept_.rbegin(), kept_.rend(), [&](const KeptListing& kept) {
        return kept.device == directory.device && kept.inode == directory.inode && !kept.listing->awaiting();
    });
    auto same = newest == kept_.rend() ? kept_.end() : std::prev(newest.base());
    // The path is what listings made ahead are known by: it is built only while there are any,
    // or while directories are read ahead so that this one's subdirectories may be.
    bool ahead = anyAwaiting();
    std::string path;
    if (ahead || readsAhead())
        for (const std::string& name : directory.hostNames()) (path += '/') += name;
    if (same == kept_.end() && ahead) same = adoptAhead(directory, path);
    std::shared_ptr<Listing> listing;
    // One a helper is reading ahead is waited for: it has been at it longer than a new reading.
    if (same != kept_.end() && same->listing->read(drive_, began) &&
        same->listing->stillHolds(directory.st, lastChange())) {
        listing = same->listing;
    } else {
        if (same != kept_.end()) kept_.erase(same);
        std::shared_ptr<const UniqueFd> fd =
            directory.shared ? directory.shared : std::make_shared<const UniqueFd>(std::move(directory.fd));
        listing = Listing::of(std::move(fd), directory.st, directory.readable);
        if (ahead || readsAhead()) listing->setPath(std::move(path));
        if (!listing->read(drive_, began)) return nullptr;
        kept_.push_back({listing->device, listing->inode, 0, listing});
        ++listingsRead_;
        entriesRead_ += listing->size();
    }
    listing->lastUse = ++uses_;
    ++listing->searches;
    trim();
    // Only a directory asked for by its host spelling hands its subdirectories to the drive, and
    // only to a search that enters them.
    std::optional<std::vector<std::string>> names;
    std::span<const std::string> hostNames = directory.hostNames();
    if (entering && std::equal(asked.begin(), asked.end(), hostNames.begin(), hostNames.end()))
        names.emplace(asked.begin(), asked.end());
    return std::make_unique<SearchedListing>(*this, std::move(listing), directory.st, parent, std::move(names), began);
}

std::optional<Stamp> Listings::stampToEnter(const std::shared_ptr<Listing>& listing, size_t i,
                                            DriveChanges::Moment since,
                                            const std::optional<std::vector<std::string>>& names)
{
    if (!names) return listing->stamp(i, since, user(), pack_);
    // Built where the last ones were: a walk enters a directory this way every step.
    std::vector<std::string>& below = below_;
    below.assign(names->begin(), names->end());
    below.emplace_back(listing->name(i));
    // A helper that read the directory ahead has it open already: the name is looked up now,
    // and while it still leads to what the helper read, the search of it starts there.
    auto ahead = kept_.end();
    if (listing->pathKnown() && anyAwaiting()) {
        std::string path = listing->path() + '/';
        path += listing->name(i);
        ahead = awaiting(path, std::hash<std::string_view>{}(path));
    }
    const struct stat* seen = ahead != kept_.end() ? ahead->listing->seenAhead() : nullptr;
    UniqueFd opened;
    if (!listing->lookUpToEnter(i, user(), pack_, seen ? nullptr : &opened))
        return listing->stamp(i, since, user(), pack_);
    // Looked up here and now: nothing to ask of its age.
    const struct stat& now = listing->enteredStat();
    DriveChanges::Moment at = listing->lookedUpAt(i);
    if (seen && S_ISDIR(now.st_mode) && now.st_dev == seen->st_dev && now.st_ino == seen->st_ino)
        drive_.rememberOpened(below, below, ahead->listing->descriptor(), now, listing->descriptor(), false, at);
    else if (opened.valid() && now.st_dev == listing->device)
        drive_.rememberOpened(below, below, std::make_shared<const UniqueFd>(std::move(opened)), now,
                              listing->descriptor(), true, at);
    return listing->enteredStamp(i);
}

// The first entry is the caller's; the rest go to the helpers when there are enough of them.
void Listings::lookAhead(std::shared_ptr<Listing> listing, std::span<const uint32_t> entries)
{
    if (entries.size() < StampHelpers::AHEAD_FROM) return;
    helpers_.lookAhead(std::move(listing), {entries.begin(), entries.end()});
}

bool Listings::anyAwaiting() const
{
    return std::any_of(kept_.begin(), kept_.end(), [](const KeptListing& kept) { return kept.device == 0; });
}

// A listing read ahead for the directory a search opened, once a helper has read it.
Listings::Kept::iterator Listings::awaiting(std::string_view path, size_t hash)
{
    return std::find_if(kept_.begin(), kept_.end(), [&](const KeptListing& kept) {
        return kept.device == 0 && kept.pathHash == hash && kept.listing->awaits(path);
    });
}

Listings::Kept::iterator Listings::adoptAhead(const HostDrive::Directory& directory, std::string_view path)
{
    auto ahead = awaiting(path, std::hash<std::string_view>{}(path));
    if (ahead == kept_.end()) return ahead;
    if (ahead->listing->adopt(directory.st)) {
        ahead->listing->device = ahead->device = directory.device;
        ahead->listing->inode = ahead->inode = directory.inode;
        return ahead;
    }
    kept_.erase(ahead);
    return kept_.end();
}

// Names of the parent not read ahead already; the helpers open them below the parent's own
// descriptor, one batch for the lot.
void Listings::readAhead(const std::shared_ptr<Listing>& parent, std::span<const uint32_t> entries)
{
    if (!readsAhead() || !parent->pathKnown() || !helpers_.available()) return;
    std::vector<std::shared_ptr<Listing>> readings;
    for (uint32_t i : entries) {
        std::shared_ptr<Listing> listing = Listing::ahead(parent, parent->name(i));
        size_t hash = std::hash<std::string_view>{}(listing->path());
        if (awaiting(listing->path(), hash) != kept_.end()) continue;
        readings.push_back(std::move(listing));
        readings.back()->lastUse = ++uses_;
        kept_.push_back({0, 0, hash, readings.back()});
    }
    if (!readings.empty()) helpers_.readAhead(drive_, std::move(readings));
    trim();
}

void Listings::release(Listing& listing)
{
    --listing.searches;
    trim();
}

// Counted only once the kept listings are twice what may stay unused; then the oldest unused
// go, all in one pass.
void Listings::trim()
{
    if (kept_.size() <= 2 * KEPT_UNUSED) return;
    std::vector<uint64_t> unusedUses;
    for (const KeptListing& kept : kept_)
        if (kept.listing->searches == 0) unusedUses.push_back(kept.listing->lastUse);
    if (unusedUses.size() <= KEPT_UNUSED) return;
    auto firstKept = unusedUses.end() - static_cast<std::ptrdiff_t>(KEPT_UNUSED);
    std::nth_element(unusedUses.begin(), firstKept, unusedUses.end());
    uint64_t oldestKept = *firstKept;  // uses are never equal
    std::erase_if(kept_, [&](KeptListing& kept) {
        bool old = kept.listing->searches == 0 && kept.listing->lastUse < oldestKept;
        if (old) kept.listing->drop();
        return old;
    });
}

}  // namespace vexta
