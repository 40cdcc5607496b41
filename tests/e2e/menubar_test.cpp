// The real binary in tmux: the menu bar walked with the cursor keys, each pull-down over the
// main screen cell for cell, and Esc back to the main screen.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "e2e/expectedscreens.h"
#include "e2e/programcopy.h"
#include "support/tmux.h"

namespace vexta {
namespace {

using test::PullDown;
using test::STARTUP_SPAN;
using test::STEP_SPAN;
using test::Tmux;

const char* nameOf(PullDown menu)
{
    constexpr const char* NAMES[] = {"DOS", "Maintenance", "Screen", "Keyboard", "Print", "Tools", "Exit"};
    return NAMES[static_cast<int>(menu)];
}

::testing::AssertionResult showsPullDown(const Tmux& tmux, PullDown menu, bool printerReady = true)
{
    auto result = test::settlesOn(
        tmux,
        [menu, printerReady](const std::tm& now) {
            return test::withPullDown(test::mainScreen(now), menu, printerReady);
        },
        STEP_SPAN, false);
    if (!result) result << " (the " << nameOf(menu) << " pull-down)";
    return result;
}

class MenuBarInTmux : public testing::Test {
protected:
    void SetUp() override
    {
        if (!test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    }

    // The program on the main screen; LPT1 goes to a file when the printer is to be ready.
    std::unique_ptr<Tmux> start(bool printer) const
    {
        std::vector<std::string> environment = copy.environment();
        std::vector<std::string> command{copy.program().string()};
        if (printer)
            environment.push_back("VEXTA_PRN=" + (copy.drive() / "LPT1.TXT").string());
        else
            command.insert(command.begin(), {"env", "-u", "VEXTA_PRN"});
        auto tmux = std::make_unique<Tmux>(command, environment, copy.work());
        testing::AssertionResult shown = test::settlesOn(*tmux, test::MAIN_SCREEN, STARTUP_SPAN);
        EXPECT_TRUE(shown) << "(not the main screen)";
        return shown ? std::move(tmux) : nullptr;
    }

    test::ProgramCopy copy;
};

TEST_F(MenuBarInTmux, F10ThenRightWalksEveryPullDownAroundAndEscReturnsToTheMainScreen)
{
    auto tmux = start(true);
    ASSERT_TRUE(tmux);
    tmux->tmux("send-keys F10");
    ASSERT_TRUE(showsPullDown(*tmux, PullDown::Dos));
    // Six steps to the right reach Exit; a seventh goes round to DOS, and Left back to Exit.
    const PullDown walk[] = {PullDown::Maintenance, PullDown::Screen, PullDown::Keyboard, PullDown::Print,
                             PullDown::Tools,       PullDown::Exit,   PullDown::Dos};
    for (PullDown menu : walk) {
        tmux->tmux("send-keys Right");
        ASSERT_TRUE(showsPullDown(*tmux, menu));
    }
    tmux->tmux("send-keys Left");
    ASSERT_TRUE(showsPullDown(*tmux, PullDown::Exit));

    // Closed: row 0 blank, the selection legend back on row 24, the screen digit 1 again.
    tmux->tmux("send-keys Escape");
    EXPECT_TRUE(test::settlesOn(*tmux, test::MAIN_SCREEN, STEP_SPAN));
    EXPECT_FALSE(tmux->ended());
}

// Alt+P opens the Print pull-down at once; with no printer its line stands on row 24 until
// the bar closes.
TEST_F(MenuBarInTmux, AltPOpensThePrintPullDownWithThePrinterNotReadyLine)
{
    auto tmux = start(false);
    ASSERT_TRUE(tmux);
    tmux->tmux("send-keys M-p");
    ASSERT_TRUE(showsPullDown(*tmux, PullDown::Print, false));
    tmux->tmux("send-keys Escape");
    EXPECT_TRUE(test::settlesOn(*tmux, test::MAIN_SCREEN, STEP_SPAN));
}

}  // namespace
}  // namespace vexta
