#ifndef VEXTA_PLATFORM_HOST_WATCHDOG_H
#define VEXTA_PLATFORM_HOST_WATCHDOG_H

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <type_traits>

#include "platform/boundedwork.h"

namespace vexta {

// Bounded work on a thread of its own: work that overruns is cancelled and its thread ends; the
// next work gets a fresh one. Cancellation strikes asynchronously anywhere in interruptible code
// but in a shelter, and as a shelter ends.
class Watchdog : public BoundedWork {
public:
    explicit Watchdog(std::chrono::milliseconds limit);
    ~Watchdog() override;
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    void start(const std::function<void()>& work) override;
    Outcome finish() override;
    void stoppable(const std::function<void()>& code) override { interruptible(code); }
    int enterShelter() override { return shelter(); }
    void leaveShelter(int previous) override { restoreCancelType(previous); }

    template <typename Code>
    static void interruptible(Code&& code)
    {
        int previous = enterInterruptible();
        code();
        restoreCancelType(previous);
    }
    // Around a callback from interruptible code: it runs whole, and may be stopped as it returns.
    static int shelter();
    static void restoreCancelType(int previous);

private:
    static int enterInterruptible();
    static void* serve(void* self);
    void serveJobs();
    void startThread();
    void stopThread();

    std::chrono::milliseconds limit_;
    std::mutex mutex_;
    std::condition_variable changed_;
    const std::function<void()>* job_ = nullptr;
    std::chrono::steady_clock::time_point deadline_{};
    std::exception_ptr failure_;  // what the work threw
    bool started_ = false;        // work was started and not yet finished
    bool done_ = false;
    bool quit_ = false;
    bool running_ = false;
    pthread_t thread_{};
};

// A C callback that interruptible code calls, run under shelter.
template <auto Callback>
struct Sheltered;

template <typename Result, typename... Args, Result (*Callback)(Args...)>
struct Sheltered<Callback> {
    static Result call(Args... args)
    {
        int previous = Watchdog::shelter();
        if constexpr (std::is_void_v<Result>) {
            Callback(args...);
            Watchdog::restoreCancelType(previous);
        } else {
            Result result = Callback(args...);
            Watchdog::restoreCancelType(previous);
            return result;
        }
    }
};

}  // namespace vexta

#endif
