// The real binary in tmux at 80 x 25: the ways a run starts and ends, as the user sees them.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage.h"
#include "startup/signon.h"
#include "support/tmux.h"

namespace vexta {
namespace {

using test::ANSI;
using test::Tmux;
using Clock = std::chrono::steady_clock;

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out.push_back(line);
        start = end + 2;
    }
    return out;
}

// The sign-on screen as it must look, built from its layout alone.
struct Cell {
    uint8_t character;
    uint8_t attr;
};
using Image = std::array<std::array<Cell, 80>, 25>;

struct Area {
    int top, left, height, width;
    uint8_t attr;
};
constexpr Area TITLE_BAR{7, 24, 1, 32, 0x4F};
constexpr Area BODY{8, 24, 2, 32, 0x3F};
constexpr std::array<Area, 3> SHADOW{{{10, 25, 1, 32, 0x08}, {8, 56, 2, 1, 0x08}, {8, 57, 3, 1, 0x08}}};

void paint(Image& image, const Area& area)
{
    for (int row = area.top; row < area.top + area.height; ++row)
        for (int column = area.left; column < area.left + area.width; ++column) image[row][column] = {' ', area.attr};
}

void write(Image& image, int row, int column, std::string_view text)
{
    for (char c : text) image[row][column++].character = static_cast<uint8_t>(c);
}

Image signOnScreen(bool colour)
{
    Image image;
    for (auto& row : image) row.fill({0xB0, 0x70});
    paint(image, TITLE_BAR);
    write(image, 7, 33, " vEXTA v2.07 ");
    paint(image, BODY);
    if (colour)
        for (const Area& shadow : SHADOW) paint(image, shadow);
    write(image, 9, 25, signOnLine().substr(13, 30));
    return image;
}

// How the pane shows a cell: the DOS colours on a colour terminal; with NO_COLOR the
// monochrome adapter, where only 0x70 is reversed and bit 3 is bold.
std::string mismatch(const test::ShownCell& shown, Cell wanted, bool colour)
{
    bool same = shown.glyph == unicodeFromCp437(wanted.character) && shown.blink == false;
    if (colour) {
        same = same && shown.fg == ANSI[wanted.attr & 0x0F] && shown.bg == ANSI[wanted.attr >> 4 & 0x07];
    } else {
        same = same && shown.fg == -1 && shown.bg == -1 && shown.reverse == ((wanted.attr & 0x77) == 0x70) &&
               shown.bold == ((wanted.attr & 0x08) != 0 && (wanted.attr & 0x77) != 0x70);
    }
    if (same) return "";
    return "glyph U+" + std::to_string(static_cast<uint32_t>(shown.glyph)) + " fg " + std::to_string(shown.fg) + " bg " +
           std::to_string(shown.bg) + " reverse " + std::to_string(shown.reverse) + " bold " +
           std::to_string(shown.bold) + ", wanted character " + std::to_string(wanted.character) + " in attribute " +
           std::to_string(wanted.attr);
}

// The first cell of the pane that differs from the image, or "" when all 2000 match.
std::string firstDifference(const Tmux& tmux, const Image& image, bool colour)
{
    auto model = tmux.capture();
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 80; ++column) {
            std::string why = mismatch(model->cell(row, column), image[row][column], colour);
            if (!why.empty()) return "(" + std::to_string(row) + "," + std::to_string(column) + "): " + why;
        }
    return "";
}

class EndToEnd : public testing::Test {
protected:
    void SetUp() override
    {
        if (!test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    }
};

TEST_F(EndToEnd, QuestionMarkPrintsTheHelpTextAndEnds)
{
    Tmux tmux({VEXTA_BINARY, "?"});
    ASSERT_TRUE(tmux.eventually([&] { return tmux.ended(); }));
    EXPECT_EQ(tmux.format("pane_dead_status"), "0");
    EXPECT_EQ(tmux.format("alternate_on"), "0");
    std::vector<std::string> help = linesOf(helpText());
    ASSERT_EQ(help.size(), 18u);
    EXPECT_EQ(tmux.lines(), help);
    EXPECT_EQ(tmux.lines(true), help) << "the help text is plain, in the terminal's own colours";
}

TEST_F(EndToEnd, ExitSwitchPrintsTheSignOnLineAndEnds)
{
    Tmux tmux({VEXTA_BINARY, "/E"});
    ASSERT_TRUE(tmux.eventually([&] { return tmux.ended(); }));
    EXPECT_EQ(tmux.format("pane_dead_status"), "0");
    EXPECT_EQ(tmux.format("alternate_on"), "0");
    EXPECT_EQ(tmux.lines(), std::vector<std::string>{" vEXTA v2.07 Menu shell for Linux terminals"});
}

struct SignOnCase {
    const char* name;
    std::vector<std::string> environment;
    bool colour;
};

void PrintTo(const SignOnCase& c, std::ostream* out) { *out << c.name; }

class SignOn : public EndToEnd, public testing::WithParamInterface<SignOnCase> {};

// Cell for cell, colours and shadow included, held for 4000 delay units (3.99 s) from launch.
TEST_P(SignOn, IsShownCellForCellForFourSeconds)
{
    const SignOnCase& c = GetParam();
    Image image = signOnScreen(c.colour);
    auto launched = Clock::now();
    Tmux tmux({VEXTA_BINARY}, c.environment);
    std::string difference;
    ASSERT_TRUE(tmux.eventually([&] {
        difference = firstDifference(tmux, image, c.colour);
        return difference.empty();
    })) << difference;
    EXPECT_EQ(tmux.format("alternate_on"), "1");
    EXPECT_EQ(tmux.format("cursor_flag"), "0");

    ASSERT_TRUE(tmux.eventually([&] { return tmux.ended() || !firstDifference(tmux, image, c.colour).empty(); },
                                std::chrono::seconds(15)))
        << "the sign-on screen never went";
    EXPECT_GE(Clock::now() - launched, std::chrono::milliseconds(3980));
}

INSTANTIATE_TEST_SUITE_P(Terminals, SignOn,
                         testing::Values(SignOnCase{"Colour", {}, true}, SignOnCase{"NoColor", {"NO_COLOR=1"}, false}),
                         [](const testing::TestParamInfo<SignOnCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace vexta
