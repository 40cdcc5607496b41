/*
 * Runs jobs one at a time on a worker thread and tells whether each outlasted the limit. start
 * hands over a job, serveJobs runs it, and finish waits for its end. mutex_ guards the handover
 * and changed_ wakes both sides.
 */
#include "platform/host/watchdog.h"

#include <utility>

namespace vexta {

// thread_ is declared last, so the members serveJobs uses exist before it runs.
Watchdog::Watchdog(std::chrono::milliseconds limit) : limit_(limit), thread_([this] { serveJobs(); }) {}

Watchdog::~Watchdog()
{
    if (started_) finish();
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void Watchdog::serveJobs()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return quit_ || job_; });
        if (quit_) return;
        const std::function<void()>* job = std::exchange(job_, nullptr);
        // Unlocked while the job runs, so finish can take the mutex and wait.
        lock.unlock();
        std::exception_ptr failure;
        try {
            (*job)();
        } catch (const std::exception&) {
            failure = std::current_exception();  // the caller's, as if the work had run there
        }
        lock.lock();
        failure_ = failure;
        // Taken here, so a caller slow to reach finish does not make the work late.
        ended_ = std::chrono::steady_clock::now();
        done_ = true;
        changed_.notify_all();
    }
}

void Watchdog::start(const std::function<void()>& work)
{
    started_ = true;
    deadline_ = (std::chrono::steady_clock::now() + limit_).time_since_epoch().count();
    std::lock_guard lock(mutex_);
    done_ = false;
    // Only the address is kept: work must live until the job has ended.
    job_ = &work;
    changed_.notify_all();
}

bool Watchdog::overrun() const { return std::chrono::steady_clock::now().time_since_epoch().count() > deadline_; }

// The work is bounded and stops itself past the limit: the wait for it is bounded too.
BoundedWork::Outcome Watchdog::finish()
{
    started_ = false;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return done_; });
    // A failure takes precedence over lateness.
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    bool late = ended_.time_since_epoch().count() > deadline_;
    return late ? Outcome::Stopped : Outcome::Finished;
}

}  // namespace vexta
