#include "platform/host/drive/stamphelpers.h"

#include <sched.h>

#include <algorithm>
#include <climits>

#include "platform/host/drive/futexword.h"

namespace vexta {

namespace {

// The processors this process may run on, which may be fewer than the machine has.
unsigned usableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
}

}  // namespace

StampHelpers::~StampHelpers()
{
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    posted_.fetch_add(1, std::memory_order_seq_cst);
    futexWake(posted_, INT_MAX);
    for (std::thread& thread : threads_) thread.join();
}

void StampHelpers::lookAhead(std::shared_ptr<Listing> listing, std::vector<uint32_t> entries)
{
    auto job = std::make_shared<Job>();
    job->listing = std::move(listing);
    job->entries = std::move(entries);
    post(std::move(job));
}

void StampHelpers::readAhead(const HostDrive& drive, std::vector<std::shared_ptr<Listing>> listings)
{
    auto job = std::make_shared<Job>();
    job->readings = std::move(listings);
    job->readFrom = &drive;
    post(std::move(job));
}

// One processor is the searching thread's; a single processor gets no helper at all.
bool StampHelpers::started()
{
    if (!startTried_) {
        startTried_ = true;
        unsigned count = std::min(usableProcessors(), HELPERS + 1);
        for (unsigned i = 1; i < count; ++i) threads_.emplace_back([this] { work(); });
    }
    return !threads_.empty();
}

void StampHelpers::post(std::shared_ptr<Job> job)
{
    if (!started()) return;
    // A helper is woken for every AHEAD_FROM lookups, or for every reading: waking more for
    // less work costs them more than they gain, and they crowd each other out of the entries.
    size_t work = job->readFrom ? job->items() : job->items() / AHEAD_FROM;
    int woken = static_cast<int>(std::clamp<size_t>(work, 1, HELPERS));
    {
        std::lock_guard guard(lock_);
        // Helpers far behind (a busy machine) leave the oldest work to the searching thread,
        // which does what nobody has claimed itself.
        if (jobs_.size() >= KEPT_JOBS) jobs_.pop_front();
        jobs_.push_back(std::move(job));
    }
    posted_.fetch_add(1, std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_seq_cst) > 0) futexWake(posted_, woken);
}

// Lookups from the last entry back: the caller takes them from the first, and the two meet
// once. Readings in order, as the walker will enter them; a listing read ahead is only read:
// its stamps are looked up for the search that returns them.
void StampHelpers::run(Job& job, DatePacker& pack)
{
    if (job.readFrom) {
        for (size_t taken; (taken = job.next.fetch_add(1, std::memory_order_relaxed)) < job.readings.size();)
            job.readings[taken]->readAhead(*job.readFrom);
        return;
    }
    for (size_t taken; (taken = job.next.fetch_add(1, std::memory_order_relaxed)) < job.entries.size();)
        job.listing->lookAhead(job.entries[job.entries.size() - 1 - taken], user_, pack);
}

std::shared_ptr<StampHelpers::Job> StampHelpers::take()
{
    std::lock_guard guard(lock_);
    while (!stopping_ && !jobs_.empty()) {
        std::shared_ptr<Job> job = jobs_.back();
        if (job->next.load(std::memory_order_relaxed) < job->items()) return job;
        jobs_.pop_back();  // used up by the helpers before this one
    }
    return nullptr;
}

void StampHelpers::work()
{
    DatePacker pack;
    for (;;) {
        uint32_t seen = posted_.load(std::memory_order_acquire);
        if (std::shared_ptr<Job> job = take()) {
            run(*job, pack);
            continue;
        }
        {
            std::lock_guard guard(lock_);
            if (stopping_) return;
        }
        sleepers_.fetch_add(1, std::memory_order_seq_cst);
        if (posted_.load(std::memory_order_seq_cst) == seen) futexWait(posted_, seen);
        sleepers_.fetch_sub(1, std::memory_order_seq_cst);
    }
}

}  // namespace vexta
