// The host printer against a real CUPS scheduler of the test's own.
#include "platform/host/printer/cupsqueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/printer.h"
#include "support/cupsserver.h"
#include "support/dostree.h"
#include "support/pdftools.h"

namespace vexta {
namespace {

using std::chrono::seconds;

std::span<const uint8_t> bytesOf(std::string_view text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

class RealCups : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!cups.running()) GTEST_SKIP() << "no CUPS scheduler for this test: " << cups.why();
    }

    test::CupsServer cups;
};

// lp:QUEUE: every byte of the stream as sent, each printout one job.
TEST_F(RealCups, ARawQueueGetsTheBytesAsSentOneJobPerPrintout)
{
    ASSERT_TRUE(cups.addRawQueue("Office_1"));
    std::string all;
    for (int value = 0; value < 256; ++value) all.push_back(static_cast<char>(value));
    std::string first =
        "\x1B@\x1B"
        "E" +
        all + "\r\n\f";
    {
        HostPrinter printer("lp:Office_1");
        ASSERT_TRUE(printer.ready());
        EXPECT_TRUE(printer.write(bytesOf(first.substr(0, 100)), seconds(10)));
        printer.idle(seconds(11));  // a short pause keeps the job open
        EXPECT_TRUE(printer.write(bytesOf(first.substr(100)), seconds(11)));
        printer.idle(seconds(11) + HostPrinter::JOB_PAUSE);
        EXPECT_TRUE(printer.write(bytesOf("second"), seconds(20)));
    }
    std::vector<std::filesystem::path> jobs = cups.jobFiles("Office_1", 2);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(test::contentOf(jobs[0]), first);
    EXPECT_EQ(test::contentOf(jobs[1]), "second");
}

// print:QUEUE: the stream rendered, and the job a PDF of its text.
TEST_F(RealCups, APdfQueueGetsTheRenderedPrintoutAsPdf)
{
    ASSERT_TRUE(cups.addPdfQueue("Laser"));
    {
        HostPrinter printer("print:Laser");
        ASSERT_TRUE(printer.ready());
        EXPECT_TRUE(printer.write(bytesOf("\x1B"
                                          "EHello from vexta\x1B"
                                          "F\r\nSecond line\r\n"),
                                  seconds(1)));
    }
    std::vector<std::filesystem::path> jobs = cups.jobFiles("Laser", 1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(test::contentOf(jobs[0]).starts_with("%PDF-"));
    if (!test::popplerInstalled()) GTEST_SKIP() << "poppler-utils is not installed";
    std::vector<std::string> pages = test::pdfPageTexts(jobs[0]);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(test::nonBlankLines(pages[0]), (std::vector<std::string>{"Hello from vexta", "Second line"}));
}

// Ready means what CUPS says: the queue exists, accepts jobs and is not stopped. Each new
// printer asks afresh.
TEST_F(RealCups, TheStatusIsWhatCupsReports)
{
    ASSERT_TRUE(cups.addRawQueue("Desk"));
    auto ready = [](const char* destination) { return HostPrinter(destination).ready(); };
    EXPECT_TRUE(ready("lp:Desk"));
    EXPECT_TRUE(ready("print:Desk"));
    EXPECT_FALSE(ready("lp:Nowhere"));
    cups.command("cupsdisable", "Desk");
    EXPECT_FALSE(ready("lp:Desk")) << "stopped";
    cups.command("cupsenable", "Desk");
    EXPECT_TRUE(ready("lp:Desk"));
    cups.command("cupsreject", "Desk");
    EXPECT_FALSE(ready("lp:Desk")) << "not accepting";
    HostPrinter refused("lp:Desk");
    EXPECT_FALSE(refused.write(bytesOf("x"), seconds(1))) << "CUPS refuses the job";
    cups.command("cupsaccept", "Desk");
    EXPECT_TRUE(ready("lp:Desk"));
}

// A scheduler that goes away in the middle of a printout fails the writes and leaves the
// printer not ready; the program goes on.
TEST_F(RealCups, ASchedulerThatDiesFailsTheWrites)
{
    ASSERT_TRUE(cups.addRawQueue("Desk"));
    HostPrinter printer("lp:Desk");
    std::string block(256, 'x');
    ASSERT_TRUE(printer.write(bytesOf(block), seconds(1)));
    cups.kill();
    bool failed = false;
    for (int i = 0; i < 50 && !failed; ++i) failed = !printer.write(bytesOf(block), seconds(1));
    EXPECT_TRUE(failed);
    EXPECT_FALSE(HostPrinter("lp:Desk").ready());
    printer.endJob();
}

}  // namespace
}  // namespace vexta
