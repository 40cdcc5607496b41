/*
 * Fills a temporary drive with names that match or nearly match an aside copy's, runs the cleanup
 * once and compares what is left with a table. The names are built at run time, because they need
 * the number of a process that has ended.
 */
#include "platform/host/drive/asidecopy.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/endedprocess.h"
#include "support/tempdrive.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;

// Only the shell's own copies, of runs no longer alive, go; everything else stays.
TEST(AsideCopies, TheNextStartRemovesOnlyCopiesOfEndedRuns)
{
    test::TempDrive drive;
    std::string dead = std::to_string(test::endedProcess());
    std::string self = std::to_string(::getpid());
    struct Name {
        std::string name;
        bool removed;
    };
    // Process 1 and the test itself are alive, so their copies stay. Other rows break the pattern,
    // by a trailing letter, a lacking number or no leading dot.
    const std::vector<Name> files = {
        {".~vexta-" + dead + "-0", true},
        {".~vexta-" + dead + "-12", true},
        {".~vexta-" + self + "-0", false},
        {".~vexta-1-0", false},
        {".~vexta-" + dead + "-0x", false},
        {".~vexta-" + dead, false},
        {".~vexta--0", false},
        {"~vexta-" + dead + "-0", false},
        {"VEXTA.EXE", false},
    };
    for (const Name& file : files) drive.write(file.name, "copy");
    // Both names match and carry the ended process, so only being a directory or a link keeps
    // them.
    fs::create_directory(drive.root() / (".~vexta-" + dead + "-1"));
    fs::create_symlink(drive.root() / "VEXTA.EXE", drive.root() / (".~vexta-" + dead + "-2"));

    removeStaleAsideCopies(drive.root());
    for (const Name& file : files) EXPECT_EQ(!fs::exists(drive.root() / file.name), file.removed) << file.name;
    EXPECT_TRUE(fs::is_directory(drive.root() / (".~vexta-" + dead + "-1")));
    EXPECT_TRUE(fs::is_symlink(drive.root() / (".~vexta-" + dead + "-2")));
}

}  // namespace
}  // namespace vexta
