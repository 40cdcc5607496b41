/*
 * Checks the drive object that ties a host folder to DOS names. Host paths inside the root become
 * lists of names, while paths outside give no value. With "/" as the root, /proc can be found by a
 * search but can be neither searched nor opened.
 */
#include "platform/host/drive/hostdrive.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "platform/dos/find.h"
#include "platform/host/drive/filesystem.h"
#include "support/tempdrive.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;

TEST(HostDrive, HostPathsBecomeNamesOnlyInsideTheRoot)
{
    test::TempDrive drive;
    fs::create_directories(drive.root() / "a" / "b");
    HostDrive host(drive.root());
    EXPECT_EQ(host.namesOf(drive.root() / "a" / "b"), (std::vector<std::string>{"a", "b"}));
    // The root itself gives an empty list, which is not the same as the missing value for paths
    // outside.
    EXPECT_EQ(host.namesOf(drive.root()), std::vector<std::string>{});
    EXPECT_EQ(host.namesOf(drive.root() / "a" / ".." / "a"), std::vector<std::string>{"a"});
    EXPECT_FALSE(host.namesOf(drive.root().parent_path()));
    // The added x makes a sibling whose text starts like the root, so whole path parts must be
    // compared.
    EXPECT_FALSE(host.namesOf(drive.root().string() + "x"));
}

TEST(HostDrive, KernelFileSystemsAreListedButNotEntered)
{
    if (!fs::exists("/proc/self")) GTEST_SKIP() << "no /proc here";
    HostFileSystem drive("/");
    // The mapper belongs to the file system object, so both the search and the direct opening
    // below work on the same drive.
    HostDrive& host = drive.mapper();
    Searches searches(drive);
    std::array<uint8_t, LONG_FIND_RECORD_SIZE> record{};
    // The capital spelling must find the host's lower-case proc.
    ASSERT_TRUE(searches.findFirst({DOS_ERROR_NONE, {"PROC"}}, 0x10, record) == DOS_ERROR_NONE);
    EXPECT_EQ(foundName(record), "proc");
    EXPECT_EQ(foundAttributes(record) & 0x10, 0x10);
    EXPECT_EQ(searches.findFirst({DOS_ERROR_NONE, {"proc", "*.*"}}, 0x17, record), DOS_ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(host.openDirectory(std::vector<std::string>{"proc", "self"}).ok());
    EXPECT_TRUE(host.openDirectory(std::vector<std::string>{"usr"}).ok());
}

}  // namespace
}  // namespace vexta
