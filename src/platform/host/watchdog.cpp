#include "platform/host/watchdog.h"

#include <utility>

namespace vexta {

Watchdog::Watchdog(std::chrono::milliseconds limit) : limit_(limit) {}

Watchdog::~Watchdog()
{
    if (started_) finish();
    if (running_) stopThread();
}

void Watchdog::startThread()
{
    quit_ = false;
    done_ = false;
    job_ = nullptr;
    running_ = ::pthread_create(&thread_, nullptr, serve, this) == 0;
}

void Watchdog::stopThread()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    ::pthread_join(thread_, nullptr);
    running_ = false;
}

// Cancellation is enabled only while work runs: a cancelled wait would unwind through code
// that must not throw, and end the program.
void* Watchdog::serve(void* self)
{
    ::pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
    static_cast<Watchdog*>(self)->serveJobs();
    return nullptr;
}

void Watchdog::serveJobs()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return quit_ || job_; });
        if (quit_) return;
        const std::function<void()>* job = std::exchange(job_, nullptr);
        lock.unlock();
        ::pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, nullptr);
        // The cancellation itself is no std::exception: it passes on and ends the thread.
        try {
            (*job)();
        } catch (const std::exception&) {
            failure_ = std::current_exception();  // the caller's, as if the work had run there
        }
        ::pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
        lock.lock();
        done_ = true;
        changed_.notify_all();
    }
}

void Watchdog::start(const std::function<void()>& work)
{
    if (!running_) startThread();
    started_ = true;
    deadline_ = std::chrono::steady_clock::now() + limit_;
    if (!running_) {  // no thread to be had: the work runs unwatched rather than not at all
        job_ = &work;
        return;
    }
    std::lock_guard lock(mutex_);
    done_ = false;
    job_ = &work;
    changed_.notify_all();
}

BoundedWork::Outcome Watchdog::finish()
{
    started_ = false;
    if (!running_) {
        if (const std::function<void()>* job = std::exchange(job_, nullptr)) (*job)();
        return Outcome::Finished;
    }
    std::unique_lock lock(mutex_);
    if (changed_.wait_until(lock, deadline_, [&] { return done_; })) {
        if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
        return Outcome::Finished;
    }
    quit_ = true;
    lock.unlock();
    changed_.notify_all();
    ::pthread_cancel(thread_);
    ::pthread_join(thread_, nullptr);
    running_ = false;
    return Outcome::Stopped;
}

int Watchdog::enterInterruptible()
{
    int previous = PTHREAD_CANCEL_DEFERRED;
    ::pthread_setcanceltype(PTHREAD_CANCEL_ASYNCHRONOUS, &previous);
    return previous;
}

int Watchdog::shelter()
{
    int previous = PTHREAD_CANCEL_DEFERRED;
    ::pthread_setcanceltype(PTHREAD_CANCEL_DEFERRED, &previous);
    return previous;
}

// Back to asynchronous with a cancellation pending, the thread ends right here.
void Watchdog::restoreCancelType(int previous) { ::pthread_setcanceltype(previous, nullptr); }

}  // namespace vexta
