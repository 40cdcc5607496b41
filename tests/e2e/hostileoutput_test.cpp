// The real binary in tmux: commands whose output once crashed or froze the console, stored in
// slots A, B and C and run one after another. Each comes back to the return prompt, a key gives
// the main screen back, and the shell lives on.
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

using test::ProgramCopy;
using test::STARTUP_SPAN;
using test::STEP_SPAN;
using test::Tmux;

struct HostileCommand {
    char key;
    const char* command;
};

// clang-format off
constexpr HostileCommand HOSTILE_COMMANDS[] = {
    {'a', "printf '\\302\\224\\033[b'"},                // a C1 control as UTF-8, then REP
    {'b', "printf '\\033[;;;;;;;;;;;;;;;;;;;;;@X'"},  // more than 16 CSI parameters
    {'c', "printf '\\033[b'"},                          // REP before any character
};
// clang-format on

std::string screenText(const Tmux& tmux)
{
    std::string text;
    for (const std::string& line : tmux.lines()) text += line + "\n";
    return text;
}

TEST(HostileOutputInTmux, EachCommandReturnsToThePromptAndTheMainScreen)
{
    if (!test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    ProgramCopy copy;
    for (int slot = 0; slot < 3; ++slot) copy.setCommand(slot, HOSTILE_COMMANDS[slot].command);
    Tmux tmux({copy.program().string()}, copy.environment(), copy.work());
    ASSERT_TRUE(test::settlesOn(tmux, test::MAIN_SCREEN, STARTUP_SPAN)) << " (not the main screen)";

    const std::u32string prompt = U" Press any Key to Return to vEXTA.";  // the block stands over the last dot
    for (const HostileCommand& c : HOSTILE_COMMANDS) {
        tmux.tmux(std::string("send-keys ") + c.key);
        EXPECT_TRUE(tmux.eventually([&] { return tmux.rowText(24, 21, 34) == prompt; }, STEP_SPAN))
            << c.command << ": no return prompt; the pane shows:\n"
            << screenText(tmux);
        ASSERT_FALSE(tmux.ended()) << c.command << ": vexta ended";
        tmux.tmux("send-keys Space");
        EXPECT_TRUE(test::settlesOn(tmux, test::MAIN_SCREEN, STEP_SPAN)) << c.command << ": no main screen";
    }
    EXPECT_FALSE(tmux.ended());
}

}  // namespace
}  // namespace vexta
