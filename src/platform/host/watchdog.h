#ifndef VEXTA_PLATFORM_HOST_WATCHDOG_H
#define VEXTA_PLATFORM_HOST_WATCHDOG_H

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <type_traits>

namespace vexta {

// Runs work on a thread of its own and waits for it a bounded time, so that code the console
// does not control (the terminal emulator) cannot freeze the shell: work that overruns is
// cancelled and its thread ends. Cancellation can strike only inside interruptible code, which
// must hold no lock and allocate nothing, and as a sheltered callback of it returns.
class Watchdog {
public:
    enum class Outcome { Finished, Stopped };

    explicit Watchdog(std::chrono::milliseconds limit);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // A std::exception the work throws is thrown here.
    Outcome run(const std::function<void()>& work);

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
    void start();
    void stop();

    std::chrono::milliseconds limit_;
    std::mutex mutex_;
    std::condition_variable changed_;
    const std::function<void()>* job_ = nullptr;
    std::exception_ptr failure_;  // what the work threw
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
