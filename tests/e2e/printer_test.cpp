// The real binary in tmux with LPT1 going to a file: Print Options, bold, and Print File.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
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

// Upper limits on polling, not fixed delays: a wait ends as soon as its condition holds, so long
// spans cost time only when something fails.
constexpr auto STARTUP_SPAN = 30s;
constexpr auto STEP_SPAN = 15s;

// Reads in binary so that CR LF and NUL bytes come through unchanged. A file that cannot be opened
// gives an empty string, so the test can poll before anything has been printed.
std::string contentOf(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(PrinterInTmux, BoldThenPrintFileSendsEscEAndTheSevenBitText)
{
    if (!test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    test::ProgramCopy copy;
    const std::filesystem::path lpt1 = copy.drive() / "LPT1.TXT";
    // The last line carries two bytes with bit 7 set. 0xC1 less that bit is 0x41, the A expected
    // below; 0x9B would become 0x1B, an Esc, and a NUL is expected in its place.
    std::ofstream(copy.work() / "NOTE.TXT", std::ios::binary) << "Hello, printer\r\n\xC1\x9B.";
    std::vector<std::string> environment = copy.environment();
    environment.push_back("VEXTA_PRN=" + lpt1.string());
    Tmux tmux({copy.program().string()}, environment, copy.work());
    ASSERT_TRUE(test::settlesOn(tmux, test::MAIN_SCREEN, STARTUP_SPAN)) << "(not the main screen)";

    tmux.tmux("send-keys M-p");
    ASSERT_TRUE(tmux.eventually([&] { return tmux.rowText(2, 44, 15) == U" Print Options "; }, STEP_SPAN));
    tmux.tmux("send-keys Enter");
    // The same title stood at row 2, column 44 in the pull-down; its new position shows that the
    // dialog has opened.
    ASSERT_TRUE(tmux.eventually([&] { return tmux.rowText(1, 32, 15) == U" Print Options "; }, STEP_SPAN));
    tmux.tmux("send-keys b");
    ASSERT_TRUE(tmux.eventually([&] { return tmux.rowText(7, 4, 1) == U"\u221A"; }, STEP_SPAN)) << "B's check mark";
    tmux.tmux("send-keys Tab");
    ASSERT_TRUE(tmux.eventually([&] { return tmux.rowText(22, 6, 3) == U"Esc"; }, STEP_SPAN)) << "the field's legends";
    // With -l tmux types the text literally instead of looking it up as a key name.
    tmux.tmux("send-keys -l NOTE.TXT");
    ASSERT_TRUE(tmux.eventually([&] { return tmux.rowText(18, 8, 8) == U"NOTE.TXT"; }, STEP_SPAN));
    tmux.tmux("send-keys Enter");

    // The Esc literal is split because E is a hex digit and would be read into \x1B. The NUL is
    // added as a counted string, since inside a literal it would end the text there.
    const std::string expected = std::string(
                                     "\x1B"
                                     "E") +
                                 "Hello, printer\r\nA" + std::string(1, '\0') + ".";
    EXPECT_TRUE(tmux.eventually([&] { return contentOf(lpt1) == expected; }, STEP_SPAN)) << contentOf(lpt1);
    tmux.tmux("send-keys Escape");
    tmux.tmux("send-keys Escape");
    EXPECT_TRUE(test::settlesOn(tmux, test::MAIN_SCREEN, STEP_SPAN));
    EXPECT_FALSE(tmux.ended());
}

}  // namespace
}  // namespace vexta
