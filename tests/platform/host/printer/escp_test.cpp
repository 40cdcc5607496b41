/*
 * Feeds ESC/P byte streams to EscpPrinter and checks the pages of positioned, styled runs that
 * come back. One table looks up a single run and compares its place and style, another counts the
 * runs on each page, and single tests cover split sequences, page ejection and random bytes.
 * Positions and sizes are in points, 72 to the inch, with tops measured downward. Each test feeds
 * first and then calls takePages; modes stay in the printer after that, so a case that must start
 * from the defaults needs a printer of its own.
 */
#include "platform/host/printer/escp.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/host/printer/pdfpages.h"

#include "support/casename.h"

namespace vexta {
namespace {

std::span<const uint8_t> bytesOf(std::string_view text)
{
    // The span only borrows the characters, so the text has to outlive the call it is passed to.
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::vector<PrintedPage> printOut(std::string_view stream)
{
    // A new printer for each stream keeps the modes set by one case out of the next.
    EscpPrinter printer;
    printer.feed(bytesOf(stream));
    return printer.takePages();
}

// The run that holds this text, on the first page.
const PrintedRun* runWith(const std::vector<PrintedPage>& pages, std::string_view text)
{
    if (pages.empty()) return nullptr;
    // Only a run's whole text matches. A change of style ends a run, so ESC E, A, ESC F, B gives
    // the two runs "A" and "B", not one "AB". The pointer returned leads into pages, which must
    // stay alive while it is used.
    for (const PrintedRun& run : pages.front().runs)
        if (run.text == text) return &run;
    return nullptr;
}

// Advances follow from the pitch: ten characters an inch give 72 / 10 = 7.2 points, twelve give 6,
// and double width turns 7.2 into 14.4. Line tops follow from the spacing: ESC 3 with 0x24 asks
// for 36/216 inch, which is 12 points, and ESC A with 0x18 for 24/72 inch, which is 24.
struct LayoutCase {
    const char* name;
    // A stream with a zero byte in it has to be built with an explicit length, because a plain
    // literal would end at the zero.
    std::string stream;
    std::string text;  // the run looked at
    double x;
    double lineTop;
    double advance;
    PrintStyle style;
    // Left out by the cases in normal script; the superscript and subscript ones give 6.
    double size = CHARACTER_SIZE;
};

class EscpLayout : public ::testing::TestWithParam<LayoutCase> {};

// "PUSH these bytes, expect this run": where the codes of the print options put characters.
TEST_P(EscpLayout, CodesPlaceAndStyleTheCharacters)
{
    const LayoutCase& c = GetParam();
    std::vector<PrintedPage> pages = printOut(c.stream);
    const PrintedRun* run = runWith(pages, c.text);
    // Stops the case here when no run matches, before the pointer is used below.
    ASSERT_NE(run, nullptr) << c.name;
    EXPECT_NEAR(run->x, c.x, 0.001);
    EXPECT_NEAR(run->lineTop, c.lineTop, 0.001);
    EXPECT_NEAR(run->advance, c.advance, 0.001);
    EXPECT_EQ(run->style, c.style);
    EXPECT_NEAR(run->size, c.size, 0.001);
}

// An Epson single sheet's printable area: 3 mm from the left edge, 4.2 mm below the top.
constexpr double LEFT = 8.5039;
// 4.2 mm is 4.2 / 25.4 * 72 = 11.9055 points, as 3 mm is 8.5039 for LEFT. The four decimals kept
// are why positions are compared within 0.001.
constexpr double TOP = 11.9055;

// The fields go by position: bold, italic, underlined, then the script.
constexpr PrintStyle PLAIN{};
constexpr PrintStyle BOLD{true, false, false, Script::None};
constexpr PrintStyle ITALIC{false, true, false, Script::None};
constexpr PrintStyle UNDERLINED{false, false, true, Script::None};
constexpr PrintStyle SUPER{false, false, false, Script::Super};
constexpr PrintStyle SUB{false, false, false, Script::Sub};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, EscpLayout,
    ::testing::Values(
        LayoutCase{"TenPitch", "AB", "AB", LEFT, TOP, 7.2, PLAIN},
        LayoutCase{"LeftMargin", "\x1Bl\x08" "A", "A", LEFT + 8 * 7.2, TOP, 7.2, PLAIN},
        LayoutCase{"TwelvePitch", "\x1BM" "A", "A", LEFT, TOP, 6, PLAIN},
        LayoutCase{"BackToTen", "\x1BM\x1BP" "A", "A", LEFT, TOP, 7.2, PLAIN},
        LayoutCase{"Condensed", "\x0F" "A", "A", LEFT, TOP, 4.2, PLAIN},
        LayoutCase{"CondensedOff", "\x0F\x12" "A", "A", LEFT, TOP, 7.2, PLAIN},
        LayoutCase{"CondensedElite", "\x1BM\x0F" "A", "A", LEFT, TOP, 3.6, PLAIN},
        LayoutCase{"Wide", "\x1BW1" "AB", "AB", LEFT, TOP, 14.4, PLAIN},
        LayoutCase{"WideOff", "\x1BW1\x1BW0" "A", "A", LEFT, TOP, 7.2, PLAIN},
        LayoutCase{"ShiftOutEndsWithTheLine", "\x0E" "A\nB", "B", LEFT, TOP + 12, 7.2, PLAIN},
        LayoutCase{"Bold", "\x1B" "E" "A" "\x1B" "F" "B", "A", LEFT, TOP, 7.2, BOLD},
        LayoutCase{"BoldOff", "\x1B" "E" "A" "\x1B" "F" "B", "B", LEFT + 7.2, TOP, 7.2, PLAIN},
        LayoutCase{"Italic", "\x1B" "4" "A", "A", LEFT, TOP, 7.2, ITALIC},
        LayoutCase{"Underline", "\x1B-1" "A", "A", LEFT, TOP, 7.2, UNDERLINED},
        LayoutCase{"UnderlineOff", "\x1B-1\x1B-0" "A", "A", LEFT, TOP, 7.2, PLAIN},
        LayoutCase{"Superscript", "\x1BS0" "A", "A", LEFT, TOP, 7.2, SUPER, 6},
        LayoutCase{"Subscript", "\x1BS1" "A", "A", LEFT, TOP, 7.2, SUB, 6},
        LayoutCase{"ScriptOff", "\x1BS1\x1BT" "A", "A", LEFT, TOP, 7.2, PLAIN},
        LayoutCase{"Tiny", "\x1B-0\x1BM\x0F\x1B" "A\x06\x1BS0\x1BW0" "a\nb", "b", LEFT, TOP + 6, 3.6, SUPER, 6},
        LayoutCase{"SixthInch", "a\r\nb", "b", LEFT, TOP + 12, 7.2, PLAIN},
        LayoutCase{"EighthInch", "\x1B" "0" "a\nb", "b", LEFT, TOP + 9, 7.2, PLAIN},
        LayoutCase{"ThirdInch", "\x1B" "A\x18" "a\nb", "b", LEFT, TOP + 24, 7.2, PLAIN},
        LayoutCase{"Inch216ths", "\x1B" "3\x24" "a\nb", "b", LEFT, TOP + 12, 7.2, PLAIN},
        LayoutCase{"CarriageReturnOnly", "abc\rX", "X", LEFT, TOP, 7.2, PLAIN},
        LayoutCase{"Tab", "a\tb", "b", LEFT + 8 * 7.2, TOP, 7.2, PLAIN},
        LayoutCase{"CancelDropsTheLine", "abc\x18" "d", "d", LEFT, TOP, 7.2, PLAIN},
        LayoutCase{"BackspaceOverstrikes", "a\x08_", "_", LEFT, TOP, 7.2, PLAIN},
        LayoutCase{"ResetEndsTheModes", "\x1B" "E\x1BW1\x1BM\x1Bl\x05\x1B@" "\r" "A", "A", LEFT, TOP, 7.2, PLAIN},
        LayoutCase{"MasterSelect", "\x1B!\x88" "A", "A", LEFT, TOP, 7.2, PrintStyle{true, false, true, Script::None}},
        LayoutCase{"AutoWrapAtTheRightMargin", std::string(80, 'x') + "Y", "Y", LEFT, TOP + 12, 7.2, PLAIN},
        LayoutCase{"BitImageSkipped", std::string("\x1BK\x03\x00xyzA", 8), "A", LEFT, TOP, 7.2, PLAIN},
        LayoutCase{"GraphicsSkipped", std::string("\x1B*\x21\x02\x00" "abcdefA", 12), "A", LEFT, TOP, 7.2, PLAIN},
        LayoutCase{"TabListSkipped", std::string("\x1B" "D\x08\x10\x00", 5) + "A", "A", LEFT, TOP, 7.2, PLAIN},
        LayoutCase{"ExtendedSkipped", std::string("\x1B(U\x01\x00\x0A", 6) + "A", "A", LEFT, TOP, 7.2, PLAIN},
        LayoutCase{"UnknownEscapeSkipped", "\x1B~A", "A", LEFT, TOP, 7.2, PLAIN},
        LayoutCase{"HighCharacters", "\xC9\xCD\xBB", "\u2554\u2550\u2557", LEFT, TOP, 7.2, PLAIN}),
    test::ByName{});
// clang-format on

// A sequence may arrive over several writes, as the options send it.
TEST(EscpPrinter, ASequenceSplitOverWritesStillCounts)
{
    EscpPrinter printer;
    // The pieces part each ESC from its letter and ESC l from its count, so the printer has to
    // remember an unfinished sequence from one feed to the next.
    for (std::string_view piece : {"\x1B", "E", "\x1B", "l", "\x08", "A"}) printer.feed(bytesOf(piece));
    std::vector<PrintedPage> pages = printer.takePages();
    const PrintedRun* run = runWith(pages, "A");
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(run->style.bold);
    // Eight columns of ten pitch: 8.5039 + 57.6 = 66.1039.
    EXPECT_NEAR(run->x, LEFT + 8 * 7.2, 0.001);
}

struct PagingCase {
    const char* name;
    std::string setup;
    int lines;
    // With 792 points of paper less the 11.9055 at the top, 780.09 remain: 65 lines of 12 points,
    // 86 of 9, 32 of 24 or 130 of 6. Skipping 8 lines leaves 58 of the 66 in an eleven-inch form.
    std::vector<size_t> linesPerPage;
};

class EscpPaging : public ::testing::TestWithParam<PagingCase> {};

// Numbered lines fill pages as the spacing and the skip over the perforation allow: a form is
// measured from the top of form, 4.2 mm below the sheet's edge, and ends with the sheet at the
// latest, so eleven inches of lines lose the last that would not fit.
TEST_P(EscpPaging, LinesFillPagesOfElevenInches)
{
    const PagingCase& c = GetParam();
    std::string stream = c.setup;
    for (int i = 1; i <= c.lines; ++i) stream += "line " + std::to_string(i) + "\r\n";
    std::vector<PrintedPage> pages = printOut(stream);
    std::vector<size_t> counts;
    // Each numbered line is printed in one style and so makes one run, which lets the number of
    // runs stand for the number of lines.
    for (const PrintedPage& page : pages) counts.push_back(page.runs.size());
    EXPECT_EQ(counts, c.linesPerPage);
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages.back().runs.back().text, "line " + std::to_string(c.lines));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, EscpPaging,
    ::testing::Values(PagingCase{"SixLinesAnInch", "", 100, {65, 35}},
                      PagingCase{"EightLinesAnInch", "\x1B" "0", 100, {86, 14}},
                      PagingCase{"ThreeLinesAnInch", "\x1B" "A\x18", 70, {32, 32, 6}},
                      PagingCase{"TwelveLinesAnInch", "\x1B" "A\x06", 140, {130, 10}},
                      PagingCase{"SkipOverPerforation", "\x1BN\x08", 100, {58, 42}},
                      PagingCase{"SkipOff", "\x1BN\x08\x1BO", 100, {65, 35}},
                      PagingCase{"PageLengthInLines", "\x1B" "C\x14", 50, {20, 20, 10}}),
    test::ByName{});
// clang-format on

TEST(EscpPrinter, FormFeedsEjectPagesAndModesOutliveAPrintout)
{
    // Text after a form feed opens another page, but a form feed at the end adds none. Two in a
    // row leave a blank page between, so "a\f\fb" makes three.
    struct Case {
        std::string stream;
        size_t pages;
    } cases[] = {{"a\fb", 2},
                 {"a\f", 1},
                 {"a\f\fb", 3},
                 {"", 0},
                 {"\x1B"
                  "E\x1B@",
                  0}};
    for (const Case& c : cases) EXPECT_EQ(printOut(c.stream).size(), c.pages) << c.stream;

    // The same printer is used on both sides of takePages, since the bold set before it must still
    // hold for the text fed after it.
    EscpPrinter printer;
    printer.feed(
        bytesOf("\x1B"
                "E"));
    EXPECT_TRUE(printer.takePages().empty()) << "codes alone print nothing";
    printer.feed(bytesOf("bold"));
    std::vector<PrintedPage> pages = printer.takePages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].runs[0].style.bold);
}

