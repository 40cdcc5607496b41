#include "platform/host/watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>

namespace vexta {
namespace {

using namespace std::chrono_literals;

TEST(Watchdog, WorkThatEndsIsFinished)
{
    Watchdog watchdog(5s);
    int result = 0;
    EXPECT_EQ(watchdog.run([&] { result = 42; }), Watchdog::Outcome::Finished);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(watchdog.run([&] { result = 43; }), Watchdog::Outcome::Finished);
    EXPECT_EQ(result, 43);
}

TEST(Watchdog, WhatTheWorkThrowsReachesTheCaller)
{
    Watchdog watchdog(5s);
    EXPECT_THROW(watchdog.run([] { throw std::runtime_error("fault"); }), std::runtime_error);
    int result = 0;
    EXPECT_EQ(watchdog.run([&] { result = 1; }), Watchdog::Outcome::Finished);
    EXPECT_EQ(result, 1);
}

// Work that would never end asks between its slices and stops itself once the limit has passed:
// each slice runs whole, and the caller hears it was stopped. The next work runs as ever.
TEST(Watchdog, WorkPastTheLimitStopsBetweenItsSlices)
{
    Watchdog watchdog(100ms);
    std::atomic<long> begun{0};
    std::atomic<long> ended{0};
    bool toldInTime = true;
    auto endless = [&] {
        toldInTime = !watchdog.overrun();
        while (!watchdog.overrun()) {
            begun.fetch_add(1);
            for (int i = 0; i < 1000; ++i) begun.load(std::memory_order_relaxed);
            ended.fetch_add(1);
        }
    };
    auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(watchdog.run(endless), Watchdog::Outcome::Stopped);
    EXPECT_GE(std::chrono::steady_clock::now() - before, 100ms);
    EXPECT_TRUE(toldInTime);
    EXPECT_GT(begun.load(), 0);
    EXPECT_EQ(begun.load(), ended.load());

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
