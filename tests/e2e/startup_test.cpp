// The real binary in tmux at 80 x 25: the ways a run starts and ends, as the user sees them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/expectedscreens.h"
#include "e2e/screenimage.h"
#include "services/signon.h"
#include "support/casename.h"
#include "support/tempdrive.h"
#include "support/tmux.h"

namespace vexta {
namespace {

using test::Image;
using test::Tmux;
using Clock = std::chrono::steady_clock;

// Cuts the text at each CR LF and drops trailing blanks, to compare it with the lines of a pane.
// "a\r\nb  \r\n" gives "a" and "b": the CR LF at the end adds no empty line.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        // A last line without CR LF is taken up to the end of the text; start then passes the end
        // and the loop stops.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out.push_back(line);
        start = end + 2;
    }
    return out;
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
    // The text must stand on the normal screen, where it stays readable after the program has
    // gone.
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

// The program's own path is a host path, whatever its length: installed 200 characters deep,
// blanks in its folders' names, it starts and shows its main screen.
TEST_F(EndToEnd, AnInstallPathOfTwoHundredCharactersWithBlanksStarts)
{
    test::TempDrive here;
    // Links are resolved first, so the length counted below is that of the real path.
    std::filesystem::path folder = std::filesystem::canonical(here.root());
    while (folder.string().size() < 180) folder /= "an install folder";
    std::filesystem::path program = folder / "vexta";
    program += std::string(200 - program.string().size(), 'x');
    ASSERT_EQ(program.string().size(), 200u);
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(VEXTA_BINARY, program);

    Tmux tmux({program.string()}, {}, here.root());
    const std::u32string legend = U"Press Hi-Lited Key to make Selection";
    // Also stops waiting when the program ends, so a failed start is reported at once with its
    // status instead of after the whole span.
    EXPECT_TRUE(tmux.eventually([&] { return tmux.ended() || tmux.rowText(24, 22, 36) == legend; },
                                test::STARTUP_SPAN));
    ASSERT_FALSE(tmux.ended()) << "ended with status " << tmux.format("pane_dead_status");
    EXPECT_EQ(tmux.rowText(24, 22, 36), legend);
}

struct SignOnCase {
    const char* name;
    std::vector<std::string> environment;
    // Tells both which image is expected and how the cells are compared with it.
    bool colour;
};

// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const SignOnCase& c, std::ostream* out) { *out << c.name; }

class SignOn : public EndToEnd, public testing::WithParamInterface<SignOnCase> {};

// Cell for cell, colours and shadow included, held for 4000 delay units (3.99 s) from launch.
TEST_P(SignOn, IsShownCellForCellForFourSeconds)
{
    const SignOnCase& c = GetParam();
    Image image = test::signOnScreen(c.colour);
    // Read before the launch, so the measured time includes starting the program and is never
    // shorter than the time the screen stood.
    auto launched = Clock::now();
    Tmux tmux({VEXTA_BINARY}, c.environment);
    std::string difference;
    ASSERT_TRUE(tmux.eventually([&] {
        // Kept outside the lambda so that the failure message tells the last difference seen.
        difference = test::firstDifference(tmux, image, c.colour);
        return difference.empty();
    })) << difference;
    EXPECT_EQ(tmux.format("alternate_on"), "1");
    EXPECT_EQ(tmux.format("cursor_flag"), "0");

    // The same comparison turned round: the first cell that differs, or the end of the program,
    // means the screen has gone.
    ASSERT_TRUE(tmux.eventually([&] { return tmux.ended() || !test::firstDifference(tmux, image, c.colour).empty(); },
                                std::chrono::seconds(15)))
        << "the sign-on screen never went";
    // 10 ms less than the 3.99 s of the delay, as slack for timing.
    EXPECT_GE(Clock::now() - launched, std::chrono::milliseconds(3980));
}

// The first case adds nothing to the environment; the second sets NO_COLOR and expects the image
// without colours.
INSTANTIATE_TEST_SUITE_P(Terminals, SignOn,
                         testing::Values(SignOnCase{"Colour", {}, true}, SignOnCase{"NoColor", {"NO_COLOR=1"}, false}),
                         test::ByName{});

}  // namespace
}  // namespace vexta
