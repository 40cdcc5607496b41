/*
 * Checks how host paths turn into drive names, and runs directory searches straight on a host file
 * system with no Dos object between. A search fills the caller's record, findNext goes on with
 * that same record, and names and attributes are read back from it. The last test depends on order
 * and time: it replaces a directory between searches and then waits.
 */
#include "platform/host/drive/hostdrive.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos/find.h"
#include "platform/host/drive/filesystem.h"
#include "support/tempdrive.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;

// The root itself gives an empty list, which is a valid answer and differs from the lack of one
// for paths outside.
TEST(HostDrive, HostPathsBecomeNamesOnlyInsideTheRoot)
{
    test::TempDrive drive;
    fs::create_directories(drive.root() / "a" / "b");
    HostDrive host(drive.root());
    EXPECT_EQ(host.namesOf(drive.root() / "a" / "b"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(host.namesOf(drive.root()), std::vector<std::string>{});
    EXPECT_EQ(host.namesOf(drive.root() / "a" / ".." / "a"), std::vector<std::string>{"a"});
    EXPECT_FALSE(host.namesOf(drive.root().parent_path()));
    // This path begins with the root's text but is a sibling, so comparing plain string prefixes
    // would wrongly accept it.
    EXPECT_FALSE(host.namesOf(drive.root().string() + "x"));
}

TEST(HostDrive, KernelFileSystemsAreListedButNotEntered)
{
    if (!fs::exists("/proc/self")) GTEST_SKIP() << "no /proc here";
    HostFileSystem drive("/");
    HostDrive& host = drive.mapper();
    Searches searches(drive);
    std::array<uint8_t, LONG_FIND_RECORD_SIZE> record{};
    ASSERT_TRUE(searches.findFirst({DOS_ERROR_NONE, {"PROC"}}, 0x10, record) == DOS_ERROR_NONE);
    EXPECT_EQ(foundName(record), "proc");
    EXPECT_EQ(foundAttributes(record) & 0x10, 0x10);
    EXPECT_EQ(searches.findFirst({DOS_ERROR_NONE, {"proc", "*.*"}}, 0x17, record), DOS_ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(host.openDirectory(std::vector<std::string>{"proc", "self"}).ok());
    // An ordinary directory opens, which shows that the refusal above concerns proc and not
    // everything below "/".
    EXPECT_TRUE(host.openDirectory(std::vector<std::string>{"usr"}).ok());
}

// Any error ends the loop, so a search that fails at once looks the same as an empty one.
std::vector<std::string> foundNames(Searches& searches, const DosPath& spec)
{
    std::array<uint8_t, LONG_FIND_RECORD_SIZE> record{};
    std::vector<std::string> found;
    for (uint16_t r = searches.findFirst(spec, 0x17, record); r == DOS_ERROR_NONE; r = searches.findNext(record))
        found.emplace_back(foundName(record));
    return found;
}

// A directory a walk has just reached is searched from the descriptor it was reached by, but
// only for a moment: once that has passed, a search goes by the name again, and finds what
// another program has put in its place meanwhile.
TEST(HostDrive, ADirectoryReplacedUnderItsNameIsFoundAnewOnceItsMomentHasPassed)
{
    test::TempDrive drive;
    fs::create_directories(drive.root() / "D");
    std::ofstream(drive.root() / "D" / "OLD.TXT") << "old";
    HostFileSystem host(drive.root());
    Searches searches(host);
    std::array<uint8_t, LONG_FIND_RECORD_SIZE> record{};
    // A walker's step finds D, then the directory is searched twice, as a walk does.
    ASSERT_EQ(searches.findFirst({DOS_ERROR_NONE, {"*.*"}}, 0x17, record, 0x10), DOS_ERROR_NONE);
    ASSERT_EQ(foundName(record), "D");
    const DosPath inside{DOS_ERROR_NONE, {"D", "*.*"}};
    ASSERT_EQ(foundNames(searches, inside), (std::vector<std::string>{".", "..", "OLD.TXT"}));
    ASSERT_EQ(foundNames(searches, inside), (std::vector<std::string>{".", "..", "OLD.TXT"}));

    // A descriptor opened earlier follows the directory to AWAY and would still list OLD.TXT; only
    // a lookup by name reaches the new D.
    fs::rename(drive.root() / "D", drive.root() / "AWAY");
    fs::create_directories(drive.root() / "D");
    std::ofstream(drive.root() / "D" / "NEW.TXT") << "new";
    std::this_thread::sleep_for(std::chrono::nanoseconds(RecentDirectories::FRESH) + std::chrono::milliseconds(50));
    EXPECT_EQ(foundNames(searches, inside), (std::vector<std::string>{".", "..", "NEW.TXT"}));
}

}  // namespace
}  // namespace vexta