// Whatever the stream, the printer neither crashes nor puts a character off the paper, and
// the pages it makes are a PDF.
TEST(EscpPrinter, GarbageIsLaidOutSafely)
{
    // The fixed seed repeats the same streams on every run, so a failure can be reproduced.
    std::mt19937 random(14);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 20; ++round) {
        std::vector<uint8_t> stream(20000);
        for (uint8_t& b : stream) b = static_cast<uint8_t>(byte(random));
        // More escapes than chance gives, so that the sequences are exercised.
        for (size_t i = 0; i < stream.size(); i += 7) stream[i] = 0x1B;
        EscpPrinter printer;
        // 20000 bytes make 78 pieces of 256 and a last one of 32, which is why the length is
        // capped. Sequences get cut at the piece borders as well.
        for (size_t at = 0; at < stream.size(); at += 256)
            printer.feed(std::span(stream).subspan(at, std::min<size_t>(256, stream.size() - at)));
        std::vector<PrintedPage> pages = printer.takePages();
        for (const PrintedPage& page : pages)
            for (const PrintedRun& run : page.runs) {
                ASSERT_GE(run.x, PRINTABLE_LEFT - 0.001);
                // The right edge is reckoned from cells, not from the length of the text, because
                // a box-drawing character takes one cell but three bytes of UTF-8.
                ASSERT_LE(run.x + run.cells * run.advance, PRINTABLE_LEFT + PRINTABLE_WIDTH + 0.02);
                ASSERT_GE(run.lineTop, 0);
                ASSERT_LT(run.lineTop, PAPER_HEIGHT);
            }
        std::optional<std::vector<uint8_t>> pdf = pdfOfPages(pages);
        // Must come before the dereference below, as an empty optional has no bytes to look at.
        ASSERT_TRUE(pdf.has_value());
        EXPECT_EQ(std::string(pdf->begin(), pdf->begin() + 5), "%PDF-");
    }
}

}  // namespace
}  // namespace vexta
