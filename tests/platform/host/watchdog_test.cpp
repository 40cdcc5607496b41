#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>

#include "platform/host/watchdog.h"

namespace vexta {
namespace {

using namespace std::chrono_literals;

struct Calls {
    std::atomic<int> entered{0};
    std::atomic<long> work{0};
    std::atomic<int> left{0};
};

// A callback that must never be cut in the middle.
int countedCallback(Calls* calls, int value)
{
    calls->entered.fetch_add(1);
    for (int i = 0; i < 1000; ++i) calls->work.fetch_add(1, std::memory_order_relaxed);
    calls->left.fetch_add(1);
    return value;
}

TEST(Watchdog, WorkThatEndsIsFinished)
{
    Watchdog watchdog(5s);
    int result = 0;
    EXPECT_EQ(watchdog.run([&] { Watchdog::interruptible([&] { result = 42; }); }), Watchdog::Outcome::Finished);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(watchdog.run([&] { result = 43; }), Watchdog::Outcome::Finished);
    EXPECT_EQ(result, 43);
}

TEST(Watchdog, WhatTheWorkThrowsReachesTheCaller)
{
    Watchdog watchdog(5s);
    EXPECT_THROW(watchdog.run([] { throw std::runtime_error("from the work"); }), std::runtime_error);
    int result = 0;
    EXPECT_EQ(watchdog.run([&] { result = 1; }), Watchdog::Outcome::Finished);
    EXPECT_EQ(result, 1);
}

// A loop that never ends is stopped, inside its own code or as a callback of it returns, and the
// watchdog serves the next work on a fresh thread.
TEST(Watchdog, WorkThatNeverEndsIsStopped)
{
    Watchdog watchdog(100ms);
    std::atomic<long> spins{0};
    auto spinAlone = [&] {
        Watchdog::interruptible([&] {
            for (;;) spins.fetch_add(1, std::memory_order_relaxed);
        });
    };
    EXPECT_EQ(watchdog.run(spinAlone), Watchdog::Outcome::Stopped);
    EXPECT_GT(spins.load(), 0);

    Calls calls;
    auto spinThroughCallbacks = [&] {
        Watchdog::interruptible([&] {
            for (int i = 0;; ++i) spins.store(Sheltered<countedCallback>::call(&calls, i), std::memory_order_relaxed);
        });
    };
    EXPECT_EQ(watchdog.run(spinThroughCallbacks), Watchdog::Outcome::Stopped);
    EXPECT_GT(calls.entered.load(), 0);
    EXPECT_EQ(calls.entered.load(), calls.left.load());

    int result = 0;
    EXPECT_EQ(watchdog.run([&] { result = 7; }), Watchdog::Outcome::Finished);
    EXPECT_EQ(result, 7);
}

// Started work goes on while the caller does its own; finish waits for it.
TEST(Watchdog, StartedWorkRunsBesideTheCaller)
{
    Watchdog watchdog(5s);
    std::atomic<bool> callerWent{false};
    std::atomic<bool> sawCaller{false};
    std::function<void()> work = [&] {
        while (!callerWent.load()) {}
        sawCaller = true;
    };
    watchdog.start(work);
    callerWent = true;
    EXPECT_EQ(watchdog.finish(), Watchdog::Outcome::Finished);
    EXPECT_TRUE(sawCaller.load());
}

}  // namespace
}  // namespace vexta
