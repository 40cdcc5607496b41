#ifndef VEXTA_PLATFORM_HOST_WATCHDOG_H
#define VEXTA_PLATFORM_HOST_WATCHDOG_H

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/boundedwork.h"

namespace vexta {

// Bounded work on a thread of its own, one piece of work after another. The work asks overrun()
// between its slices and stops itself once the limit has passed; finish then says it was
// stopped. The thread is never cancelled.
class Watchdog : public BoundedWork {
public:
    explicit Watchdog(std::chrono::milliseconds limit);
    ~Watchdog() override;
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    void start(const std::function<void()>& work) override;
    Outcome finish() override;
    bool overrun() const override;

private:
    void serveJobs();

    std::chrono::milliseconds limit_;
    std::mutex mutex_;
    std::condition_variable changed_;
    const std::function<void()>* job_ = nullptr;
    std::atomic<std::chrono::steady_clock::rep> deadline_{0};
    std::chrono::steady_clock::time_point ended_{};
    std::exception_ptr failure_;  // what the work threw
    bool started_ = false;        // work was started and not yet finished
    bool done_ = false;
    bool quit_ = false;
    std::thread thread_;
};

}  // namespace vexta

#endif
