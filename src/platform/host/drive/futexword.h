#ifndef VEXTA_PLATFORM_HOST_DRIVE_FUTEXWORD_H
#define VEXTA_PLATFORM_HOST_DRIVE_FUTEXWORD_H

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdint>

namespace vexta {

// A state word that threads sleep on, by the kernel's futex: the kernel compares the word and
// puts the caller to sleep in one step, so a change between a look and the sleep is never
// missed (the waits of the standard library have missed such wake-ups here and slept for good).
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));

inline void futexWait(const std::atomic<uint32_t>& word, uint32_t whileValue)
{
    ::syscall(SYS_futex, reinterpret_cast<const uint32_t*>(&word), FUTEX_WAIT_PRIVATE, whileValue, nullptr, nullptr, 0);
}

inline void futexWake(std::atomic<uint32_t>& word, int count)
{
    ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}

// A claim that others may wait for: CLAIMED while its owner works, then a final value. A waiter
// marks the claim before it sleeps, so the owner wakes the sleepers only when there are any.
class ClaimWord {
public:
    static constexpr uint32_t CLAIMED = 1;
    static constexpr uint32_t CLAIMED_AWAITED = UINT32_MAX;

    explicit ClaimWord(uint32_t value) : word_(value) {}

    uint32_t load() const { return word_.load(std::memory_order_acquire); }
    bool claim(uint32_t from, uint32_t to = CLAIMED)
    {
        return word_.compare_exchange_strong(from, to, std::memory_order_acquire);
    }
    void store(uint32_t value) { word_.store(value, std::memory_order_release); }
    // Ends the claim with its value.
    void settle(uint32_t value)
    {
        if (word_.exchange(value, std::memory_order_acq_rel) == CLAIMED_AWAITED) futexWake(word_, INT_MAX);
    }
    // The final value, once the owner has settled it.
    uint32_t settled()
    {
        for (;;) {
            uint32_t now = load();
            if (now != CLAIMED && now != CLAIMED_AWAITED) return now;
            if (now == CLAIMED && !claim(CLAIMED, CLAIMED_AWAITED)) continue;
            futexWait(word_, CLAIMED_AWAITED);
        }
    }

private:
    std::atomic<uint32_t> word_;
};

}  // namespace vexta

#endif
