// The ESC/P stream through the host printer's pdf: destination, read back with poppler.
#include "platform/host/printer/renderingsink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/printer.h"
#include "support/casename.h"
#include "support/pdftools.h"
#include "support/tempdrive.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

std::span<const uint8_t> bytesOf(std::string_view text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Every printout goes to a file in this fixture's own temporary folder, so tests share no PDFs.
class PdfPrinter : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip raised in SetUp also keeps the test body from running, so a host without the
        // tools reports skipped tests instead of failed ones.
        if (!test::popplerInstalled()) GTEST_SKIP() << "poppler-utils (pdftotext, pdffonts, pdftoppm) is not installed";
    }

    // One printout through VEXTA_PRN=pdf:PATH, ended by the pause after it.
    fs::path print(std::string_view stream, std::string_view name = "out.pdf")
    {
        // A second printout within one test needs its own name, or the check that the file does
        // not exist yet would find the first one.
        fs::path pdf = dir.root() / name;
        HostPrinter printer("pdf:" + pdf.string());
        EXPECT_TRUE(printer.ready());
        EXPECT_TRUE(printer.write(bytesOf(stream), seconds(1)));
        // The printer is told the time instead of reading a clock. At 2 s only one second has
        // passed since the write, less than JOB_PAUSE, so the printout must still be open and no
        // file may show under its final name.
        printer.idle(seconds(2));
        EXPECT_FALSE(fs::exists(pdf)) << "the printout is still open";
        // The pause is counted from the write at 1 s. At 1 s + JOB_PAUSE it is over, and the PDF
        // must be there without a call to endJob.
        printer.idle(seconds(1) + HostPrinter::JOB_PAUSE);
        EXPECT_TRUE(fs::exists(pdf));
        return pdf;
    }

    test::TempDrive dir;
};

TEST_F(PdfPrinter, ThePrintedLinesStandInOrderOnTheirPages)
{
    fs::path pdf = print(
        "First line\r\n\x1B"
        "E"
        "Second line\x1B"
        "F\r\n\tThird\r\n\fNext page\r\n");
    std::vector<std::string> pages = test::pdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(test::nonBlankLines(pages[0]), (std::vector<std::string>{"First line", "Second line", "Third"}));
    EXPECT_EQ(test::nonBlankLines(pages[1]), std::vector<std::string>{"Next page"});
}

