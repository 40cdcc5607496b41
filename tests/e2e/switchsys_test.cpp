// The real binary in tmux at 80 x 25 on a drive of its own: Z and a letter swap the CONFIG
// files and the machine starts again, from the executable its settings were just saved into.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/expectedscreens.h"
#include "e2e/programcopy.h"
#include "support/casename.h"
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
    // Starts from the ordinary main screen and changes one attribute, so the rest of the image
    // follows the shared one.
    Image image = test::mainScreen(now);
    test::setAttr(image, 16, 6, 1, 0x1F);
    return image;
};

std::string contentOf(const std::filesystem::path& path)
{
    // Binary, so that CR LF is compared as it was written. A file that can not be opened reads as
    // an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SwitchSysInTmux : public testing::Test {
protected:
    void SetUp() override
    {
        if (!test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    }

    // GoogleTest builds a new fixture for each test, so swapped files and saved settings do not
    // reach the next one.
    ProgramCopy copy;
};

TEST_F(SwitchSysInTmux, ZThenBSwapsTheConfigFilesAndStartsAgainWithTheSignOn)
{
    const std::string himem = "DEVICE=C:\\DOS\\HIMEM.SYS\r\n";
    const std::string network = "DEVICE=C:\\NET\\PROTMAN.DOS\r\n";
    // The files must be there before the start, because the Z is highlighted only with them. Each
    // temporary stream closes at the end of its statement, so the contents are on disk by then.
    std::ofstream(copy.drive() / "CONFIG.SYS", std::ios::binary) << himem;
    std::ofstream(copy.drive() / "CONFIG.NET", std::ios::binary) << network;
    Tmux tmux({copy.program().string()}, copy.environment(), copy.work());
    ASSERT_TRUE(test::settlesOn(tmux, MAIN_SCREEN_WITH_Z, STARTUP_SPAN));

    tmux.tmux("send-keys z");
    // Waits for the second entry of the list; the first, one row above, is then read without
    // another wait.
    ASSERT_TRUE(tmux.eventually([&] { return tmux.rowText(6, 6, 14) == U"B - CONFIG.NET"; }, STEP_SPAN))
        << "no CONFIG list";
    EXPECT_EQ(tmux.rowText(5, 6, 14), U"A - CONFIG.SYS");
    tmux.tmux("send-keys b");

    std::string difference;
    // Nothing was changed in this session, so no save question comes between the choice and the
    // restart.
    ASSERT_TRUE(tmux.eventually(
        [&] {
            difference = test::firstDifference(tmux, test::signOnScreen(true));
            return difference.empty();
        },
        STEP_SPAN))
        << "no sign-on screen after the switch: " << difference;
    // The restart takes place in the same pane, without the process in it ending.
    EXPECT_FALSE(tmux.ended());
    // The two contents have changed places, and the check below shows that no third file is left
    // over from the swap.
    EXPECT_EQ(contentOf(copy.drive() / "CONFIG.SYS"), network);
    EXPECT_EQ(contentOf(copy.drive() / "CONFIG.NET"), himem);
    EXPECT_FALSE(std::filesystem::exists(copy.drive() / "CONFIG.VX2"));
    EXPECT_TRUE(test::settlesOn(tmux, MAIN_SCREEN_WITH_Z, STARTUP_SPAN)) << " (the started shell)";
}

std::u32string ascii(std::string_view text) { return std::u32string(text.begin(), text.end()); }

// Counts one cell for each byte of the text, so the text must be ASCII.
bool shows(const Tmux& tmux, int row, int column, std::string_view text)
{
    return tmux.eventually([&] { return tmux.rowText(row, column, static_cast<int>(text.size())) == ascii(text); },
                           STEP_SPAN);
}

const std::string SELECTION = "Press Hi-Lited Key to make Selection";

struct RestartCase {
    const char* name;
    std::vector<std::string> arguments;  // of the first start
};

// Gives test output the name of the case instead of its bytes.
void PrintTo(const RestartCase& c, std::ostream* out) { *out << c.name; }

class SwitchSysRestart : public testing::TestWithParam<RestartCase> {
protected:
    void SetUp() override
    {
        if (!test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    }

    ProgramCopy copy;
};

// The Julian date, turned on and saved at the switch, is shown by the program that starts
// again; a saver change saved there on quitting is there at the next start.
TEST_P(SwitchSysRestart, TheProgramStartedAgainHasTheSettingsJustSavedAndSavesAgain)
{
    const std::string network = "DEVICE=C:\\NET\\PROTMAN.DOS\r\n";
    const std::string old = "DEVICE=C:\\DOS\\EMM386.EXE\r\n";
    // Three files with different contents, so that the one that became CONFIG.SYS can be told from
    // its bytes.
    std::ofstream(copy.drive() / "CONFIG.SYS", std::ios::binary) << "FILES=30\r\n";
    std::ofstream(copy.drive() / "CONFIG.NET", std::ios::binary) << network;
    std::ofstream(copy.drive() / "CONFIG.OLD", std::ios::binary) << old;
    std::vector<std::string> command{copy.program().string()};
    command.insert(command.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    {
        Tmux tmux(command, copy.environment(), copy.work());
        ASSERT_TRUE(tmux.eventually([&] { return tmux.rowText(24, 22, 36) == ascii(SELECTION); }, STARTUP_SPAN));
        tmux.tmux("send-keys M-t");
        ASSERT_TRUE(shows(tmux, 2, 54, " Tools Menu "));
        tmux.tmux("send-keys Enter");
        ASSERT_TRUE(shows(tmux, 1, 34, " Tools Menu "));
        tmux.tmux("send-keys j Escape Escape");
        // Checked before the switch, so that a missing date after it can only mean the setting was
        // lost on the way.
        ASSERT_TRUE(shows(tmux, 1, 60, " Julian ")) << "no Julian date before the switch";

        tmux.tmux("send-keys z");
        ASSERT_TRUE(shows(tmux, 7, 6, "C - CONFIG.")) << "no CONFIG list";
        // The test does not rely on the order of NET and OLD in the list but reads which one is C.
        // "C - CONFIG." is 11 cells from column 6, so the extension starts at column 17.
        std::string chosen = "CONFIG.";
        for (char32_t c : tmux.rowText(7, 17, 3)) chosen.push_back(static_cast<char>(c));
        tmux.tmux("send-keys c");
        // The Julian date is an unsaved change, so this switch asks first, unlike one made without
        // changes.
        ASSERT_TRUE(shows(tmux, 10, 30, "Save Changes (Y/N)"));
        tmux.tmux("send-keys y");
        ASSERT_TRUE(shows(tmux, 24, 22, SELECTION)) << "not started again";
        EXPECT_EQ(contentOf(copy.drive() / "CONFIG.SYS"), chosen == "CONFIG.NET" ? network : old);
        // Holds for the /RESET case too: the restart must not undo what was saved a moment before.
        EXPECT_TRUE(shows(tmux, 1, 60, " Julian ")) << "the program started again is not the one saved";

        tmux.tmux("send-keys M-s");
        ASSERT_TRUE(shows(tmux, 2, 24, " Change Cursor Size "));
        // The saver is the third entry, two below the cursor size.
        tmux.tmux("send-keys Down Down Enter");
        // The value before the change is checked as well, so the 4 further down is known to come
        // from the key and not from a default.
        ASSERT_TRUE(shows(tmux, 9, 53, "[3"));
        tmux.tmux("send-keys Up");
        ASSERT_TRUE(shows(tmux, 9, 53, "[4"));
        tmux.tmux("send-keys Escape Escape M-q");
        ASSERT_TRUE(shows(tmux, 10, 30, "Save Changes (Y/N)"));
        // This save is made by the program that was started again, and must reach the same
        // executable the next start uses.
        tmux.tmux("send-keys y");
        ASSERT_TRUE(tmux.eventually([&] { return tmux.ended(); }, STEP_SPAN)) << "still running";
        EXPECT_EQ(tmux.format("pane_dead_status"), "0");
        // Nothing may be left on the normal screen. The message is built only on failure, so
        // front() is not called on an empty list.
        EXPECT_TRUE(tmux.lines().empty()) << "left: " << tmux.lines().front();
    }

    // Started without arguments in both cases, so it shows only what is stored in the executable.
    Tmux tmux({copy.program().string()}, copy.environment(), copy.work());
    ASSERT_TRUE(shows(tmux, 24, 22, SELECTION));
    EXPECT_TRUE(shows(tmux, 1, 60, " Julian "));
    tmux.tmux("send-keys M-s");
    ASSERT_TRUE(shows(tmux, 2, 24, " Change Cursor Size "));
    tmux.tmux("send-keys Down Down Enter");
    // A 3 here would mean that only the save at the switch had lasted, not the one on quitting.
    EXPECT_TRUE(shows(tmux, 9, 53, "[4")) << "the saver change was not saved";
}

INSTANTIATE_TEST_SUITE_P(Starts, SwitchSysRestart,
                         ::testing::Values(RestartCase{"withoutArguments", {}},
                                           RestartCase{"resetOnlyAtTheFirstStart", {"/RESET"}}),
                         test::ByName{});

}  // namespace
}  // namespace vexta
