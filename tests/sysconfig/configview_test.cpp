/*
 * Drives the Switch Sys screen by scripted keys into its file view and compares the text screen
 * cell by cell with what the view should draw. The parameterised test writes one content into
 * CONFIG.TXT, opens it and checks title, text rows, frame and bottom row. The expected rows come
 * from the same generated text that goes into the file, so content and expectation cannot drift
 * apart. The remaining tests cover leaving the view and the name in the title row.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "shell.h"
#include "support/switchsystest.h"

#include "support/casename.h"

namespace vexta {
namespace {

using namespace std::string_literals;
using test::attrsAre;
using test::DOWN;
using test::ENTER;
using test::ESC;
using test::key;
using test::SwitchSysMachine;
using test::textAt;
using test::Z_KEY;

std::string numberedLines(int count, int width, std::string_view end)
{
    std::string text;
    for (int i = 1; i <= count; ++i) {
        std::string line = "LINE " + std::to_string(100 + i).substr(1);
        line.resize(static_cast<size_t>(width), '.');
        text += line;
        text += end;
    }
    return text;
}

// Text must hold at least count lines closed by "\r\n", because the result of the search is used
// unchecked. Each line is cut at 72 characters, the width the view has for text.
std::vector<std::string> firstLines(const std::string& text, size_t count)
{
    std::vector<std::string> lines;
    for (size_t at = 0; lines.size() < count; at = text.find("\r\n", at) + 2)
        lines.push_back(text.substr(at, std::min(text.find("\r\n", at) - at, size_t{72})));
    return lines;
}

struct ViewCase {
    const char* name;
    std::string content;
    std::vector<std::string> shown;  // from row 5
};

class ConfigView : public ::testing::TestWithParam<ViewCase> {};

TEST_P(ConfigView, ShowsTheFirstLinesAtColumnSixCutAtSeventyTwo)
{
    const ViewCase& c = GetParam();
    SwitchSysMachine sys({{"CONFIG.SYS", "FILES=30\r\n"}, {"CONFIG.TXT", c.content}});
    ASSERT_FALSE(sys.keys({Z_KEY, DOWN, ENTER}).run());

    const Pc& pc = sys.machine.pc();
    EXPECT_EQ(textAt(pc, 3, 35, 10), "CONFIG.TXT");
    // Rows past the expected lines are compared with blanks. Twenty lines therefore fill rows 5 to
    // 20, and row 21 must be empty.
    for (int row = 5; row <= 21; ++row) {
        size_t index = static_cast<size_t>(row - 5);
        std::string line = index < c.shown.size() ? c.shown[index] : "";
        line.resize(72, ' ');
        // Four blanks from column 2 put the text at column 6; its 72 cells end at column 77.
        EXPECT_EQ(textAt(pc, row, 2, 76), "    " + line) << "row " << row;
    }
    EXPECT_EQ(textAt(pc, 22, 2, 76), std::string(76, '\xC4')) << "no legend over the view";
    EXPECT_EQ(textAt(pc, 24, 0, 80), std::string(80, '\0'));
}

// 20 lines of 12 bytes are 240 bytes, well below 768, so it is the number of rows that stops the
// view at sixteen.
const std::string TWENTY_LINES = numberedLines(20, 10, "\r\n");
const std::string LONG_LINES = numberedLines(3, 100, "\r\n");
// 52 bytes a line: the first 768 bytes end inside line 15, after 14 carriage returns.
const std::string PAST_768 = numberedLines(20, 50, "\r\n");

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Files, ConfigView,
    ::testing::Values(ViewCase{"empty", "", {}}, ViewCase{"twentyLinesShowSixteen", TWENTY_LINES, firstLines(TWENTY_LINES, 16)},
                      ViewCase{"longLinesCut", LONG_LINES, firstLines(LONG_LINES, 3)},
                      ViewCase{"crOnly", "DOS=HIGH\rFILES=30\rBUFFERS=20\r", {"DOS=HIGH", "FILES=30", "BUFFERS=20"}},
                      ViewCase{"lfOnlyShowsItsFirstLine", "DOS=HIGH\nFILES=30\nBUFFERS=20\n", {"DOS=HIGH"}},
                      ViewCase{"blankLinesTakeNoRow", "\r\nDOS=HIGH\r\n\r\n\r\nFILES=30\r\n", {"DOS=HIGH", "FILES=30"}},
                      ViewCase{"noEndOfLine", "FILES=30", {"FILES=30"}},
                      ViewCase{"only768BytesRead", PAST_768, firstLines(PAST_768, 14)}),
    test::ByName{});
// clang-format on

// Only Esc ends the view; the list comes back from a fresh search with the bar and the legend
// where they were.
TEST(ConfigViewEnd, OnlyEscGoesBackToTheListWithTheSameRowHighlighted)
{
    const test::RootFiles files = {
        {"CONFIG.SYS", "FILES=30\r\n"}, {"CONFIG.NET", "NET\r\n"}, {"CONFIG.TXT", "TXT\r\n"}};
    SwitchSysMachine viewing(files);
    // In the list, b is the key of CONFIG.NET; pressed in the view it must not confirm a switch.
    ASSERT_FALSE(viewing.keys({Z_KEY, DOWN, DOWN, ENTER, key('x'), ENTER, DOWN, key('b')}).run());
    EXPECT_EQ(textAt(viewing.machine.pc(), 3, 35, 10), "CONFIG.TXT");
    EXPECT_EQ(textAt(viewing.machine.pc(), 5, 6, 3), "TXT");
    EXPECT_EQ(viewing.machine.shell().switchSys.SwitchConfirmed, 0);

    SwitchSysMachine back(files);
    ASSERT_FALSE(back.keys({Z_KEY, DOWN, DOWN, ENTER, key('x'), ESC}).run());
    const Pc& pc = back.machine.pc();
    EXPECT_EQ(textAt(pc, 7, 6, 14), "C - CONFIG.TXT");
    for (int row = 5; row <= 7; ++row) EXPECT_TRUE(attrsAre(pc, row, 8, 13, row == 7 ? 0x70 : 0x17)) << row;
    EXPECT_EQ(textAt(pc, 22, 56, 19), " - View CONFIG.TXT ");
    // The selection counts from 0 at row 5, so 2 is the bar on row 7.
    EXPECT_EQ(back.machine.shell().switchSys.ConfigSelection, 2);
}

// Row A shows CONFIG.SYS in whatever case the host spells it; a name too long for the title
// row shows its start.
TEST(ConfigViewTitle, ConfigSysAndLongNamesAreShownByTheirStart)
{
    const std::string longName = "CONFIG." + std::string(60, 'x');
    SwitchSysMachine sys({{"config.sys", "DOS=HIGH\r\n"}, {longName, "LONG\r\n"}});
    ASSERT_FALSE(sys.keys({Z_KEY, ENTER}).run());
    EXPECT_EQ(textAt(sys.machine.pc(), 3, 35, 10), "CONFIG.SYS");
    EXPECT_EQ(textAt(sys.machine.pc(), 5, 6, 8), "DOS=HIGH");

    SwitchSysMachine other({{"config.sys", "DOS=HIGH\r\n"}, {longName, "LONG\r\n"}});
    ASSERT_FALSE(other.keys({Z_KEY, DOWN, ENTER}).run());
    // The name has 67 characters, and 43 of them fill columns 35 to 77. Column 78 must still hold
    // the frame.
    EXPECT_EQ(textAt(other.machine.pc(), 3, 35, 43), longName.substr(0, 43));
    EXPECT_EQ(textAt(other.machine.pc(), 3, 78, 1), "\xB3");
    EXPECT_EQ(textAt(other.machine.pc(), 5, 6, 4), "LONG");
}

}  // namespace
}  // namespace vexta
