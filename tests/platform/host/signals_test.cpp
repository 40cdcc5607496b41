#include "platform/host/signals.h"

#include <fcntl.h>
#include <signal.h>

#include <gtest/gtest.h>

#include <cerrno>

namespace vexta {
namespace {

// A resize and an ending signal come out of the pipe as what they are; the watch's pipe and its
// handlers go with the watch.
TEST(SignalWatch, SignalsArriveOnItsPipeAndItsPipeClosesWithIt)
{
    struct sigaction before {};
    sigaction(SIGTERM, nullptr, &before);
    int readEnd = -1;
    {
        SignalWatch watch;
        readEnd = watch.fd();
        ASSERT_GE(readEnd, 0);
        EXPECT_FALSE(watch.take().resized);
        raise(SIGWINCH);
        raise(SIGTERM);
        SignalWatch::Arrived arrived = watch.take();
        EXPECT_TRUE(arrived.resized);
        EXPECT_EQ(arrived.ending, SIGTERM);
        EXPECT_FALSE(watch.take().resized);
    }
    errno = 0;
    EXPECT_EQ(::fcntl(readEnd, F_GETFD), -1);
    EXPECT_EQ(errno, EBADF);
    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace vexta
