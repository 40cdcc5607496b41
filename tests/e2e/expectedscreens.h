#ifndef VEXTA_TESTS_E2E_EXPECTEDSCREENS_H
#define VEXTA_TESTS_E2E_EXPECTEDSCREENS_H

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

#include "e2e/screenimage.h"

namespace vexta::test {

// Sign-on (4 s) and start-up, with room for a loaded machine; and a step of a run.
inline constexpr std::chrono::seconds STARTUP_SPAN{30};
inline constexpr std::chrono::seconds STEP_SPAN{15};

// The pull-downs in the order of their titles on the bar.
enum class PullDown { Dos, Maintenance, Screen, Keyboard, Print, Tools, Exit };

// The sign-on screen, with its shadow on a colour terminal.
Image signOnScreen(bool colour);
// The main screen of the shipped settings, its directory line showing `directory`, with the
// date and clock of `now` and the activity mark erased.
Image mainScreen(const std::tm& now, std::string_view directory = "C:\\WORK");
// The main screen with the bar on row 0 and the pull-down open under its title, item 1
// highlighted; row 24 blank, or in the Print pull-down the printer's not-ready line.
Image withPullDown(Image image, PullDown menu, bool printerReady = true);

using ScreenAt = std::function<Image(const std::tm&)>;

// "" when the pane shows the screen with the clock and date of some second of the last 15
// (the time the pane may lag behind on a loaded machine), otherwise the first difference from
// the screen of now. Where the mark turns, (0, 78) may hold it in any of its phases.
std::string differenceFromLiveScreen(const Tmux& tmux, const ScreenAt& screenAt, bool markTurns = true);
// The pane comes to show that screen within the span.
testing::AssertionResult settlesOn(const Tmux& tmux, const ScreenAt& screenAt, std::chrono::milliseconds span,
                                   bool markTurns = true);
// The main screen of mainScreen().
extern const ScreenAt MAIN_SCREEN;

}  // namespace vexta::test

#endif
