// The real binary in tmux: a command assigned to F4 in the Keyboard pull-down is typed into the
// user's shell at the DOS prompt by F4, and after Reset F4 types nothing.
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

using namespace std::chrono_literals;
using test::Tmux;

constexpr auto STARTUP_SPAN = 30s;
constexpr auto STEP_SPAN = 15s;

std::u32string ascii(std::string_view text) { return std::u32string(text.begin(), text.end()); }

class KeyboardInTmux : public testing::Test {
protected:
    void SetUp() override
    {
        if (!test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    }

    bool shows(const Tmux& tmux, int row, int column, std::string_view text) const
    {
        return tmux.eventually([&] { return tmux.rowText(row, column, static_cast<int>(text.size())) == ascii(text); },
                               STEP_SPAN);
    }

    // Keyboard pull-down, the item so many lines down, Enter; its dialog's title on row 1.
    void openKeyboardItem(const Tmux& tmux, int down, std::string_view title) const
    {
        tmux.tmux("send-keys M-k");
        ASSERT_TRUE(test::settlesOn(
            tmux,
            [](const std::tm& now) { return test::withPullDown(test::mainScreen(now), test::PullDown::Keyboard); },
            STEP_SPAN, false));
        for (int i = 0; i < down; ++i) tmux.tmux("send-keys Down");
        tmux.tmux("send-keys Enter");
        ASSERT_TRUE(shows(tmux, 1, 31, title)) << "no dialog " << title;
    }

    void closeBar(const Tmux& tmux) const
    {
        tmux.tmux("send-keys Escape");
        ASSERT_TRUE(test::settlesOn(tmux, test::MAIN_SCREEN, STEP_SPAN)) << "not the main screen";
    }

    void openDosPrompt(const Tmux& tmux) const
    {
        tmux.tmux("send-keys F3");
        ASSERT_TRUE(shows(tmux, 2, 0, test::SHELL_PROMPT)) << "no shell prompt on row 2";
    }

    test::ProgramCopy copy;
};

TEST_F(KeyboardInTmux, F4TypesTheAssignedCommandIntoTheShellUntilReset)
{
    Tmux tmux({copy.program().string()}, copy.environment(), copy.work());
    ASSERT_TRUE(test::settlesOn(tmux, test::MAIN_SCREEN, STARTUP_SPAN));

    // The command has quotes of its own: F4 must type it as it was typed.
    const std::string command = "echo \"f4 $((6*7))\" 'x'";
    ASSERT_NO_FATAL_FAILURE(openKeyboardItem(tmux, 1, " Assign <F4> Key "));
    tmux.tmux("send-keys -l '" + std::string("echo \"f4 $((6*7))\" ") + "'\"'\"'x'\"'\"''");
    ASSERT_TRUE(shows(tmux, 14, 17, command)) << "the field does not show the command";
    tmux.tmux("send-keys Enter");
    ASSERT_NO_FATAL_FAILURE(closeBar(tmux));

    ASSERT_NO_FATAL_FAILURE(openDosPrompt(tmux));
    tmux.tmux("send-keys F4");
    EXPECT_TRUE(shows(tmux, 2, 0, std::string(test::SHELL_PROMPT) + command)) << "F4 did not type the command";
    EXPECT_TRUE(shows(tmux, 3, 0, "f4 42 x")) << "the shell did not run it";
    EXPECT_TRUE(shows(tmux, 4, 0, test::SHELL_PROMPT));
    tmux.tmux("send-keys -l exit");
    tmux.tmux("send-keys Enter");
    ASSERT_TRUE(test::settlesOn(tmux, test::MAIN_SCREEN, STEP_SPAN));

    ASSERT_NO_FATAL_FAILURE(openKeyboardItem(tmux, 2, " Reset  <F4> Key "));
    tmux.tmux("send-keys y");
    ASSERT_NO_FATAL_FAILURE(closeBar(tmux));
    ASSERT_NO_FATAL_FAILURE(openDosPrompt(tmux));
    tmux.tmux("send-keys F4");
    // Whatever the shell makes of F4 itself, the command is not typed and nothing runs.
    tmux.tmux("send-keys -l ' ; echo after-reset'");
    tmux.tmux("send-keys Enter");
    EXPECT_TRUE(tmux.eventually(
        [&] {
            for (int row = 3; row < 6; ++row)
                if (tmux.rowText(row, 0, 11) == U"after-reset") return true;
            return false;
        },
        STEP_SPAN));
    for (int row = 2; row < 8; ++row) {
        std::u32string line = tmux.rowText(row, 0, 80);
        EXPECT_EQ(line.find(U"echo \"f4"), std::u32string::npos) << "row " << row;
        EXPECT_EQ(line.find(U"f4 42"), std::u32string::npos) << "row " << row;
    }
    tmux.tmux("send-keys -l exit");
    tmux.tmux("send-keys Enter");
    EXPECT_TRUE(test::settlesOn(tmux, test::MAIN_SCREEN, STEP_SPAN));
}

}  // namespace
}  // namespace vexta
