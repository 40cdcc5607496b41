#ifndef VEXTA_PLATFORM_HOST_DRIVE_LISTING_H
#define VEXTA_PLATFORM_HOST_DRIVE_LISTING_H

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/dos/attributes.h"
#include "platform/host/fd.h"
#include "platform/dos/paths.h"

namespace vexta {

// What a find record holds of an entry besides its name.
struct Stamp {
    uint8_t attributes;
    PackedDateTime changed;
    uint32_t size;
};

// Entries of one directory share their dates, mostly to the second; the local time of the
// last one is kept so the time zone is asked once per second seen.
class DatePacker {
public:
    PackedDateTime operator()(std::time_t when);

private:
    std::time_t last_ = 0;
    PackedDateTime packed_ = packDateTime(0);
};

// One reading of a directory: its names sorted without regard to case (then as spelled), what
// their entry types tell, and each entry's stamp once somebody has looked it up. Stamps may be
// looked up by any thread; everything else is written once, before the listing is shared.
class Listing {
public:
    // A listing of the directory open as dirFd, to be read by whoever needs it first.
    static std::shared_ptr<Listing> of(UniqueFd directory, dev_t device, ino_t inode);
    // Reads it now unless another thread has or is doing so; false when it cannot be read.
    bool read(const HostDrive& drive);
    bool beingRead() const { return reading_.load(std::memory_order_acquire) == CLAIMED; }

    // Only once read.
    size_t size() const { return entries_.size(); }
    std::string_view name(size_t i) const { return {names_.data() + entries_[i].nameAt, entries_[i].nameLength}; }
    // Directory, system and hidden, as far as the entry's type and name tell.
    uint8_t typeAttributes(size_t i) const { return entries_[i].typeAttributes; }
    // The file system gave the entry's type: whether it is a directory is known without a lookup.
    bool typeKnown(size_t i) const { return entries_[i].typeKnown; }
    int fd() const { return directory_.get(); }

    // The entry's stamp, looked up now unless another thread has or is doing so; nothing when
    // the entry is gone.
    std::optional<Stamp> stamp(size_t i, const HostUser& user, DatePacker& pack);
    // Looks the entry up unless somebody has claimed it; for helpers working ahead.
    void lookAhead(size_t i, const HostUser& user, DatePacker& pack);

    // Kept by the one thread that searches.
    dev_t device = 0;
    ino_t inode = 0;
    int watch = -1;
    bool stale = false;  // changed since it was read: every entry must be looked up afresh
    int searches = 0;
    uint64_t lastUse = 0;

private:
    enum State : uint8_t { UNKNOWN, CLAIMED, FOUND, GONE };
    struct Entry {
        uint32_t nameAt = 0;
        uint16_t nameLength = 0;
        uint8_t typeAttributes = 0;
        bool typeKnown = false;
        std::atomic<uint8_t> state{UNKNOWN};
        Stamp stamp{};
    };
    void lookUp(Entry& entry, const HostUser& user, DatePacker& pack);
    bool readNow(const HostDrive& drive);
    bool awaitRead() const;

    UniqueFd directory_;
    std::atomic<uint8_t> reading_{UNKNOWN};  // FOUND once read, GONE when it could not be
    std::string names_;  // each name followed by its zero
    std::vector<Entry> entries_;
};

// Threads that look up the stamps of a search's entries ahead of the find-next calls that
// return them, so that the lookups of one directory run side by side.
class StampHelpers {
public:
    explicit StampHelpers(const HostUser& user) : user_(user) {}
    ~StampHelpers();
    StampHelpers(const StampHelpers&) = delete;
    StampHelpers& operator=(const StampHelpers&) = delete;

    // Worth it only for more entries than the wake-up of a helper costs.
    static constexpr size_t AHEAD_FROM = 24;
    // More helpers than this lose more to waking each other than they gain, and on a busy
    // machine they take the processor from the searching thread.
    static constexpr unsigned HELPERS = 3;
    static constexpr std::chrono::microseconds LINGER{200};
    void lookAhead(std::shared_ptr<Listing> listing, std::vector<uint32_t> entries);
    // Reads a listing and looks its subdirectories up, for a walker that is likely to enter it.
    void readAhead(const HostDrive& drive, std::shared_ptr<Listing> listing);

private:
    struct Job {
        std::shared_ptr<Listing> listing;
        std::vector<uint32_t> entries;
        const HostDrive* readFrom = nullptr;  // a listing to read first, by one helper
        std::atomic<size_t> next{0};
    };
    void post(std::shared_ptr<Job> job);
    void run(Job& job, DatePacker& pack);
    void work();
    bool awaitJob(std::unique_lock<std::mutex>& guard, uint64_t& seen);

    HostUser user_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Job>> jobs_;
    std::atomic<uint64_t> posted_{0};  // jobs ever posted: what a helper looks for before it sleeps
    int sleeping_ = 0;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

// The listings that searches read from: one per directory, reused by the next search of the
// same directory while its watch says nothing changed.
class Listings {
public:
    Listings(HostDrive& drive, StampHelpers& helpers) : drive_(drive), helpers_(helpers) {}
    ~Listings();
    Listings(const Listings&) = delete;
    Listings& operator=(const Listings&) = delete;

    // The listing of a directory for a new search: reused, or read now.
    std::shared_ptr<Listing> open(HostDrive::Directory& directory);
    void release(Listing& listing);
    // Has the helpers read the subdirectory of a listing that a walker is about to enter.
    void readAhead(const Listing& parent, std::string_view name);
    // Marks what changed since the last call stale.
    void refresh();

    static constexpr size_t KEPT_UNUSED = 64;

private:
    void changed(int watch);
    void drop(Listing& listing);
    void trim();

    HostDrive& drive_;
    StampHelpers& helpers_;
    std::vector<std::shared_ptr<Listing>> kept_;
    uint64_t uses_ = 0;
};

}  // namespace vexta

#endif
