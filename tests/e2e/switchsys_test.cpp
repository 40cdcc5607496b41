// The real binary in tmux at 80 x 25 on a drive of its own: Z and a letter swap the CONFIG
// files and the machine starts again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/expectedscreens.h"
#include "e2e/programcopy.h"
#include "support/tmux.h"

namespace vexta {
namespace {

using test::Image;
using test::ProgramCopy;
using test::STARTUP_SPAN;
using test::STEP_SPAN;
using test::Tmux;

// With CONFIG files in the root the Z of Switch Sys is highlighted.
const test::ScreenAt MAIN_SCREEN_WITH_Z = [](const std::tm& now) {
    Image image = test::mainScreen(now);
    test::setAttr(image, 16, 6, 1, 0x1F);
    return image;
};

std::string contentOf(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SwitchSysInTmux : public testing::Test {
protected:
    void SetUp() override
    {
        if (!test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    }

    ProgramCopy copy;
};

TEST_F(SwitchSysInTmux, ZThenBSwapsTheConfigFilesAndStartsAgainWithTheSignOn)
{
    const std::string himem = "DEVICE=C:\\DOS\\HIMEM.SYS\r\n";
    const std::string network = "DEVICE=C:\\NET\\PROTMAN.DOS\r\n";
    std::ofstream(copy.drive() / "CONFIG.SYS", std::ios::binary) << himem;
    std::ofstream(copy.drive() / "CONFIG.NET", std::ios::binary) << network;
    Tmux tmux({copy.program().string()}, copy.environment(), copy.work());
    ASSERT_TRUE(test::settlesOn(tmux, MAIN_SCREEN_WITH_Z, STARTUP_SPAN));

    tmux.tmux("send-keys z");
    ASSERT_TRUE(tmux.eventually([&] { return tmux.rowText(6, 6, 14) == U"B - CONFIG.NET"; }, STEP_SPAN))
        << "no CONFIG list";
    EXPECT_EQ(tmux.rowText(5, 6, 14), U"A - CONFIG.SYS");
    tmux.tmux("send-keys b");

    std::string difference;
    ASSERT_TRUE(tmux.eventually(
        [&] {
            difference = test::firstDifference(tmux, test::signOnScreen(true));
            return difference.empty();
        },
        STEP_SPAN))
        << "no sign-on screen after the switch: " << difference;
    EXPECT_FALSE(tmux.ended());
    EXPECT_EQ(contentOf(copy.drive() / "CONFIG.SYS"), network);
    EXPECT_EQ(contentOf(copy.drive() / "CONFIG.NET"), himem);
    EXPECT_FALSE(std::filesystem::exists(copy.drive() / "CONFIG.VX2"));
    EXPECT_TRUE(test::settlesOn(tmux, MAIN_SCREEN_WITH_Z, STARTUP_SPAN)) << " (the started shell)";
}

}  // namespace
}  // namespace vexta
