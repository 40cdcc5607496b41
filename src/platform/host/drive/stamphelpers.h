#ifndef VEXTA_PLATFORM_HOST_DRIVE_STAMPHELPERS_H
#define VEXTA_PLATFORM_HOST_DRIVE_STAMPHELPERS_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/host/drive/hostdrive.h"
#include "platform/host/drive/hoststat.h"
#include "platform/host/drive/listing.h"

namespace vexta {

// Threads that look up the stamps of a search's entries ahead of the find-next calls that
// return them, so that the lookups of one directory run side by side, and that read the
// directories a walker is about to enter.
//
// The protocol:
// - A job is posted under lock_ onto jobs_; then posted_ is raised and the helpers waiting on it
//   are woken: all of them for a job of more than one item (they share it), else one.
// - A helper reads posted_ before it looks at jobs_ and, finding nothing, counts itself among
//   the sleepers and waits until posted_ differs from what it read (a futex: it sleeps, and a
//   post that came in between ends the wait at once, so no job is missed). A post wakes
//   helpers only while some sleep.
// - The newest job is taken first: a walk goes deeper before it goes on, so what was asked for
//   last is wanted soonest. A job stays at the back of the queue while helpers take its items,
//   one at a time through its counter; the first helper to find it used up takes it off.
// - Whoever needs an entry or a reading a helper has claimed waits on that entry's own state
//   (see Listing); nobody spins.
// - Stopping is posted like a job; the helpers end at the next look at the queue.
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
    // Jobs waiting beyond this many are dropped, oldest first.
    static constexpr size_t KEPT_JOBS = 64;
    // Whether there are helpers at all: one processor has none.
    bool available() { return started(); }
    void lookAhead(std::shared_ptr<Listing> listing, std::vector<uint32_t> entries);
    // Opens and reads listings made ahead, in this order, for a walker that is likely to enter
    // their directories.
    void readAhead(const HostDrive& drive, std::vector<std::shared_ptr<Listing>> listings);

private:
    struct Job {
        std::shared_ptr<Listing> listing;  // whose entries are looked up
        std::vector<uint32_t> entries;
        std::vector<std::shared_ptr<Listing>> readings;  // or else: listings to read from
        const HostDrive* readFrom = nullptr;
        std::atomic<size_t> next{0};
        size_t items() const { return readFrom ? readings.size() : entries.size(); }
    };
    bool started();
    void post(std::shared_ptr<Job> job);
    void run(Job& job, DatePacker& pack);
    void work();
    // The newest job with items left; nothing when there is none or the helpers are stopping.
    std::shared_ptr<Job> take();

    HostUser user_;
    std::mutex lock_;
    std::deque<std::shared_ptr<Job>> jobs_;  // under lock_
    bool stopping_ = false;                  // under lock_
    std::atomic<uint32_t> posted_{0};        // what sleeping helpers wait on
    std::atomic<uint32_t> sleepers_{0};      // helpers about to sleep or asleep on posted_
    std::vector<std::thread> threads_;
    bool startTried_ = false;
};

}  // namespace vexta

#endif
