/*
 * Checks HostPrinter with plain file destinations, and with destinations that name no printer at
 * all. The tests compare what present and ready say with what write then does, and look at the
 * file's contents and the process's open descriptors afterwards.
 */
#include "platform/host/printer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/dostree.h"
#include "support/tempdrive.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

std::span<const uint8_t> bytesOf(std::string_view text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(HostPrinter, AFilePathIsAppendedTo)
{
    test::TempDrive dir;
    fs::path out = dir.write("lpt1.out", "earlier\n");
    HostPrinter printer(out.string());
    ASSERT_TRUE(printer.present());
    // The file is read while the printer is still alive and without endJob or idle, so both writes
    // must have reached it by the time they return.
    EXPECT_TRUE(printer.write(bytesOf("one "), seconds(1)));
    EXPECT_TRUE(printer.write(bytesOf("two"), seconds(2)));
    EXPECT_EQ(test::contentOf(out), "earlier\none two");

    HostPrinter intoADirectory(dir.root().string());
    EXPECT_FALSE(intoADirectory.write(bytesOf("x"), seconds(1)));
}

// Ready is what a write would find: a file that can be written or made, never a folder.
TEST(HostPrinter, AFileIsReadyWhileItCanBeWritten)
{
    test::TempDrive dir;
    fs::path existing = dir.write("lpt1.out", "");
    struct Case {
        std::string destination;
        bool ready;
    } cases[] = {
        {existing.string(), true},
        {(dir.root() / "new.out").string(), true},
        {dir.root().string(), false},
        {(dir.root() / "missing" / "lpt1.out").string(), false},
        {"", false},
    };
    for (const Case& c : cases) {
        HostPrinter printer(c.destination);
        // Asked before the write, which would itself create new.out.
        EXPECT_EQ(printer.ready(), c.ready) << c.destination;
        if (c.destination.starts_with("/")) {
            EXPECT_EQ(printer.write(bytesOf("x"), seconds(1)), c.ready) << c.destination;
        }
    }
}

size_t openDescriptors()
{
    // Listing the folder opens a descriptor too, but it is counted in both calls and cancels out.
    return static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{}));
}

// Each write opens the file and closes it again, whether it succeeds or fails.
TEST(HostPrinter, AWriteLeavesNoDescriptorOpen)
{
    test::TempDrive dir;
    HostPrinter printer((dir.root() / "lpt1.out").string());
    HostPrinter intoADirectory(dir.root().string());
    // Taken once both printers exist, so only what the writes leave open can change the count.
    size_t before = openDescriptors();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(printer.write(bytesOf("x"), seconds(1)));
        EXPECT_FALSE(intoADirectory.write(bytesOf("x"), seconds(1)));
    }
    EXPECT_EQ(openDescriptors(), before);
}

TEST(HostPrinter, NoDestinationOrAnOptionForAQueueIsNoPrinter)
{
    // A bare prefix names nothing, and a queue name here may not begin with a dash or contain a
    // space or slash.
    for (const char* destination : {"", "lp:", "lp:-h", "lp:two words", "print:", "print:a/b", "pdf:"}) {
        HostPrinter printer(destination);
        EXPECT_FALSE(printer.present()) << destination;
        EXPECT_FALSE(printer.write(bytesOf("x"), seconds(1))) << destination;
    }
}

}  // namespace
}  // namespace vexta
