#include "platform/host/drive/futexword.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <thread>

namespace vexta {
namespace {

// One thread claims word after word and settles each; another waits on each claim as it comes.
// Every wait ends with the value the owner settled, however the two meet: a wake-up that came
// between the waiter's look and its sleep would leave the test hanging.
TEST(ClaimWord, EveryWaiterGetsTheSettledValueHoweverTheyMeet)
{
    constexpr uint32_t FINAL = 2;
    constexpr size_t WORDS = 20000;
    std::deque<ClaimWord> words;
    for (size_t i = 0; i < WORDS; ++i) words.emplace_back(0);
    std::atomic<size_t> claimed{0};
    std::thread owner([&] {
        for (size_t i = 0; i < WORDS; ++i) {
            ASSERT_TRUE(words[i].claim(0));
            claimed.store(i + 1, std::memory_order_release);
            if (i % 3 == 0) std::this_thread::yield();
            words[i].settle(FINAL + static_cast<uint32_t>(i % 2));
        }
    });
    size_t wrong = 0;
    for (size_t i = 0; i < WORDS; ++i) {
        while (claimed.load(std::memory_order_acquire) <= i) {}
        if (words[i].settled() != FINAL + i % 2) ++wrong;
    }
    owner.join();
    EXPECT_EQ(wrong, 0u);
    // A claim already taken is not taken again, and a settled word waits for nothing.
    EXPECT_FALSE(words[0].claim(0));
    EXPECT_EQ(words[0].settled(), FINAL);
}

}  // namespace
}  // namespace vexta
