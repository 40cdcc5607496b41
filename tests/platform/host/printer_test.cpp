#include "platform/host/printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/dos/dostree.h"
#include "support/tempdrive.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

std::span<const uint8_t> bytesOf(std::string_view text) { return {reinterpret_cast<const uint8_t*>(text.data()), text.size()}; }

TEST(HostPrinter, AFilePathIsAppendedTo)
{
    test::TempDrive dir;
    fs::path out = dir.write("lpt1.out", "earlier\n");
    HostPrinter printer(out.string());
    ASSERT_TRUE(printer.present());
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
        {"lp:Office_1", true},
        {"", false},
    };
    for (const Case& c : cases) {
        HostPrinter printer(c.destination);
        EXPECT_EQ(printer.ready(), c.ready) << c.destination;
        if (c.destination.starts_with("/")) {
            EXPECT_EQ(printer.write(bytesOf("x"), seconds(1)), c.ready) << c.destination;
        }
    }
}

TEST(HostPrinter, NoDestinationOrAnOptionForAQueueIsNoPrinter)
{
    for (const char* destination : {"", "lp:", "lp:-h", "lp:two words"}) {
        HostPrinter printer(destination);
        EXPECT_FALSE(printer.present()) << destination;
        EXPECT_FALSE(printer.write(bytesOf("x"), seconds(1))) << destination;
    }
}

// The spooler here is a script in lp's place that records its arguments and the job it reads.
TEST(HostPrinter, AQueueGetsOneRawJobPerPrintout)
{
    test::TempDrive dir;
    fs::path script = dir.write("lp", "#!/bin/sh\nn=$(ls \"$(dirname \"$0\")\" | grep -c '^job')\n"
                                      "echo \"$@\" > \"$(dirname \"$0\")/job$n.args\"\ncat > \"$(dirname \"$0\")/job$n.data\"\n");
    ::chmod(script.c_str(), 0755);
    HostPrinter printer("lp:Office_1", script.string());
    ASSERT_TRUE(printer.present());
    EXPECT_TRUE(printer.write(bytesOf("\x1b@page "), seconds(10)));
    printer.idle(seconds(11));  // a short pause keeps the job open
    EXPECT_TRUE(printer.write(bytesOf("one"), seconds(11)));
    printer.idle(seconds(11) + HostPrinter::JOB_PAUSE);
    EXPECT_TRUE(printer.write(bytesOf("second"), seconds(20)));
    printer.endJob();

    EXPECT_EQ(test::contentOf(dir.root() / "job0.args"), "-d Office_1 -o raw\n");
    EXPECT_EQ(test::contentOf(dir.root() / "job0.data"), "\x1b@page one");
    EXPECT_EQ(test::contentOf(dir.root() / "job2.data"), "second");
    EXPECT_TRUE(printer.ready());
}

// A queue lp refuses: the bytes already handed over cannot be called back, but from then on the
// printer is not ready; a later write tries a new job, which fails the same way.
TEST(HostPrinter, AJobTheSpoolerRefusesMakesTheQueueNotReady)
{
    test::TempDrive dir;
    fs::path script = dir.write("lp", "#!/bin/sh\necho 'lp: no such queue' >&2\nexit 1\n");
    ::chmod(script.c_str(), 0755);
    HostPrinter printer("lp:Nowhere", script.string());
    EXPECT_TRUE(printer.ready());
    printer.write(bytesOf("page"), seconds(1));
    printer.endJob();
    EXPECT_FALSE(printer.ready());
    printer.write(bytesOf("more"), seconds(2));
    printer.endJob();
    EXPECT_FALSE(printer.ready()) << "the next job is refused too";
}

TEST(HostPrinter, AMissingSpoolerIsNotReady)
{
    HostPrinter printer("lp:Office", "/nonexistent/lp");
    EXPECT_TRUE(printer.present());
    EXPECT_FALSE(printer.write(bytesOf("x"), seconds(1)));
}

}  // namespace
}  // namespace vexta
