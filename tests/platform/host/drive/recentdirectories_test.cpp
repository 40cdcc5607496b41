#include "platform/host/drive/recentdirectories.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/strings/joined.h"
#include "support/dostree.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

// A directory searched a moment ago and then moved away through the drive is not searched again
// in its new place under its old name: the name leads to what stands there now.
TEST(RecentDirectories, ADirectoryMovedThroughTheDriveIsNotSearchedUnderItsOldName)
{
    test::TestMachine machine;
    machine.drive().write("Old/Inner/kept.txt", "");
    Dos& dos = machine.pc().dos;
    ASSERT_EQ(test::namesOf(test::searchAll(dos, "OLD\\INNER\\*.*", 0)), std::vector<std::string>{"kept.txt"});
    ASSERT_TRUE(dos.renameFile("OLD", "MOVED").ok());
    ASSERT_TRUE(dos.makeDirectory("OLD").ok());
    ASSERT_TRUE(dos.makeDirectory("OLD\\INNER").ok());
    EXPECT_TRUE(test::searchAll(dos, "OLD\\INNER\\*.*", 0).empty());
    EXPECT_EQ(test::namesOf(test::searchAll(dos, "MOVED\\INNER\\*.*", 0)), std::vector<std::string>{"kept.txt"});
}

// Names the host spells otherwise, and links, are looked up the whole way as before.
TEST(RecentDirectories, ASearchBelowARecentDirectoryFindsTheHostSpellingAndNoLink)
{
    test::TestMachine machine;
    machine.drive().write("Top/Lower/one.txt", "");
    std::filesystem::create_directory_symlink(machine.drive().root() / "Top" / "Lower",
                                              machine.drive().root() / "Top" / "Link");
    Dos& dos = machine.pc().dos;
    ASSERT_EQ(test::namesOf(test::searchAll(dos, "TOP\\*.*", 0x10)),
              (std::vector<std::string>{".", "..", "Link", "Lower"}));
    EXPECT_EQ(test::namesOf(test::searchAll(dos, "TOP\\LOWER\\*.*", 0)), std::vector<std::string>{"one.txt"});
    std::array<uint8_t, LONG_FIND_RECORD_SIZE> record{};
    dos.setDta(record);
    EXPECT_EQ(dos.findFirst("TOP\\LINK\\*.*", 0).error, DOS_ERROR_PATH_NOT_FOUND);
}

// A walk goes down and comes back to the directories above for their next subdirectory: those
// stay known however many directories below them were reached since.
TEST(RecentDirectories, TheDirectoriesAboveTheOneRememberedStayKnown)
{
    test::TestMachine machine;
    auto fd =
        std::make_shared<const UniqueFd>(::open(machine.drive().root().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(fd->valid());
    struct stat st {};
    RecentDirectories recent;
    const std::vector<std::string> top{"TOP"};
    const std::vector<std::string> middle{"TOP", "MIDDLE"};
    recent.remember(top, top, fd, st);
    recent.remember(middle, middle, fd, st);
    for (size_t i = 0; i < 3 * RecentDirectories::KEPT; ++i) {
        const std::vector<std::string> below{"TOP", "MIDDLE", joined({"S", std::to_string(i)})};
        recent.remember(below, below, fd, st);
    }
    const std::vector<std::string> next{"TOP", "OTHER"};
    RecentDirectories::Found found = recent.nearest(next, 0);
    EXPECT_EQ(found.names, 1u);
    ASSERT_NE(found.hostNames, nullptr);
    EXPECT_EQ(*found.hostNames, top);
    EXPECT_EQ(recent.nearest(std::vector<std::string>{"TOP", "MIDDLE", "NEW"}, 0).names, 2u);
    // Directories beside one another take each other's places.
    EXPECT_EQ(recent.nearest(std::vector<std::string>{"TOP", "MIDDLE", "S0", "X"}, 0).fd, -1);
}

// A subdirectory a search has just returned and opened for reading is read through that
// descriptor by its first search alone, and only the one taken: the descriptor has been read to
// its end by then.
TEST(RecentDirectories, AReachedDirectoryIsTakenUnreadOnceAndOnlyItself)
{
    test::TestMachine machine;
    auto parent =
        std::make_shared<const UniqueFd>(::open(machine.drive().root().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(parent->valid());
    struct stat st {};
    RecentDirectories recent;
    const std::vector<std::string> first{"TOP", "A"};
    const std::vector<std::string> second{"TOP", "B"};
    const std::vector<std::string> plain{"TOP", "C"};
    recent.rememberReached(first, first, parent, st, parent, true, 1);
    recent.rememberReached(second, second, parent, st, parent, true, 1);
    recent.remember(plain, plain, parent, st, 1);
    RecentDirectories::Found b = recent.nearest(second, 0, 2);
    ASSERT_EQ(b.names, 2u);
    EXPECT_TRUE(b.unread);
    EXPECT_TRUE(recent.takeReached(b));
    EXPECT_FALSE(recent.takeReached(recent.nearest(second, 0, 2)));
    EXPECT_TRUE(recent.takeReached(recent.nearest(first, 0, 2)));
    EXPECT_FALSE(recent.takeReached(recent.nearest(plain, 0, 2)));
    EXPECT_FALSE(recent.takeReached(recent.nearest(std::vector<std::string>{"TOP", "D"}, 0, 2)));
}

}  // namespace
}  // namespace vexta
