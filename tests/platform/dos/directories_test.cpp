/*
 * Runs the Dos calls for directories, disk space and volumes against a real host directory serving
 * as drive C:, and compares the answers with what the host reports. Paths are given in DOS form
 * and mixed case, while the host side is checked with the names as stored. Order matters in these
 * tests: a directory must be left before it can be removed, and the mounts are made only once the
 * drive is open.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <filesystem>

#include "platform/dos/dos.h"
#include "support/dostree.h"
#include "support/privatemount.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;
using test::TestMachine;

TEST(Directories, MakeAndRemove)
{
    TestMachine machine;
    // The file gives Full some content, which is why its removal is refused further down.
    machine.drive().write("Full/file", "");
    machine.drive().write("file.txt", "");
    Dos& dos = machine.pc().dos;
    const fs::path& root = machine.drive().root();

    ASSERT_TRUE(dos.makeDirectory("C:\\WORK").ok());
    // The relative path finds WORK whatever its case, while the new directory keeps the spelling
    // given here, so the host shows WORK/deeper.
    ASSERT_TRUE(dos.makeDirectory("work\\deeper").ok());
    EXPECT_TRUE(fs::is_directory(root / "WORK/deeper"));
    struct Case {
        const char* path;
        uint16_t error;
    };
    // A name already taken is denied whether a directory or a file holds it, and so is the root.
    // Path not found is for a missing parent.
    for (const Case& c : {Case{"WORK", DOS_ERROR_ACCESS_DENIED}, Case{"FILE.TXT", DOS_ERROR_ACCESS_DENIED},
                          Case{"NOWHERE\\NEW", DOS_ERROR_PATH_NOT_FOUND}, Case{"C:\\", DOS_ERROR_ACCESS_DENIED}})
        EXPECT_EQ(dos.makeDirectory(c.path).error, c.error) << "make " << c.path;

    // Makes DEEPER the current directory, which has an error code of its own below. The paths
    // there begin with a backslash because relative ones would now start from DEEPER.
    ASSERT_TRUE(dos.changeDirectory("WORK\\DEEPER").ok());
    for (const Case& c : {Case{"\\FULL", DOS_ERROR_ACCESS_DENIED}, Case{"\\WORK\\DEEPER", DOS_ERROR_CURRENT_DIRECTORY},
                          Case{"\\FILE.TXT", DOS_ERROR_PATH_NOT_FOUND}, Case{"\\MISSING", DOS_ERROR_PATH_NOT_FOUND},
                          Case{"\\", DOS_ERROR_PATH_NOT_FOUND}})
        EXPECT_EQ(dos.removeDirectory(c.path).error, c.error) << "remove " << c.path;
    ASSERT_TRUE(dos.changeDirectory("\\").ok());
    ASSERT_TRUE(dos.removeDirectory("work\\deeper").ok());
    EXPECT_FALSE(fs::exists(root / "WORK/deeper"));
}

TEST(Directories, DiskFiguresAreTheFileSystemsIn64Bits)
{
    TestMachine machine;
    Dos& dos = machine.pc().dos;
    // Other processes write to the same file system, so the free figure is read on both sides
    // of the call and must lie between the two readings.
    struct statvfs before {};
    struct statvfs after {};
    ASSERT_EQ(::statvfs(machine.drive().root().c_str(), &before), 0);
    DiskSpaceResult space = dos.diskFreeSpace(0);
    ASSERT_EQ(::statvfs(machine.drive().root().c_str(), &after), 0);
    ASSERT_TRUE(space.ok());
    // statvfs counts its blocks in units of f_frsize, so that is the factor here.
    EXPECT_EQ(space.totalBytes(), uint64_t{before.f_blocks} * before.f_frsize);
    uint64_t freeBefore = uint64_t{before.f_bavail} * before.f_frsize;
    uint64_t freeAfter = uint64_t{after.f_bavail} * after.f_frsize;
    EXPECT_GE(space.freeBytes(), std::min(freeBefore, freeAfter));
    EXPECT_LE(space.freeBytes(), std::max(freeBefore, freeAfter));
    // Drive 0 is the default drive and 3 is C:, here the same one; 4 would be D:, which this
    // machine does not have.
    EXPECT_EQ(dos.diskFreeSpace(3).totalBytes(), space.totalBytes());
    EXPECT_EQ(dos.diskFreeSpace(4).error, DOS_ERROR_INVALID_DRIVE);

    // 8 sectors of 512 bytes make 4096 bytes a cluster, and 3 * 2^30 clusters make 12 * 2^40
    // bytes, far beyond 32 bits.
    DiskSpaceResult large{DOS_ERROR_NONE, 8, 512, 1u << 30, 3u << 30};
    EXPECT_EQ(large.totalBytes(), 12ull << 40);
}

}  // namespace
}  // namespace vexta

namespace vexta {
namespace {

// Mounts are made after the machine's drive is opened in the test's own namespace.
TEST(Directories, VolumesTellMountsApartBindMountsOfTheSameDeviceToo)
{
    if (!test::ownMountNamespace()) GTEST_SKIP() << "no private mounts here";
    TestMachine machine;
    Dos& dos = machine.pc().dos;
    const fs::path& root = machine.drive().root();
    for (const char* directory : {"A/B", "TMP", "BOUND", "SOURCE"}) fs::create_directories(root / directory);
    fs::create_directory_symlink(root / "A", root / "LINK");
    test::PrivateMount tmpfs("size=64k", root / "TMP");
    ASSERT_TRUE(tmpfs.ok());
    // A bind mount has the same device number as its source, so comparing device numbers alone
    // would not tell BOUND from the drive.
    ASSERT_EQ(::mount((root / "SOURCE").c_str(), (root / "BOUND").c_str(), nullptr, MS_BIND, nullptr), 0);

    VolumeResult drive = dos.volumeOf("C:\\");
    ASSERT_TRUE(drive.ok());
    EXPECT_EQ(dos.volumeOf("A\\B").volume, drive.volume);
    EXPECT_NE(dos.volumeOf("TMP").volume, drive.volume);
    ASSERT_TRUE(dos.volumeOf("BOUND").ok());
    EXPECT_NE(dos.volumeOf("BOUND").volume, drive.volume) << "a bind mount is a mount of its own";
    EXPECT_EQ(dos.volumeOf("MISSING").error, DOS_ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(dos.volumeOf("LINK").ok()) << "a link is never entered";
    ::umount2((root / "BOUND").c_str(), MNT_DETACH);
}

}  // namespace
}  // namespace vexta