// The sheet keeps the printable area of a real ESC/P printer: an Epson single sheet's begins
// 4.2 mm (11.91 points) below the top edge and 3 mm (8.50 points) from the left one. The first
// line stands there, not at the edge of the paper, and ESC l counts from there.
TEST_F(PdfPrinter, TheFirstLineStandsInThePrintableAreaOfARealPrinter)
{
    struct Case {
        const char* name;
        std::string stream;
        double left;
    };
    const Case cases[] = {
        {"plain", "First line\r\nSecond\r\n", 8.5039},
        {"left margin of ten columns",
         "\x1Bl\x0A"
         "First line\r\nSecond\r\n",
         8.5039 + 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<test::PdfWord> words = test::pdfWords(print(c.stream, "margins.pdf"), 1);
        ASSERT_GE(words.size(), 3u);
        const test::PdfWord& first = words[0];
        EXPECT_EQ(first.text, "First");
        EXPECT_NEAR(first.xMin, c.left, 0.05);
        // The line's top is 11.91 points down and its baseline 8 below that; the font's box
        // rises 9.28 points above the baseline, so the word's box starts at 10.63 points.
        EXPECT_NEAR(first.yMin, 11.9055 + 8 - 9.2792, 0.05);
        EXPECT_NEAR(words[2].yMin - first.yMin, 12, 0.05) << "the next line a sixth of an inch lower";
        fs::remove(dir.root() / "margins.pdf");
    }
}

// Bold and italic are faces of the monospaced font; plain text uses the book face alone.
TEST_F(PdfPrinter, BoldAndItalicAreFontChanges)
{
    std::vector<std::string> plain = test::pdfFonts(print("plain text\r\n", "plain.pdf"));
    EXPECT_EQ(plain, std::vector<std::string>{"DejaVuSansMono"});
    std::vector<std::string> styled =
        test::pdfFonts(print("plain \x1B"
                             "Ebold\x1B"
                             "F \x1B"
                             "4italic\r\n",
                             "styled.pdf"));
    std::sort(styled.begin(), styled.end());
    EXPECT_EQ(styled, (std::vector<std::string>{"DejaVuSansMono", "DejaVuSansMono-Bold", "DejaVuSansMono-Oblique"}));
}

// The longest run of dark pixels along one row in the band just below the first line's
// baseline, where letters without descenders leave nothing. The line's top is the printable
// area's, 4.2 mm below the edge.
int underlineRun(const test::GreyImage& image, int dpi)
{
    const double scale = dpi / 72.0;
    const double baseline = 11.9055 + BASELINE_DROP;
    int longest = 0;
    for (int y = static_cast<int>((baseline + 0.6) * scale); y <= static_cast<int>((baseline + 3) * scale); ++y) {
        int run = 0;
        for (int x = 0; x < image.width; ++x) {
            run = image.at(x, y) < 128 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

TEST_F(PdfPrinter, UnderlineIsALineUnderTheText)
{
    constexpr int DPI = 144;
    test::GreyImage plain = test::renderPage(print("Hello world\r\n", "plain.pdf"), 1, DPI);
    test::GreyImage underlined = test::renderPage(print("\x1B-1Hello world\x1B-0\r\n", "under.pdf"), 1, DPI);
    // A GreyImage starts with width 0. Without this check a page that was not rendered would give
    // a run of 0 and pass as not underlined.
    ASSERT_GT(plain.width, 0);
    ASSERT_GT(underlined.width, 0);
    // Eleven characters of 7.2 points at 2 pixels a point are 158 pixels. The plain page must stay
    // below 15 dark pixels in a row, and the underlined one must exceed 142, which also proves
    // that the blank between the words is underlined.
    const int textWidth = static_cast<int>(11 * 7.2 * DPI / 72);
    EXPECT_LT(underlineRun(plain, DPI), textWidth / 10);
    EXPECT_GT(underlineRun(underlined, DPI), textWidth * 9 / 10);
}

// The setup bytes go out before the numbered lines. linesPerPage counts the non-blank lines of
// each page, including text that the setup itself prints.
struct CountCase {
    const char* name;
    std::string setup;
    int lines;
    std::vector<size_t> linesPerPage;
};

class PdfPaging : public PdfPrinter, public ::testing::WithParamInterface<CountCase> {};

TEST_P(PdfPaging, SpacingAndFormFeedsGiveTheLineAndPageCounts)
{
    const CountCase& c = GetParam();
    std::string stream = c.setup;
    for (int i = 1; i <= c.lines; ++i) stream += "Line " + std::to_string(i) + "\r\n";
    std::vector<std::string> pages = test::pdfPageTexts(print(stream));
    std::vector<size_t> counts;
    std::vector<std::string> numbered;
    for (const std::string& page : pages) {
        std::vector<std::string> lines = test::nonBlankLines(page);
        counts.push_back(lines.size());
        // Only the numbered lines are collected. "Cover" counts towards its page but not towards
        // the sequence checked below.
        for (const std::string& line : lines)
            if (line.starts_with("Line ")) numbered.push_back(line);
    }
    EXPECT_EQ(counts, c.linesPerPage);
    // This must stop the test on a mismatch, since the loop below indexes numbered up to c.lines.
    ASSERT_EQ(numbered.size(), static_cast<size_t>(c.lines));
    for (int i = 1; i <= c.lines; ++i) EXPECT_EQ(numbered[static_cast<size_t>(i - 1)], "Line " + std::to_string(i));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, PdfPaging,
    ::testing::Values(CountCase{"Single", "", 70, {65, 5}}, CountCase{"Tight", "\x1B" "0", 90, {86, 4}},
                      CountCase{"Double", "\x1B" "A\x18", 40, {32, 8}},
                      CountCase{"SkipPageBreak", "\x1BN\x08", 60, {58, 2}},
                      CountCase{"FormFeedFirst", "Cover\r\n\f", 3, {1, 3}}),
    test::ByName{});
// clang-format on

// The file holds every page of the run; a printout of codes alone adds no page.
TEST_F(PdfPrinter, EachPrintoutAddsItsPagesToTheFile)
{
    fs::path pdf = dir.root() / "run.pdf";
    HostPrinter printer("pdf:" + pdf.string());
    printer.write(bytesOf("first printout\r\n"), seconds(1));
    printer.idle(seconds(10));
    printer.write(bytesOf("\x1B"
                          "E"),
                  seconds(20));
    printer.idle(seconds(30));
    EXPECT_EQ(test::pdfPageTexts(pdf).size(), 1u);
    printer.write(bytesOf("second printout\r\n"), seconds(40));
    printer.endJob();
    std::vector<std::string> pages = test::pdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(test::nonBlankLines(pages[1]), std::vector<std::string>{"second printout"});
    std::vector<std::string> fonts = test::pdfFonts(pdf);
    std::sort(fonts.begin(), fonts.end());
    EXPECT_EQ(fonts, (std::vector<std::string>{"DejaVuSansMono", "DejaVuSansMono-Bold"})) << "bold outlived the pause";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.root()), fs::directory_iterator()), 1)
        << "nothing left beside it";
}

TEST_F(PdfPrinter, APdfFileInAFolderThatCannotBeWrittenIsNotReady)
{
    // A destination is named, so the printer is present. Its folder does not exist, so it is not
    // ready, and the write has to report failure too.
    HostPrinter missing("pdf:" + (dir.root() / "no" / "such" / "out.pdf").string());
    EXPECT_TRUE(missing.present());
    EXPECT_FALSE(missing.ready());
    EXPECT_FALSE(missing.write(bytesOf("x"), seconds(1)));
}

}  // namespace
}  // namespace vexta
