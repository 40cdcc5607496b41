/*
 * Checks which watch ids a drain names after files change in real temporary directories. Both
 * tests add a directory by its open descriptor, cause a change in it and compare the ids the drain
 * reports; the first also follows drainDue from false to true and back.
 */
#include "platform/host/drive/watch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <thread>

#include "support/tempdrive.h"

namespace vexta {
namespace {

std::set<int> drained(DirectoryWatch& watch)
{
    // A set, so a directory reported for several events counts once.
    std::set<int> changed;
    watch.drain([&](int w) { changed.insert(w); });
    return changed;
}

// Another process deletes a file in a watched directory: the watcher asks for a drain, which
// names that directory only.
TEST(DirectoryWatch, AChangeByAnotherProcessAsksForADrain)
{
    test::TempDrive drive;
    drive.write("watched/gone.txt", "");
    drive.write("other/stays.txt", "");
    UniqueFd watched(::open((drive.root() / "watched").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    UniqueFd other(::open((drive.root() / "other").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    DirectoryWatch watch;
    int watchedId = watch.add(watched.get());
    int otherId = watch.add(other.get());
    ASSERT_GE(watchedId, 0);
    ASSERT_GE(otherId, 0);
    EXPECT_TRUE(drained(watch).empty());
    EXPECT_FALSE(watch.drainDue());

    // Built before the fork, so the child has nothing to do but unlink and exit.
    std::string gone = (drive.root() / "watched" / "gone.txt").string();
    pid_t child = ::fork();
    // _exit skips the exit handlers and stream flushing the child inherited from the test process;
    // its status tells the parent whether the deletion worked.
    if (child == 0) _exit(::unlink(gone.c_str()) == 0 ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(status, 0);
    // The notice may come after the child has ended, so it is polled for up to five seconds; the
    // loop ends as soon as a drain is due.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!watch.drainDue() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(watch.drainDue());
    EXPECT_EQ(drained(watch), std::set<int>{watchedId});
    EXPECT_FALSE(watch.drainDue());
}

// A watch added twice is kept until the last of its users removes it.
TEST(DirectoryWatch, AWatchLastsUntilItsLastUserRemovesIt)
{
    test::TempDrive drive;
    drive.write("dir/file.txt", "");
    UniqueFd dir(::open((drive.root() / "dir").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    DirectoryWatch watch;
    int first = watch.add(dir.get());
    EXPECT_EQ(watch.add(dir.get()), first);
    // Two adds less one remove leave one user, so the new file must still be reported under the
    // same id.
    watch.remove(first);
    drive.write("dir/new.txt", "");
    watch.noteChange();
    EXPECT_EQ(drained(watch), std::set<int>{first});
}

}  // namespace
}  // namespace vexta
