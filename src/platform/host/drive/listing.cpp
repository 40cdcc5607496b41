#include "platform/host/drive/listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>

#include "platform/dos/names.h"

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

PackedDateTime DatePacker::operator()(std::time_t when)
{
    if (when != last_) {
        last_ = when;
        packed_ = packDateTime(when);
    }
    return packed_;
}

std::shared_ptr<Listing> Listing::of(UniqueFd directory, dev_t device, ino_t inode)
{
    auto listing = std::make_shared<Listing>();
    listing->directory_ = std::move(directory);
    listing->device = device;
    listing->inode = inode;
    return listing;
}

bool Listing::read(const HostDrive& drive)
{
    uint8_t expected = UNKNOWN;
    if (reading_.compare_exchange_strong(expected, CLAIMED, std::memory_order_acquire)) {
        bool done = readNow(drive);
        reading_.store(done ? FOUND : GONE, std::memory_order_release);
        return done;
    }
    return awaitRead();
}

bool Listing::awaitRead() const
{
    uint8_t state;
    for (int spin = 0; (state = reading_.load(std::memory_order_acquire)) == CLAIMED; ++spin)
        if (spin > 4096) std::this_thread::yield();
    return state == FOUND;
}

bool Listing::readNow(const HostDrive& drive)
{
    UniqueFd listingFd = drive.openForListing(directory_.get());
    if (!listingFd.valid()) return false;
    std::string names;
    std::vector<Read> read;
    if (!readEntries(listingFd.get(), names, read)) return false;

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
    if (::fstatat(directory_.get(), name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        entry.state.store(GONE, std::memory_order_release);
        return;
    }
    entry.stamp = {dosAttributes({name, entry.nameLength}, st, user), pack(st.st_mtime),
                   S_ISDIR(st.st_mode) ? 0 : dosSize(st.st_size)};
    entry.state.store(FOUND, std::memory_order_release);
}

void Listing::lookAhead(size_t i, const HostUser& user, DatePacker& pack)
{
    uint8_t expected = UNKNOWN;
    if (entries_[i].state.compare_exchange_strong(expected, CLAIMED, std::memory_order_acquire))
        lookUp(entries_[i], user, pack);
}

std::optional<Stamp> Listing::stamp(size_t i, const HostUser& user, DatePacker& pack)
{
    Entry& entry = entries_[i];
    lookAhead(i, user, pack);
    uint8_t state;
    // A helper that took the entry may have lost its processor: after a lookup's time the
    // caller looks the entry up itself rather than wait for it.
    for (int spin = 0; (state = entry.state.load(std::memory_order_acquire)) == CLAIMED; ++spin)
        if (spin > 4096) {
            Entry own;
            own.nameAt = entry.nameAt;
            own.nameLength = entry.nameLength;
            lookUp(own, user, pack);
            if (own.state.load(std::memory_order_relaxed) == GONE) return std::nullopt;
            return own.stamp;
        }
    if (state == GONE) return std::nullopt;
    return entry.stamp;
}

StampHelpers::~StampHelpers()
{
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void StampHelpers::lookAhead(std::shared_ptr<Listing> listing, std::vector<uint32_t> entries)
{
    auto job = std::make_shared<Job>();
    job->listing = std::move(listing);
    job->entries = std::move(entries);
    post(std::move(job));
}

void StampHelpers::readAhead(const HostDrive& drive, std::shared_ptr<Listing> listing)
{
    auto job = std::make_shared<Job>();
    job->listing = std::move(listing);
    job->readFrom = &drive;
    post(std::move(job));
}

void StampHelpers::post(std::shared_ptr<Job> job)
{
    if (threads_.empty()) {
        unsigned count = std::min(std::thread::hardware_concurrency(), HELPERS + 1);
        for (unsigned i = 1; i < count; ++i) threads_.emplace_back([this] { work(); });
        if (threads_.empty()) return;
    }
    bool wake = false;
    // A reading is one helper's work: waking them all for it would cost more than it does.
    bool oneHelper = job->readFrom != nullptr;
    {
        std::lock_guard guard(lock_);
        jobs_.push_back(std::move(job));
        posted_.fetch_add(1, std::memory_order_release);
        wake = sleeping_ > 0;
    }
    if (!wake) return;
    if (oneHelper)
        wake_.notify_one();
    else
        wake_.notify_all();
}

// From the last entry back: the caller takes them from the first, and the two meet once. A
// listing read ahead has its subdirectories looked up, which the walker entering it needs next;
// its files wait for a search that names them, so a search for a few costs no lookup of all.
void StampHelpers::run(Job& job, DatePacker& pack)
{
    if (job.readFrom) {
        Listing& listing = *job.listing;
        if (!listing.read(*job.readFrom)) return;
        for (size_t i = listing.size(); i-- > 0;)
            if (!listing.typeKnown(i) || (listing.typeAttributes(i) & ATTR_DIRECTORY)) listing.lookAhead(i, user_, pack);
        return;
    }
    for (size_t taken; (taken = job.next.fetch_add(1, std::memory_order_relaxed)) < job.entries.size();)
        job.listing->lookAhead(job.entries[job.entries.size() - 1 - taken], user_, pack);
}

// Searches come in bursts, one directory after another: a helper that has just finished looks
// for the next job a while before it sleeps, which spares both sides a wake-up.
bool StampHelpers::awaitJob(std::unique_lock<std::mutex>& guard, uint64_t& seen)
{
    guard.unlock();
    auto until = std::chrono::steady_clock::now() + LINGER;
    while (posted_.load(std::memory_order_acquire) == seen && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();  // a busy machine runs the searching thread meanwhile
    guard.lock();
    ++sleeping_;
    wake_.wait(guard, [this] { return stopping_ || !jobs_.empty(); });
    --sleeping_;
    seen = posted_.load(std::memory_order_relaxed);
    return !stopping_;
}

void StampHelpers::work()
{
    DatePacker pack;
    uint64_t seen = 0;
    std::unique_lock guard(lock_);
    while (awaitJob(guard, seen)) {
        std::shared_ptr<Job> job = jobs_.front();
        if (job->readFrom) jobs_.pop_front();  // a reading is one helper's work
        guard.unlock();
        run(*job, pack);
        guard.lock();
        if (!jobs_.empty() && jobs_.front() == job) jobs_.pop_front();
    }
}

Listings::~Listings()
{
    for (const auto& listing : kept_) drive_.watch().remove(listing->watch);
}

void Listings::refresh()
{
    if (drive_.watch().drainDue()) drive_.watch().drain([this](int watch) { changed(watch); });
}

void Listings::changed(int watch)
{
    for (const auto& listing : kept_)
        if (watch < 0 || listing->watch == watch) drop(*listing);
    std::erase_if(kept_, [](const auto& listing) { return listing->stale; });
}

// A stale listing keeps serving the searches that hold it, each entry looked up afresh.
void Listings::drop(Listing& listing)
{
    listing.stale = true;
    drive_.watch().remove(listing.watch);
    listing.watch = -1;
}

std::shared_ptr<Listing> Listings::open(HostDrive::Directory& directory)
{
    refresh();
    auto same = std::find_if(kept_.begin(), kept_.end(), [&](const auto& listing) {
        return listing->device == directory.device && listing->inode == directory.inode;
    });
    std::shared_ptr<Listing> listing;
    // A listing a helper is still reading is read again here: the helper may be far behind.
    if (same != kept_.end() && !(*same)->beingRead() && (*same)->read(drive_)) {
        listing = *same;
    } else {
        // Watched before it is read, so that no change slips in between.
        int watch = drive_.watch().add(directory.fd.get());
        if (same != kept_.end()) {
            drop(**same);
            kept_.erase(same);
        }
        listing = Listing::of(std::move(directory.fd), directory.device, directory.inode);
        if (!listing->read(drive_)) {
            drive_.watch().remove(watch);
            return nullptr;
        }
        listing->watch = watch;
        if (watch >= 0) kept_.push_back(listing);
        else listing->stale = true;  // nothing tells when it changes
    }
    listing->lastUse = ++uses_;
    ++listing->searches;
    trim();
    return listing;
}

void Listings::readAhead(const Listing& parent, std::string_view name)
{
    if (parent.stale) return;
    std::string spelled(name);
    UniqueFd fd(::openat(parent.fd(), spelled.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    // A mount point is left to the search that enters it, which knows what not to enter.
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || st.st_dev != parent.device) return;
    bool known = std::any_of(kept_.begin(), kept_.end(), [&](const auto& listing) {
        return listing->device == st.st_dev && listing->inode == st.st_ino;
    });
    if (known) return;
    int watch = drive_.watch().add(fd.get());
    if (watch < 0) return;
    std::shared_ptr<Listing> listing = Listing::of(std::move(fd), st.st_dev, st.st_ino);
    listing->watch = watch;
    listing->lastUse = ++uses_;
    kept_.push_back(listing);
    helpers_.readAhead(drive_, std::move(listing));
    trim();
}

void Listings::release(Listing& listing)
{
    --listing.searches;
    trim();
}

void Listings::trim()
{
    size_t unused = static_cast<size_t>(
        std::count_if(kept_.begin(), kept_.end(), [](const auto& listing) { return listing->searches == 0; }));
    while (unused > KEPT_UNUSED) {
        auto oldest = std::end(kept_);
        for (auto it = kept_.begin(); it != kept_.end(); ++it)
            if ((*it)->searches == 0 && (oldest == kept_.end() || (*it)->lastUse < (*oldest)->lastUse)) oldest = it;
        drop(**oldest);
        kept_.erase(oldest);
        --unused;
    }
}

}  // namespace vexta
