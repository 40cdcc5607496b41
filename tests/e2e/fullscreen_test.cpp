// Full-screen programs through the console's guard: less, vim and dialog run from slot A show
// in vexta exactly what they show in a tmux pane of their own, and end at the return prompt.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "e2e/expectedscreens.h"
#include "e2e/programcopy.h"
#include "support/casename.h"
#include "support/tmux.h"

namespace vexta {
namespace {

using test::ProgramCopy;
using test::STARTUP_SPAN;
using test::STEP_SPAN;
using test::Tmux;

struct FullScreenCase {
    const char* name;
    const char* program;  // must be installed
    const char* command;  // for slot A, and for the pane of its own
    const char* quitKeys;
};

void PrintTo(const FullScreenCase& c, std::ostream* out) { *out << c.name; }

std::vector<std::u32string> rows(const Tmux& tmux)
{
    std::vector<std::u32string> text;
    for (int row = 0; row < 25; ++row) text.push_back(tmux.rowText(row, 0, 80));
    return text;
}

class FullScreenInTmux : public testing::TestWithParam<FullScreenCase> {};

TEST_P(FullScreenInTmux, ShowsWhatItShowsInAPaneOfItsOwn)
{
    const FullScreenCase& c = GetParam();
    if (!test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    if (test::commandOutput(std::string("command -v ") + c.program).empty())
        GTEST_SKIP() << c.program << " is not installed";
    ProgramCopy copy;
    {
        std::ofstream text(copy.work() / "text.txt");
        for (int line = 1; line <= 60; ++line) text << "line " << line << " of the guarded console\n";
    }
    copy.setCommand(0, c.command);
    // Line drawing as UTF-8: the pane capture keeps DEC graphics as the letters they are sent as.
    std::vector<std::string> environment = copy.environment();
    environment.insert(environment.end(), {"LANG=C.UTF-8", "NCURSES_NO_UTF8_ACS=1"});
    Tmux own({"env", "TERM=xterm", "/bin/sh", "-c", c.command}, environment, copy.work());
    Tmux vexta({copy.program().string()}, environment, copy.work());
    ASSERT_TRUE(test::settlesOn(vexta, test::MAIN_SCREEN, STARTUP_SPAN)) << " (not the main screen)";
    vexta.tmux("send-keys a");

    std::vector<std::u32string> expected;
    std::vector<std::u32string> shown;
    bool same = vexta.eventually(
        [&] {
            expected = rows(own);
            shown = rows(vexta);
            bool drawn = std::any_of(expected.begin(), expected.end(),
                                     [](const std::u32string& row) { return row != std::u32string(80, U' '); });
            return drawn && expected == shown;
        },
        STEP_SPAN);
    for (int row = 0; row < 25 && !same; ++row)
        EXPECT_EQ(std::string(shown[row].begin(), shown[row].end()),
                  std::string(expected[row].begin(), expected[row].end()))
            << "row " << row;
    EXPECT_TRUE(same);

    vexta.tmux(std::string("send-keys ") + c.quitKeys);
    EXPECT_TRUE(vexta.eventually([&] { return vexta.rowText(24, 21, 34) == U" Press any Key to Return to vEXTA."; },
                                 STEP_SPAN))
        << "no return prompt";
}

INSTANTIATE_TEST_SUITE_P(
    Programs, FullScreenInTmux,
    testing::Values(FullScreenCase{"less", "less", "less text.txt", "q"},
                    FullScreenCase{"vim", "vim", "vim -u NONE -i NONE -N -n text.txt", "':q!' Enter"},
                    FullScreenCase{"dialog", "dialog", "dialog --msgbox 'Guarded output' 8 40", "Enter"}),
    test::ByName{});

}  // namespace
}  // namespace vexta
