// The real binary: the screen settings as the user's terminal gets them. The DOS colours in a
// command's output in tmux, the cursor shapes in the bytes written to a pseudo-terminal, and
// the screen saver after a saved setting and a new start.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "e2e/expectedscreens.h"
#include "e2e/programcopy.h"
#include "platform/textmode/codepage.h"
#include "support/pty.h"
#include "support/tempdrive.h"
#include "support/terminalmodel.h"
#include "support/tmux.h"

namespace vexta {
namespace {

using namespace std::chrono_literals;
using test::Tmux;

constexpr auto STARTUP_SPAN = 30s;
constexpr auto STEP_SPAN = 15s;
// One minute of the saver's count of clock seconds, with room for a loaded machine.
constexpr auto SAVER_SPAN = 75s;
const std::string SAVER_MESSAGE = "Back soon";

std::u32string ascii(std::string_view text) { return std::u32string(text.begin(), text.end()); }

class ScreenSettingsInTmux : public testing::Test {
protected:
    void SetUp() override
    {
        if (!test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    }

    std::unique_ptr<Tmux> start() const { return start(copy.program()); }
    std::unique_ptr<Tmux> start(const std::filesystem::path& program) const
    {
        auto tmux = std::make_unique<Tmux>(std::vector<std::string>{program.string()}, copy.environment(), copy.work());
        testing::AssertionResult shown = test::settlesOn(*tmux, test::MAIN_SCREEN, STARTUP_SPAN);
        EXPECT_TRUE(shown) << "(not the main screen)";
        return shown ? std::move(tmux) : nullptr;
    }

    static bool shows(const Tmux& tmux, int row, int column, std::string_view text)
    {
        return tmux.eventually([&] { return tmux.rowText(row, column, static_cast<int>(text.size())) == ascii(text); },
                               STEP_SPAN);
    }

    // Opens item `item` of the Screen pull-down and waits for the dialog's title.
    static bool openScreenItem(const Tmux& tmux, int item, std::string_view title, int titleColumn)
    {
        tmux.tmux("send-keys M-s");
        if (!shows(tmux, 2, 24, " Change Cursor Size ")) return false;
        for (int i = 1; i < item; ++i) tmux.tmux("send-keys Down");
        tmux.tmux("send-keys Enter");
        return shows(tmux, 1, titleColumn, title);
    }

    // In the Screen Saver dialog: on, and down from the shipped 3 minutes to 1.
    static testing::AssertionResult switchSaverOnForAMinute(const Tmux& tmux)
    {
        if (!openScreenItem(tmux, 3, " Screen Saver ", 33)) return testing::AssertionFailure() << "no saver dialog";
        tmux.tmux("send-keys t Down Down");
        if (!shows(tmux, 8, 52, "[ON ]") || !shows(tmux, 9, 53, "[1"))
            return testing::AssertionFailure() << "not on for 1 minute";
        return testing::AssertionSuccess();
    }

    // In the Screen Saver dialog: A, the message, Enter; back at the dialog's own legend.
    static testing::AssertionResult attachMessage(const Tmux& tmux, const std::string& message)
    {
        tmux.tmux("send-keys a");
        if (!shows(tmux, 14, 33, "Enter Message")) return testing::AssertionFailure() << "no message field";
        tmux.tmux("send-keys -l '" + message + "'");
        tmux.tmux("send-keys Enter");
        if (!shows(tmux, 24, 18, "    Press Hi-Lited Key to make Selection   "))
            return testing::AssertionFailure() << "not back in the dialog";
        return testing::AssertionSuccess();
    }

    // The saver on for a minute with a message, then Alt+X and Y: the run ends at once, with
    // nothing left on the terminal.
    testing::AssertionResult saveSaverForAMinute(const std::filesystem::path& program) const
    {
        auto tmux = start(program);
        if (!tmux) return testing::AssertionFailure() << "no main screen";
        if (auto on = switchSaverOnForAMinute(*tmux); !on) return on;
        if (auto attached = attachMessage(*tmux, SAVER_MESSAGE); !attached) return attached;
        tmux->tmux("send-keys Escape Escape");
        if (!test::settlesOn(*tmux, test::MAIN_SCREEN, STEP_SPAN))
            return testing::AssertionFailure() << "no main screen after";
        tmux->tmux("send-keys M-x");
        if (!shows(*tmux, 10, 30, "Save Changes (Y/N)")) return testing::AssertionFailure() << "no question";
        tmux->tmux("send-keys y");
        if (!tmux->eventually([&] { return tmux->ended(); }, STEP_SPAN))
            return testing::AssertionFailure() << "still running";
        if (tmux->format("pane_dead_status") != "0")
            return testing::AssertionFailure() << "ended with " << tmux->format("pane_dead_status");
        if (!tmux->lines().empty()) return testing::AssertionFailure() << "left: " << tmux->lines().front();
        return testing::AssertionSuccess();
    }

    test::ProgramCopy copy;
};

// Red background, yellow foreground, confirmed: the CLS before command A clears the console
// in them and the program's plain output stands in them, cell for cell.
TEST_F(ScreenSettingsInTmux, ConfirmedColoursAreThoseOfACommandsOutput)
{
    copy.setCommand(0, "uname -s");
    auto tmux = start();
    ASSERT_TRUE(tmux);
    ASSERT_TRUE(openScreenItem(*tmux, 2, " DOS Screen Colors ", 30));
    tmux->tmux("send-keys r f y");
    ASSERT_TRUE(tmux->eventually(
        [&] {
            return test::mismatch(tmux->capture()->cell(10, 6), {'e', 0x46}) == "";
        },
        STEP_SPAN))
        << "the example is not yellow on red";
    tmux->tmux("send-keys Enter");
    ASSERT_TRUE(shows(*tmux, 2, 24, " Change Cursor Size ")) << "not back in the pull-down";
    tmux->tmux("send-keys Escape");
    ASSERT_TRUE(test::settlesOn(*tmux, test::MAIN_SCREEN, STEP_SPAN));

    tmux->tmux("send-keys a");
    ASSERT_TRUE(shows(*tmux, 24, 21, " Press any Key to Return to vEXTA.")) << "no return prompt";
    auto screen = tmux->capture();
    const std::string output = "Linux";
    for (int row = 0; row < 24; ++row)
        for (int column = 0; column < 80; ++column) {
            uint8_t character =
                row == 0 && column < 5 ? static_cast<uint8_t>(output[static_cast<size_t>(column)]) : ' ';
            ASSERT_EQ(test::mismatch(screen->cell(row, column), {character, 0x46}), "") << row << "," << column;
        }
    tmux->tmux("send-keys Space");
    EXPECT_TRUE(test::settlesOn(*tmux, test::MAIN_SCREEN, STEP_SPAN));
}

// Switched on with one minute and a message: a minute without keys brings the saver with the
// message over its box; a key brings the main screen back.
TEST_F(ScreenSettingsInTmux, SaverRunsAfterAMinuteWithTheMessage)
{
    auto tmux = start();
    ASSERT_TRUE(tmux);
    ASSERT_TRUE(switchSaverOnForAMinute(*tmux));
    ASSERT_TRUE(attachMessage(*tmux, SAVER_MESSAGE));
    tmux->tmux("send-keys Escape");
    ASSERT_TRUE(shows(*tmux, 2, 24, " Change Cursor Size "));
    tmux->tmux("send-keys Escape");
    ASSERT_TRUE(test::settlesOn(*tmux, test::MAIN_SCREEN, STEP_SPAN));

    // The message bar two cells wider than the box, the message centred over it.
    auto saverWithMessage = [&] {
        for (int row = 1; row < 25; ++row) {
            std::u32string line = tmux->rowText(row, 0, 80);
            size_t box = line.find(U"\u2500 vEXTA \u2500");
            if (box == std::u32string::npos) continue;
            int boxCol = static_cast<int>(box) - 8;
            return tmux->rowText(row - 1, boxCol + 8, 9) == ascii(SAVER_MESSAGE) &&
                   tmux->rowText(row + 2, boxCol, 25) == U"\u2502     Screen Saver      \u2502";
        }
        return false;
    };
    ASSERT_TRUE(tmux->eventually(saverWithMessage, SAVER_SPAN)) << "no saver with the message";
    tmux->tmux("send-keys x");
    EXPECT_TRUE(test::settlesOn(*tmux, test::MAIN_SCREEN, STEP_SPAN));
}

// The setting outlives the run once saved with Y; the message lives only in memory, so the
// saver of the new start has none.
TEST_F(ScreenSettingsInTmux, SavedSaverSettingRunsTheSaverAfterANewStart)
{
    ASSERT_TRUE(saveSaverForAMinute(copy.program()));
    auto tmux = start();
    ASSERT_TRUE(tmux);
    auto saver = [&] {
        for (int row = 0; row < 25; ++row)
            if (tmux->rowText(row, 0, 80).find(U"Press Key to Restore") != std::u32string::npos) return true;
        return false;
    };
    ASSERT_TRUE(tmux->eventually(saver, SAVER_SPAN)) << "no saver";
    for (int row = 0; row < 25; ++row)
        EXPECT_EQ(tmux->rowText(row, 0, 80).find(ascii(SAVER_MESSAGE)), std::u32string::npos) << "row " << row;
    tmux->tmux("send-keys x");
    EXPECT_TRUE(test::settlesOn(*tmux, test::MAIN_SCREEN, STEP_SPAN));
}

// The program's own file need not lie on drive C:: a copy elsewhere keeps what Y saved.
TEST_F(ScreenSettingsInTmux, ACopyOutsideDriveCSavesAndStartsAgainWithTheSetting)
{
    test::TempDrive elsewhere;
    std::filesystem::path program = elsewhere.root() / "vexta";
    std::filesystem::copy_file(VEXTA_BINARY, program);
    ASSERT_TRUE(saveSaverForAMinute(program));
    auto tmux = start(program);
    ASSERT_TRUE(tmux);
    ASSERT_TRUE(openScreenItem(*tmux, 3, " Screen Saver ", 33));
    EXPECT_TRUE(shows(*tmux, 8, 52, "[ON ]"));
    EXPECT_TRUE(shows(*tmux, 9, 53, "[1"));
}

// What the program writes to its terminal: Tall shows a block in the sample window and stays
// at the DOS prompt, Hide hides the cursor, and the end gives the terminal its own cursor
// shape back.
TEST(CursorSizeOnPty, TallThenHideReachTheTerminal)
{
    test::ProgramCopy copy;
    test::Pty pty;
    std::vector<std::string> command{"/usr/bin/env"};
    for (const std::string& setting : copy.environment()) command.push_back(setting);
    command.push_back(copy.program().string());
    pid_t child = pty.spawn(command, "xterm-256color");
    std::string written;
    test::TerminalModel model(25, 80);
    auto readUntilShown = [&](int row, int column, std::string_view text) {
        auto done = [&](const std::string& got) {
            test::TerminalModel played(25, 80);
            played.write(written + got);
            for (size_t i = 0; i < text.size(); ++i)
                if (played.cell(row, column + static_cast<int>(i)).glyph !=
                    unicodeFromCp437(static_cast<uint8_t>(text[i])))
                    return false;
            return true;
        };
        std::string got = pty.readUntil(done, STARTUP_SPAN);
        model.write(got);
        written += got;
        return done("");
    };
    auto settle = [&] {
        std::string got = pty.readFor(300ms);
        model.write(got);
        written += got;
    };
    const std::string selection = "    Press Hi-Lited Key to make Selection   ";
    auto openCursorDialog = [&] {
        pty.type("\x1b[21~");  // F10, then Right twice to the Screen pull-down
        if (!readUntilShown(2, 4, " DOS Prompt   F3 ")) return false;
        pty.type("\x1b[C\x1b[C");
        if (!readUntilShown(2, 24, " Change Cursor Size ")) return false;
        pty.type("\r");
        return readUntilShown(1, 30, " Change Cursor Size ");
    };
    auto backToMainScreen = [&] {
        pty.type("\x1b");
        if (!readUntilShown(2, 24, " Change Cursor Size ")) return false;
        pty.type("\x1b");
        return readUntilShown(24, 18, selection);
    };
    ASSERT_TRUE(readUntilShown(24, 18, selection)) << "no main screen";
    ASSERT_TRUE(openCursorDialog());
    settle();
    EXPECT_TRUE(model.cursorVisible());
    EXPECT_EQ(model.cursorRow(), 9);
    EXPECT_EQ(model.cursorColumn(), 51);

    pty.type("t");
    ASSERT_TRUE(readUntilShown(17, 48, "\xFB"));
    settle();
    EXPECT_NE(written.rfind("\x1b[1 q"), std::string::npos) << "no block cursor";
    EXPECT_TRUE(model.cursorVisible());
    EXPECT_EQ(model.cursorShape(), 1);  // a block

    // The shape stays with the BIOS: the user's shell at the DOS prompt has the block too.
    ASSERT_TRUE(backToMainScreen());
    pty.type("\x1bOR");  // F3
    ASSERT_TRUE(readUntilShown(2, 0, test::SHELL_PROMPT)) << "no shell prompt";
    settle();
    EXPECT_TRUE(model.cursorVisible());
    EXPECT_EQ(model.cursorRow(), 2);
    EXPECT_EQ(model.cursorColumn(), static_cast<int>(test::SHELL_PROMPT.size()));
    EXPECT_EQ(model.cursorShape(), 1);
    pty.type("exit\r");
    ASSERT_TRUE(readUntilShown(24, 18, selection)) << "not back from the DOS prompt";

    ASSERT_TRUE(openCursorDialog());
    pty.type("h");
    ASSERT_TRUE(readUntilShown(15, 48, "\xFB"));
    settle();
    EXPECT_FALSE(model.cursorVisible()) << "the cursor still shows";

    ASSERT_TRUE(backToMainScreen());
    pty.type("\x1bx");  // Alt+X
    std::string end =
        pty.readUntil([](const std::string& got) { return got.find("\x1b[?1049l") != std::string::npos; }, STEP_SPAN);
    EXPECT_EQ(test::waitForEnd(child), "exit 0");
    EXPECT_NE(end.find("\x1b[0 q"), std::string::npos) << "the terminal's own cursor shape is not given back";
}

}  // namespace
}  // namespace vexta
