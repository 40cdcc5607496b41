// The real binary in tmux with the mouse: clicks as xterm reports them (SGR), and the terminal's
// mouse modes as the program leaves them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "e2e/expectedscreens.h"
#include "e2e/programcopy.h"
#include "support/tmux.h"

namespace vexta {
namespace {

using test::clickAt;
using test::STARTUP_SPAN;
using test::STEP_SPAN;
using test::Tmux;

class MouseInTmux : public testing::Test {
protected:
    void SetUp() override
    {
        if (!test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    }

    std::unique_ptr<Tmux> start(std::vector<std::string> extra = {}) const
    {
        std::vector<std::string> environment = copy.environment();
        environment.insert(environment.end(), extra.begin(), extra.end());
        return std::make_unique<Tmux>(std::vector<std::string>{copy.program().string()}, environment, copy.work());
    }

    static bool paneShows(const Tmux& tmux, const std::string& text)
    {
        std::vector<std::string> lines = tmux.lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    test::ProgramCopy copy;
};

// A click on the letter A runs command A; while it runs the mouse is the program's, and it
// comes back with the system's screen.
TEST_F(MouseInTmux, AClickOnLetterARunsCommandA)
{
    copy.setCommand(0, "echo clicked-$((40+2)); read line");
    auto tmux = start();
    ASSERT_TRUE(test::settlesOn(*tmux, test::MAIN_SCREEN, STARTUP_SPAN));
    EXPECT_EQ(tmux->format("mouse_sgr_flag"), "1") << "no mouse reporting on the main screen";
    tmux->tmux(clickAt(5, 6));
    ASSERT_TRUE(tmux->eventually([&] { return paneShows(*tmux, "clicked-42"); }, STEP_SPAN)) << "command A did not run";
    EXPECT_EQ(tmux->format("mouse_standard_flag"), "0") << "the mouse reports to a program that did not ask";
    tmux->tmux("send-keys Enter");
    EXPECT_TRUE(tmux->eventually([&] { return paneShows(*tmux, "Press any Key to Return to vEXTA"); }, STEP_SPAN));
    EXPECT_TRUE(tmux->eventually([&] { return tmux->format("mouse_sgr_flag") == "1"; }, STEP_SPAN));
}

// A program that asks for the mouse gets it, in the encoding it asked for (here the oldest,
// X10's), though the user's terminal reports in SGR form.
TEST_F(MouseInTmux, AProgramThatAsksForTheMouseGetsItsReports)
{
    std::ofstream(copy.work() / "mouse.sh") << "printf '\\033[?1000h'; stty raw -echo; printf 'ready\\r\\n'\n"
                                               "r=$(dd bs=1 count=6 2>/dev/null | od -An -tx1)\n"
                                               "stty sane; echo; echo \"got$r\"; read line\n";
    copy.setCommand(0, "sh mouse.sh");
    auto tmux = start();
    ASSERT_TRUE(test::settlesOn(*tmux, test::MAIN_SCREEN, STARTUP_SPAN));
    tmux->tmux("send-keys a");
    ASSERT_TRUE(tmux->eventually([&] { return tmux->format("mouse_standard_flag") == "1"; }, STEP_SPAN))
        << "the program's request did not reach the terminal";
    ASSERT_TRUE(tmux->eventually([&] { return paneShows(*tmux, "ready"); }, STEP_SPAN)) << "the program is not reading";
    tmux->tmux(clickAt(5, 10));
    EXPECT_TRUE(tmux->eventually([&] { return paneShows(*tmux, "got 1b 5b 4d 20 2b 26"); }, STEP_SPAN))
        << "no X10 report of a press at row 5, column 10";
    tmux->tmux("send-keys Enter");
    EXPECT_TRUE(tmux->eventually([&] { return paneShows(*tmux, "Press any Key to Return to vEXTA"); }, STEP_SPAN));
    EXPECT_EQ(tmux->format("mouse_sgr_flag"), "1") << "the system's own reporting is back";
}

TEST_F(MouseInTmux, VextaMouseZeroLeavesTheMouseToTheTerminal)
{
    auto tmux = start({"VEXTA_MOUSE=0"});
    ASSERT_TRUE(test::settlesOn(*tmux, test::MAIN_SCREEN, STARTUP_SPAN));
    EXPECT_EQ(tmux->format("mouse_standard_flag"), "0");
    EXPECT_EQ(tmux->format("mouse_sgr_flag"), "0");
}

}  // namespace
}  // namespace vexta
