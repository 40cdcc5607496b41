/*
 * Checks which keystrokes a mouse click stands for, screen by screen, and then that real clicks
 * drive the running system. Most tests script a start-up with startWith, which leaves the machine
 * on the wanted screen, and then ask keysForClick about single cells through expectClicks. That
 * asks only for a translation, so the cases of one test share one screen. The last two tests
 * instead send clicks through the mouse while runStartup is running and judge by the screen or by
 * how the run ended.
 */
#include "mouse/clicks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "shell.h"
#include "startup/startup.h"
#include "support/launchtest.h"
#include "support/programloader.h"
#include "support/testmachine.h"

namespace vexta {

// Static, not in the unnamed namespace: gtest looks for PrintTo beside Keystroke, in vexta.
static void PrintTo(const Keystroke& key, std::ostream* out) { *out << std::hex << key.word(); }

namespace {

using namespace std::chrono_literals;
using test::RunEnd;
using test::TestMachine;

// Past the sign-on screen, on the main screen.
constexpr auto ON_MAIN_SCREEN = 6s;
// Idle time after each key or click, so that it is handled and the screen redrawn before the next
// one arrives.
constexpr auto STEP = 500ms;

// One cell, counted from 0 at the top left, and the keystrokes a click there must give, in order.
// Empty keys mean that the click does nothing.
struct ClickCase {
    const char* name;
    int row;
    int column;
    std::vector<Keystroke> keys;
};

// The system started and left where the keys took it.
RunEnd startWith(TestMachine& machine, const std::vector<Keystroke>& keys)
{
    // Everything up to run only queues a script, so the order here is the order of play: two keys
    // make 6 s, key, 0.5 s, key, 0.5 s. ScriptUsedUp then means that the system was still running
    // when the script ended, with its last screen standing.
    test::loadProgram(machine, "");
    machine.idle(ON_MAIN_SCREEN);
    for (const Keystroke& key : keys) machine.press(key).idle(STEP);
    return machine.run(runStartup).how;
}

void expectClicks(const Shell& shell, const std::vector<ClickCase>& cases)
{
    // EXPECT lets the remaining cases run after a failure, and the name tells which cell was
    // wrong.
    for (const ClickCase& c : cases) EXPECT_EQ(keysForClick(shell, c.row, c.column), c.keys) << c.name;
}

TEST(Clicks, OnTheMainScreenALetterOrItsDescriptionIsThatLetter)
{
    TestMachine machine;
    ASSERT_EQ(startWith(machine, {}), RunEnd::ScriptUsedUp);
    // A letter and its description must give the same lower-case key. Row 25 is the first one
    // below the screen, whose rows are 0 to 24.
    expectClicks(machine.shell(), {
                                      {"letter A", 5, 6, {typedCharacter('a')}},
                                      {"description of A", 5, 30, {typedCharacter('a')}},
                                      {"letter K", 15, 6, {typedCharacter('k')}},
                                      {"description of N", 7, 71, {typedCharacter('n')}},
                                      {"letter V", 15, 43, {typedCharacter('v')}},
                                      {"F10 - Menu", 16, 45, {functionKey(10)}},
                                      {"Z - Switch Sys", 16, 12, {typedCharacter('z')}},
                                      {"between the columns", 5, 38, {}},
                                      {"the header", 3, 40, {}},
                                      {"the clock", 22, 66, {}},
                                      {"off the screen", 25, 0, {}},
                                  });
}

TEST(Clicks, InAPullDownTitlesItemsAndOutside)
{
    TestMachine machine;
    ASSERT_EQ(startWith(machine, {altLetter('m'), namedKey(scan::DOWN)}), RunEnd::ScriptUsedUp);
    // The expected keys below are counted from item 2, so another starting item would make them
    // meaningless.
    ASSERT_EQ(machine.shell().menuBar.MenuSelection, 2);
    Keystroke down = namedKey(scan::DOWN), up = namedKey(scan::UP), enter = namedKey(scan::ENTER);
    Keystroke right = namedKey(scan::RIGHT), left = namedKey(scan::LEFT);
    // Item n stands on row n + 1, so row 5 is item 4: two Downs from item 2, then Enter. Titles
    // take the shorter way round the seven: Tools is three Lefts from Maintenance, through DOS and
    // Exit, against four Rights.
    expectClicks(machine.shell(), {
                                      {"the highlighted item", 3, 15, {enter}},
                                      {"the item below it", 5, 20, {down, down, enter}},
                                      {"the item above it", 2, 10, {up, enter}},
                                      {"the box's frame", 4, 9, {}},
                                      {"its top line", 1, 20, {}},
                                      {"the open title", 0, 15, {}},
                                      {"the Screen title", 0, 27, {right}},
                                      {"the Tools title", 0, 56, {left, left, left}},
                                      {"the Exit title", 0, 70, {left, left}},
                                      {"the DOS title", 0, 5, {left}},
                                      {"the Keyboard title", 0, 40, {right, right}},
                                      {"between titles", 0, 64, {}},
                                      {"outside the box", 12, 60, {namedKey(scan::ESC)}},
                                  });
}

// In a dialog, highlighted key letters and key names; plain text says nothing.
TEST(Clicks, InADialogAHighlightedKeyIsThatKey)
{
    TestMachine machine;
    // The files must be on the drive before the start, because the dialog opened by Z lists them
    // and the cases rely on their rows.
    machine.drive().write("CONFIG.SYS", "FILES=40\r\n");
    machine.drive().write("CONFIG.NET", "FILES=60\r\n");
    ASSERT_EQ(startWith(machine, {typedCharacter('z')}), RunEnd::ScriptUsedUp);
    ASSERT_EQ(test::textAt(machine.pc(), 6, 10, 10), "CONFIG.NET");
    // Rows 5 and 6 differ only in highlighting: B answers and A does not. The key is expected as a
    // capital here, unlike on the main screen.
    expectClicks(machine.shell(), {
                                      {"the highlighted B", 6, 6, {typedCharacter('B')}},
                                      {"the plain A", 5, 6, {}},
                                      {"a file name", 6, 12, {}},
                                      {"Esc of the legend", 22, 7, {namedKey(scan::ESC)}},
                                      {"the words of the legend", 22, 14, {}},
                                      {"the Enter sign", 22, 54, {namedKey(scan::ENTER)}},
                                  });
}

TEST(Clicks, InPrintOptionsTheLettersAndTab)
{
    TestMachine machine;
    // The Print pull-down has a single item, so Enter opens its dialog without any Down.
    ASSERT_EQ(startWith(machine, {altLetter('p'), namedKey(scan::ENTER)}), RunEnd::ScriptUsedUp);
    ASSERT_EQ(test::textAt(machine.pc(), 16, 4, 3), "TAB");
    expectClicks(machine.shell(), {
                                      {"R - Reset/Initialize", 5, 6, {typedCharacter('R')}},
                                      {"Z - 12 Pitch", 15, 41, {typedCharacter('Z')}},
                                      {"TAB", 16, 5, {namedKey(scan::TAB)}},
                                      {"the words", 5, 12, {}},
                                  });
}

// The clicks through the mouse driver, as the host delivers them, on the running system.
TEST(Clicks, AClickOnLetterARunsCommandA)
{
    TestMachine machine;
    test::setCommand(machine, 'A', "ECHO clicked-A");
    test::loadProgram(machine, "");
    // act defers the click until the script reaches it during run; called directly, it would come
    // before the system had started.
    machine.idle(ON_MAIN_SCREEN).act([&] { machine.pc().mouse.click(5, 20); }).idle(STEP);
    machine.run(runStartup);
    EXPECT_EQ(test::textAt(machine.pc(), 0, 0, 9), "clicked-A");
    // The prompt waits for a key and none is scripted, so the command's output is still on the
    // screen to be read.
    EXPECT_EQ(test::textAt(machine.pc(), 24, 21, 34), " Press any Key to Return to vEXTA.");
}

TEST(Clicks, MenuTitleThenItemQuitsAndAClickOutsideClosesTheBar)
{
    TestMachine quitting;
    test::loadProgram(quitting, "");
    quitting.idle(ON_MAIN_SCREEN);
    // Opens the bar from the F10 label, then the Exit pull-down, then clicks its only item on row
    // 2. Row and column are captured by value because the lambda runs after the loop has ended.
    for (auto [row, column] : {std::pair{16, 42}, {0, 70}, {2, 65}})
        quitting.act([&quitting, row, column] { quitting.pc().mouse.click(row, column); }).idle(STEP);
    EXPECT_EQ(quitting.run(runStartup).how, RunEnd::Terminated) << "Exit, Quit vEXTA";

    TestMachine closing;
    test::loadProgram(closing, "");
    closing.idle(ON_MAIN_SCREEN);
    // Row 12 lies below every pull-down box, so the second click counts as Esc.
    for (auto [row, column] : {std::pair{16, 42}, {12, 60}})
        closing.act([&closing, row, column] { closing.pc().mouse.click(row, column); }).idle(STEP);
    EXPECT_EQ(closing.run(runStartup).how, RunEnd::ScriptUsedUp);
    EXPECT_EQ(test::textAt(closing.pc(), 0, 0, 78), std::string(78, '\0')) << "the bar is closed";
    // The digit is 1 only when no pull-down is open.
    EXPECT_EQ(test::textAt(closing.pc(), 2, 1, 1), "1");
}

}  // namespace
}  // namespace vexta
