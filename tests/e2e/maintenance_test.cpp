// The real binary in tmux: the menu changed on the Maintenance screens survives a restart, and
// a password set on the PassWord Protect screen guards command A and the quit.
#include <gtest/gtest.h>

#include <algorithm>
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
using test::ProgramCopy;
using test::Tmux;

constexpr auto STARTUP_SPAN = 30s;
constexpr auto STEP_SPAN = 15s;

// Widens byte by byte, one char32_t for each char, so it suits plain ASCII only; the check mark in
// the tests below is written as a U"" literal instead.
std::u32string ascii(std::string_view text) { return std::u32string(text.begin(), text.end()); }

// The padding counts: step() compares exactly as many cells as the text has. This legend fills 43
// cells from column 18 of row 24, and the password prompt 43 from column 17, so neither can pass
// for the other.
const std::string SELECTION_LEGEND = "    Press Hi-Lited Key to make Selection   ";
const std::string PASSWORD_PROMPT = "          Please Enter Your PassWord       ";
const std::string RETURN_PROMPT = " Press any Key to Return to vEXTA.";

// GoogleTest builds a new fixture for each test, so tests share no settings, while two starts
// within one test run the same program file and the second finds what the first saved.
class MaintenanceInTmux : public testing::Test {
protected:
    void SetUp() override
    {
        if (!test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    }

    std::unique_ptr<Tmux> start() const
    {
        return std::make_unique<Tmux>(std::vector<std::string>{copy.program().string()}, copy.environment(),
                                      copy.work());
    }

    // Sends the keys (send-keys arguments, one call each), then waits until the row shows the
    // text from the column.
    static testing::AssertionResult step(const Tmux& tmux, const std::vector<std::string>& sends, int row, int column,
                                         std::string_view text)
    {
        // Gathers what was sent, for the failure message only.
        std::string keys;
        // An entry may name several keys, as "Down Enter", but after -l its words are typed as
        // text, so a named key that follows needs an entry of its own.
        for (const std::string& send : sends) {
            tmux.tmux("send-keys " + send);
            keys += send + " ";
        }
        // With no sends this is a plain wait, used after a restart. The result is returned, not
        // asserted here, so that ASSERT_TRUE in the test body ends the test itself.
        const std::u32string wanted = ascii(text);
        if (tmux.eventually([&] { return tmux.rowText(row, column, static_cast<int>(wanted.size())) == wanted; },
                            STEP_SPAN))
            return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "after " << keys << ": row " << row << " does not show \"" << text << "\"";
    }

    static bool onMainScreen(const Tmux& tmux) { return tmux.rowText(24, 18, 43) == ascii(SELECTION_LEGEND); }

    ProgramCopy copy;
};

TEST_F(MaintenanceInTmux, AHeaderACommandAndADescriptionSurviveTheRestart)
{
    {
        // The inner block destroys this session before the second start, so what shows later can
        // only come from the saved program file.
        auto tmux = start();
        ASSERT_TRUE(test::settlesOn(*tmux, test::MAIN_SCREEN, STARTUP_SPAN));
        ASSERT_TRUE(step(*tmux, {"M-m"}, 2, 10, " Personalize Header  "));
        ASSERT_TRUE(step(*tmux, {"Enter"}, 1, 30, " Personalize Header "));
        ASSERT_TRUE(step(*tmux, {"-l 'Our Own Menu'"}, 3, 15, "Our Own Menu"));
        // Enter centres the header: 12 characters in the 50 cells from column 15 leave 19 on each
        // side, and 15 + 19 = 34.
        ASSERT_TRUE(step(*tmux, {"Enter"}, 3, 34, "Our Own Menu"));
        ASSERT_TRUE(step(*tmux, {"Escape"}, 3, 34, "Our Own Menu"));
        ASSERT_TRUE(step(*tmux, {"Down Enter"}, 1, 33, " Add Command "));
        ASSERT_TRUE(step(*tmux, {"Down", "-l 'echo from-B'"}, 6, 10, "echo from-B"));
        ASSERT_TRUE(step(*tmux, {"Enter"}, 22, 22, " Enter COMMAND as if at DOS Prompt "));
        ASSERT_TRUE(step(*tmux, {"Escape"}, 2, 10, " Personalize Header  "));
        // The pull-down keeps its place after a dialog: one Down leads from Add Command to Command
        // Description.
        ASSERT_TRUE(step(*tmux, {"Down Enter"}, 1, 29, " Command Description "));
        ASSERT_TRUE(step(*tmux, {"Down", "-l 'Says from-B'"}, 6, 10, "Says from-B"));
        ASSERT_TRUE(step(*tmux, {"Enter"}, 22, 23, " Enter Your Command Description "));
        ASSERT_TRUE(step(*tmux, {"Escape"}, 2, 10, " Personalize Header  "));
        ASSERT_TRUE(step(*tmux, {"Escape"}, 24, 18, SELECTION_LEGEND));
        ASSERT_TRUE(step(*tmux, {"M-x"}, 10, 30, "Save Changes (Y/N)"));
        tmux->tmux("send-keys y");
        ASSERT_TRUE(tmux->eventually([&] { return tmux->ended(); }, STEP_SPAN)) << "still running";
        EXPECT_EQ(tmux->format("pane_dead_status"), "0");
    }

    auto tmux = start();
    ASSERT_TRUE(step(*tmux, {}, 24, 18, SELECTION_LEGEND));
    ASSERT_TRUE(step(*tmux, {}, 3, 34, "Our Own Menu"));
    // "B - Says from-B" is 15 characters; 14 blanks fill the 29 cells and show that nothing
    // follows the description.
    EXPECT_EQ(tmux->rowText(6, 6, 29), ascii("B - Says from-B" + std::string(14, ' ')));
    ASSERT_TRUE(step(*tmux, {"b"}, 24, 21, RETURN_PROMPT));
    // The blank after the text proves that the output ends there.
    EXPECT_EQ(tmux->rowText(0, 0, 7), U"from-B ");
}

TEST_F(MaintenanceInTmux, APasswordGuardsCommandAAndTheQuit)
{
    // It goes unquoted into the send-keys line, so it must hold no blanks or quotes. Its five
    // characters give the five x's awaited below.
    const std::string password = "zq7kp";
    // Must come before start(), since the program finds its commands in its own file.
    copy.setCommand(0, "echo ran-A");
    {
        auto tmux = start();
        ASSERT_TRUE(test::settlesOn(*tmux, test::MAIN_SCREEN, STARTUP_SPAN));
        ASSERT_TRUE(step(*tmux, {"M-m"}, 2, 10, " Personalize Header  "));
        ASSERT_TRUE(step(*tmux, {"Down Down Down Enter"}, 1, 31, " PassWord Protect "));
        ASSERT_TRUE(step(*tmux, {"-l " + password}, 9, 36, "xxxxx"));
        // Down to Command "A" and Y; on to Quit and Y; on to Save Password and Y.
        ASSERT_TRUE(step(*tmux, {"Enter Enter Enter y"}, 15, 29, "Command \"A\"    Y"));
        ASSERT_TRUE(step(*tmux, {"Enter Enter Enter y"}, 18, 30, "Quit vEXTA    Y"));
        ASSERT_TRUE(step(*tmux, {"Enter Enter y"}, 2, 10, " Personalize Header  "));
        EXPECT_EQ(tmux->rowText(5, 4, 1), U"\u221A");
        // Row 6 is command B, left unguarded, so the mark must stand beside A alone.
        EXPECT_EQ(tmux->rowText(6, 4, 1), U" ");
        ASSERT_TRUE(step(*tmux, {"Escape"}, 24, 18, SELECTION_LEGEND));
        // The password was saved on its own screen, so the quit goes on to the prompt without the
        // Save Changes question.
        ASSERT_TRUE(step(*tmux, {"M-x"}, 24, 17, PASSWORD_PROMPT));
        tmux->tmux("send-keys -l " + password);
        tmux->tmux("send-keys Enter");
        ASSERT_TRUE(tmux->eventually([&] { return tmux->ended(); }, STEP_SPAN)) << "the right password did not quit";
    }

    auto tmux = start();
    ASSERT_TRUE(step(*tmux, {}, 24, 18, SELECTION_LEGEND));
    EXPECT_EQ(tmux->rowText(5, 4, 1), U"\u221A");
    ASSERT_TRUE(step(*tmux, {"a"}, 24, 17, PASSWORD_PROMPT));
    // The prompt was awaited first, so the legend seen now is the main screen coming back after
    // the refusal, not the one from before the key.
    ASSERT_TRUE(step(*tmux, {"-l wrong", "Enter"}, 24, 18, SELECTION_LEGEND));
    EXPECT_TRUE(onMainScreen(*tmux));
    // The header still on row 3 shows that no console output has taken its place.
    EXPECT_EQ(tmux->rowText(3, 15, 50), ascii(" <<<<<  Exclusively Designed Example Header  >>>>>"));
    ASSERT_TRUE(step(*tmux, {"a"}, 24, 17, PASSWORD_PROMPT));
    ASSERT_TRUE(step(*tmux, {"-l " + password, "Enter"}, 24, 21, RETURN_PROMPT));
    EXPECT_EQ(tmux->rowText(0, 0, 6), U"ran-A ");
    ASSERT_TRUE(step(*tmux, {"Space"}, 24, 18, SELECTION_LEGEND));
    ASSERT_TRUE(step(*tmux, {"M-x"}, 24, 17, PASSWORD_PROMPT));
    // Escape at the prompt counts as a refusal and leaves the program running.
    ASSERT_TRUE(step(*tmux, {"Escape"}, 24, 18, SELECTION_LEGEND));
    EXPECT_FALSE(tmux->ended()) << "a refused password quit";

    // The executable holds only the password's stored form, never what was typed.
    std::vector<uint8_t> program = copy.content();
    // The capitals are searched for too, so a copy stored after a change of case would also be
    // found.
    for (std::string typed : {password, std::string("ZQ7KP")}) {
        EXPECT_EQ(std::search(program.begin(), program.end(), typed.begin(), typed.end()), program.end()) << typed;
    }
}

}  // namespace
}  // namespace vexta
