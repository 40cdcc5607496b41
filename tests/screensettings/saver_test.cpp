/*
 * Follows the screen saver from the idle count in waitKey that starts it, through its moving box
 * with time, date and message, to the key or modifier that ends it. Scripted idle time and a
 * settable clock stand in for real waiting, so starts and moves can be checked to within 10
 * milliseconds. Tests of the start and the end go through waitKey with the saver armed; tests of
 * the drawing call runScreenSaver directly. When the script runs out with the saver still on, its
 * picture stays in video memory to be read. SaverEnd keeps a copy of the screen from before, to
 * prove the restore.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>

#include "platform/bios/bda.h"
#include "platform/pc.h"
#include "screen/keyinput.h"
#include "screensettings/saver.h"
#include "shell.h"
#include "support/casename.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using namespace std::chrono_literals;
using test::attrsAre;
using test::RunEnd;
using test::TestMachine;
using test::textAt;

LocalDateTime at(int hour, int minute, int second, int hundredths = 0)
{
    // The date is fixed at Tuesday 22 December 2026, and only the time comes from the arguments.
    // They are narrowed without a range check, so callers pass values a clock can show.
    LocalDateTime t{2026, 12, 22, 2, 0, 0, 0, 0};
    t.hour = static_cast<uint8_t>(hour);
    t.minute = static_cast<uint8_t>(minute);
    t.second = static_cast<uint8_t>(second);
    t.hundredths = static_cast<uint8_t>(hundredths);
    return t;
}

// The saver's box, checked cell by cell, with the bottom border where no time or date sits.
bool boxShownAt(const Pc& pc, int row, int column)
{
    for (int line = 0; line < 5; ++line)
        if (textAt(pc, row + line, column, 25) != SAVER_BOX[static_cast<size_t>(line)]) return false;
    // The bottom line carries the time or date, so only its two corners are compared. The
    // attribute check covers the top line alone.
    return textAt(pc, row + 5, column, 1) == "\xC0" && textAt(pc, row + 5, column + 24, 1) == "\xD9" &&
           attrsAre(pc, row, column, 25, 0x07);
}

void fillPattern(Shell& shell)
{
    // Even bytes are characters and odd bytes attributes. The periods 23 and 7 do not divide the
    // 160 bytes of a row, so neighbouring rows differ and a restore that is shifted or incomplete
    // cannot compare equal.
    for (size_t i = 0; i < shell.pc.video.memory.size(); ++i)
        shell.pc.video.memory[i] = static_cast<uint8_t>(i % 2 ? 0x10 + i % 7 : 'a' + i % 23);
}

void armSaver(TestMachine& machine)
{
    // One minute is the lowest setting, which makes the start fall on the sixtieth change of the
    // seconds.
    machine.settings().saverEnabled = 1;
    machine.settings().saverMinutes = 1;
}

struct StartCase {
    const char* name;
    int hundredths;  // of the clock when the last key is typed
    Nanos idle;
    bool started;
};

class SaverStart : public ::testing::TestWithParam<StartCase> {};

// The count is of changes of the seconds value, so the wait is 59 to 60 seconds.
TEST_P(SaverStart, OnTheSixtiethChangeOfTheSecondsAfterTheLastKey)
{
    const StartCase& c = GetParam();
    TestMachine machine;
    armSaver(machine);
    // The fraction of the second decides the wait. From 10:30:00.00 the first change comes after 1
    // s and the sixtieth after 60 s; from 10:30:00.50 the first comes after 0.5 s and the sixtieth
    // after 59.5 s.
    machine.setClock(at(10, 30, 0, c.hundredths));
    machine.type("a").idle(c.idle);
    fillPattern(machine.shell());
    // The first waitKey takes the "a" and the second sits through the idle time. No further key
    // follows, so the run ends the same way whether or not the saver started, and only the box
    // tells the cases apart.
    auto run = machine.run([](Shell& shell) {
        waitKey(shell);
        waitKey(shell);
    });
    EXPECT_EQ(run.how, RunEnd::ScriptUsedUp);
    EXPECT_EQ(boxShownAt(machine.pc(), 1, 27), c.started);
}

INSTANTIATE_TEST_SUITE_P(Spans, SaverStart,
                         ::testing::Values(StartCase{"onTheSecondJustShort", 0, 59'990ms, false},
                                           StartCase{"onTheSecondSixtyChanges", 0, 60s, true},
                                           StartCase{"halfwayJustShort", 50, 59'490ms, false},
                                           StartCase{"halfwaySixtyChanges", 50, 59'500ms, true}),
                         test::ByName{});

struct SaverEnabledCase {
    const char* name;
    uint8_t enabled;
};

class SaverOff : public ::testing::TestWithParam<SaverEnabledCase> {};

TEST_P(SaverOff, OnlyTheValueOneArmsIt)
{
    TestMachine machine;
    machine.settings().saverEnabled = GetParam().enabled;
    machine.settings().saverMinutes = 1;
    // Five times the configured minute, so a saver armed by mistake would certainly have started
    // before the "y".
    machine.idle(5min).type("y");
    fillPattern(machine.shell());
    // A copy of the whole video memory, taken after the pattern is laid down and before the run,
    // to compare with afterwards.
    auto before = machine.pc().video.memory;
    BiosKey key;
    machine.run([&](Shell& shell) { key = waitKey(shell); });
    EXPECT_EQ(key.character, 'y');
    EXPECT_EQ(machine.pc().video.memory, before);
    // With the saver off the seconds are not even counted, so enabling it later starts from a
    // fresh period.
    EXPECT_EQ(machine.shell().saver.idleSeconds, 0);
    EXPECT_TRUE(machine.pc().ports.writes().empty());
}

INSTANTIATE_TEST_SUITE_P(Values, SaverOff, ::testing::Values(SaverEnabledCase{"zero", 0}, SaverEnabledCase{"two", 2}),
                         test::ByName{});

struct StationCase {
    const char* name;
    Nanos idle;
    int boxRow;
    int boxCol;
};

class SaverStations : public ::testing::TestWithParam<StationCase> {};

// Started at second 7, the box keeps the 0-second place until the clock reaches 12.
TEST_P(SaverStations, BoxMovesOnlyAtTheStationSeconds)
{
    const StationCase& c = GetParam();
    TestMachine machine;
    machine.setClock(at(10, 0, 7));
    // The idle time is added to second 7: 4.99 s reaches 11.99 and the box stays, 5 s reaches 12
    // and moves it, 11 s reaches 18, and 53 s comes round to 0 and the first place again.
    machine.idle(c.idle);
    auto run = machine.run([](Shell& shell) { runScreenSaver(shell); });
    EXPECT_EQ(run.how, RunEnd::ScriptUsedUp);
    EXPECT_TRUE(boxShownAt(machine.pc(), c.boxRow, c.boxCol));
    int rowsOfBlank = 0;
    for (int row = 0; row < 25; ++row)
        if (textAt(machine.pc(), row, 0, 80) == std::string(80, ' ')) ++rowsOfBlank;
    // The box takes 6 of the 25 rows and the other 19 must be blank, which also proves that the
    // box was erased from its previous station.
    EXPECT_EQ(rowsOfBlank, 19);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Moments, SaverStations,
                         ::testing::Values(StationCase{"atStart", 0s, 1, 27}, StationCase{"justBeforeTwelve", 4'990ms, 1, 27},
                                           StationCase{"atTwelve", 5s, 13, 32}, StationCase{"justBeforeEighteen", 10'990ms, 13, 32},
                                           StationCase{"atEighteen", 11s, 6, 2}, StationCase{"atZeroAgain", 53s, 1, 27}),
                         test::ByName{});
// clang-format on

TEST(SaverStations, AnchorsSitOnTheBottomBorder)
{
    // The anchor is the cell on the bottom border from which the time or date is placed: a box at
    // (1, 27) has its anchor at (6, 33). Stations at multiples of 12 seconds show the time and
    // those between them the date.
    for (const SaverStation& s : SAVER_STATIONS) {
        EXPECT_EQ(s.anchorRow, s.boxRow + 5) << int(s.seconds);
        EXPECT_EQ(s.anchorCol, s.boxCol + 6) << int(s.seconds);
        EXPECT_EQ(s.shows, s.seconds % 12 == 0 ? SaverShows::Time : SaverShows::Date) << int(s.seconds);
    }
}

struct MessageCase {
    const char* name;
    std::string message;
    int column;
};

class SaverMessage : public ::testing::TestWithParam<MessageCase> {};

TEST_P(SaverMessage, CentredInABarAboveTheBox)
{
    const MessageCase& c = GetParam();
    TestMachine machine;
    // Second 1 belongs to the first station, where the box starts on row 1 directly under the
    // message bar.
    machine.setClock(at(10, 0, 1));
    Shell& shell = machine.shell();
    std::copy(c.message.begin(), c.message.end(), shell.saver.SaverMessage.begin());
    shell.saver.saverMessageAttached = 1;
    machine.run([](Shell& s) { runScreenSaver(s); });
    const Pc& pc = machine.pc();
    int n = static_cast<int>(c.message.size());
    std::string bar(27, '\0');
    // The bar covers columns 26 to 52 and is zero bytes wherever there is no text. "Gone to lunch"
    // has 13 letters and starts in column 33, which leaves 7 empty cells on each side; the longest
    // message of 25 leaves one on each side.
    bar.replace(static_cast<size_t>(c.column - 26), c.message.size(), c.message);
    EXPECT_EQ(textAt(pc, 0, 26, 27), bar);
    EXPECT_TRUE(attrsAre(pc, 0, 26, 27, 0x70));
    // The cells just outside the bar keep the saver's plain attribute, so the bar is neither wider
    // nor shifted.
    EXPECT_TRUE(attrsAre(pc, 0, 25, 1, 0x07) && attrsAre(pc, 0, 53, 1, 0x07));
    EXPECT_EQ(textAt(pc, 0, c.column, n), c.message);
    EXPECT_TRUE(boxShownAt(pc, 1, 27));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lengths, SaverMessage,
                         ::testing::Values(MessageCase{"longest", "ABCDEFGHIJKLMNOPQRSTUVWXY", 27}, MessageCase{"oneLetter", "X", 39},
                                           MessageCase{"odd", "Gone to lunch", 33}),
                         test::ByName{});
// clang-format on

TEST(SaverMessage, NoBarWithoutAnAttachedMessage)
{
    TestMachine machine;
    machine.setClock(at(10, 0, 1));
    std::string text = "left over";
    // A text lies in the buffer but the attached flag is not set: the flag decides whether a bar
    // is drawn, not the buffer.
    std::copy(text.begin(), text.end(), machine.shell().saver.SaverMessage.begin());
    machine.run([](Shell& s) { runScreenSaver(s); });
    EXPECT_EQ(textAt(machine.pc(), 0, 0, 80), std::string(80, ' '));
    EXPECT_TRUE(attrsAre(machine.pc(), 0, 0, 80, 0x07));
}

struct TimeCase {
    const char* name;
    int hour;
    int minute;
    int second;
    std::string cells;  // cells 0 to 12 from the anchor (6, 33)
};

class SaverTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(SaverTime, TwelveHourTimeOnTheBorder)
{
    const TimeCase& c = GetParam();
    TestMachine machine;
    machine.setClock(at(c.hour, c.minute, c.second));
    machine.run([](Shell& s) { runScreenSaver(s); });
    // Hour 15 becomes 3 pm, hour 0 becomes 12 am and hour 12 becomes 12 pm. A one-digit hour needs
    // one cell less, so the time starts a cell later and the border line stays visible in the
    // first.
    EXPECT_EQ(textAt(machine.pc(), 6, 33, 13), c.cells);
    EXPECT_TRUE(attrsAre(machine.pc(), 6, 27, 25, 0x07));
    // The border must continue on both sides of the 13 cells, in columns 32 and 46.
    EXPECT_EQ(textAt(machine.pc(), 6, 32, 1), "\xC4");
    EXPECT_EQ(textAt(machine.pc(), 6, 46, 1), "\xC4");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Hours, SaverTime,
                         ::testing::Values(TimeCase{"afternoon", 15, 5, 9, "\xC4 3:05:09 pm "}, TimeCase{"morning", 10, 30, 1, " 10:30:01 am "},
                                           TimeCase{"afterMidnight", 0, 7, 5, " 12:07:05 am "}, TimeCase{"noon", 12, 0, 59, " 12:00:59 pm "},
                                           TimeCase{"oneDigitHour", 9, 59, 5, "\xC4 9:59:05 am "}, TimeCase{"lastHour", 23, 1, 2, " 11:01:02 pm "}),
                         test::ByName{});
// clang-format on

// The time follows the clock while the saver waits.
TEST(SaverTime, FollowsEachSecond)
{
    TestMachine machine;
    machine.setClock(at(15, 5, 1, 40));
    // From 15:05:01.40 the wait ends at 15:05:04.10, after three changes of the second, so the
    // display must have been redrawn to 04.
    machine.idle(2'700ms);
    machine.run([](Shell& s) { runScreenSaver(s); });
    EXPECT_EQ(textAt(machine.pc(), 6, 34, 12), " 3:05:04 pm ");
}

struct DateCase {
    const char* name;
    int year;
    int month;
    int day;
    std::string cells;  // cells 0 to 11 from the anchor (10, 26)
};

class SaverDate : public ::testing::TestWithParam<DateCase> {};

TEST_P(SaverDate, MonthDayYearWithoutLeadingZeros)
{
    const DateCase& c = GetParam();
    TestMachine machine;
    // Second 6 is a date station, and the 900 ms of waiting end before second 7, so the box is
    // still in that place at the end.
    LocalDateTime start = at(10, 0, 6);
    start.year = static_cast<uint16_t>(c.year);
    start.month = static_cast<uint8_t>(c.month);
    start.day = static_cast<uint8_t>(c.day);
    machine.setClock(start);
    machine.idle(900ms);
    machine.run([](Shell& s) { runScreenSaver(s); });
    EXPECT_TRUE(boxShownAt(machine.pc(), 5, 20));
    // The date starts after two border cells, and a shorter one gives its spare cells back to the
    // border on the right: 1/5/95 leaves two, 10/3/26 leaves one. The year is cut to its last two
    // digits.
    EXPECT_EQ(textAt(machine.pc(), 10, 26, 12), c.cells);
    // The mode has moved on from the Date value held in the station table to DateShown once the
    // date is on the screen.
    EXPECT_EQ(machine.shell().saver.saverShowMode, SaverShows::DateShown);
}

INSTANTIATE_TEST_SUITE_P(Dates, SaverDate,
                         ::testing::Values(DateCase{"twoDigitsEach", 1994, 12, 21, "\xC4\xC4 12/21/94 "},
                                           DateCase{"oneDigitEach", 1995, 1, 5, "\xC4\xC4 1/5/95 \xC4\xC4"},
                                           DateCase{"oneDigitDay", 2026, 10, 3, "\xC4\xC4 10/3/26 \xC4"}),
                         test::ByName{});

// Gives the tests of the saver's end an armed saver and a shell in a recognisable state: patterned
// screen, attribute 0x1E and a cell cursor at (4, 4). The copy of the screen is taken last, after
// the pattern is in place, and restored() compares everything with these values.
class SaverEnd : public ::testing::Test {
protected:
    SaverEnd()
    {
        armSaver(machine);
        fillPattern(shell);
        shell.video.CurrentAttr = 0x1E;
        shell.video.CellCursor = {cellOffset(4, 4), 0x33};
        screen = machine.pc().video.memory;
    }
    bool restored()
    {
        const Pc& pc = machine.pc();
        // The border colour is 0 both while the saver runs and after it, so the COLOUR_SELECT byte
        // is what tells them apart: 0x20 during the saver, 0x30 once it is restored.
        return pc.video.memory == screen && pc.video.border() == 0 && pc.bda.byte(bda::COLOUR_SELECT) == 0x30 &&
               shell.video.CurrentAttr == 0x1E && shell.video.CellCursor.offset == cellOffset(4, 4) &&
               shell.video.CellCursor.value == 0x33;
    }
    // Writing 0x20 to port 0x20 is the end-of-interrupt command of the PC's interrupt controller.
    // Its presence among the port writes is the sign that the saver took a key away, as opposed to
    // ending on a modifier.
    bool discarded()
    {
        const auto& writes = machine.pc().ports.writes();
        return std::find(writes.begin(), writes.end(), PortWrite{0x20, 0x20}) != writes.end();
    }
    // Must be declared before shell: members are initialised in declaration order, and shell is
    // bound to a reference this object returns.
    TestMachine machine;
    Shell& shell = machine.shell();
    std::array<uint8_t, VIDEO_BYTES> screen{};
};

// The key that ends the saver is swallowed: the waiting dialog gets the next one.
TEST_F(SaverEnd, KeyRestoresTheScreenAndNeverReachesTheDialog)
{
    // The saver is up after 60 of the 65 seconds, "x" ends it, and "y" two seconds later is the
    // key waitKey has to return.
    machine.idle(65s).type("x").idle(2s).type("y");
    BiosKey key;
    auto run = machine.run([&](Shell& s) { key = waitKey(s); });
    EXPECT_EQ(run.how, RunEnd::Returned);
    EXPECT_EQ(key.character, 'y');
    EXPECT_TRUE(restored());
    EXPECT_TRUE(discarded());
    const auto& writes = machine.pc().ports.writes();
    // Guards the index arithmetic below, where the size is unsigned and would wrap round with
    // fewer than three writes.
    ASSERT_GE(writes.size(), 3u);
    // Discarding a key ends with three port writes: the first sets bit 7 of port 0x61, which
    // acknowledges the keyboard, and the last signals the end of the interrupt. The one between
    // them is not checked.
    EXPECT_EQ(writes[writes.size() - 3], (PortWrite{0x61, 0x80}));
    EXPECT_EQ(writes[writes.size() - 1], (PortWrite{0x20, 0x20}));
}

TEST_F(SaverEnd, BorderIsBlackWhileItRuns)
{
    // No key follows, so the saver is still running when the border and the saved byte are read.
    machine.idle(65s);
    machine.run([](Shell& s) { waitKey(s); });
    EXPECT_EQ(machine.pc().video.border(), 0);
    EXPECT_EQ(machine.pc().bda.byte(bda::COLOUR_SELECT), 0x20);
    EXPECT_EQ(shell.saver.savedBorderByte, 0x30);
}

struct ModifierCase {
    const char* name;
    uint8_t shift;
    bool ends;
};

// Takes the parameter through WithParamInterface because SaverEnd is already a gtest Test;
// TestWithParam would bring in a second Test base.
class SaverModifiers : public SaverEnd, public ::testing::WithParamInterface<ModifierCase> {};

TEST_P(SaverModifiers, HeldCtrlAltOrLeftShiftRestoreWithoutConsumingAKey)
{
    const ModifierCase& c = GetParam();
    // The modifier goes down while the saver is up and is released a second later, with no
    // character typed. The "y" then shows which of the two ended the saver.
    machine.idle(65s).holdShift(c.shift).idle(1s).holdShift(0).idle(1s).type("y");
    BiosKey key;
    auto run = machine.run([&](Shell& s) { key = waitKey(s); });
    if (c.ends) {
        EXPECT_EQ(run.how, RunEnd::Returned);
        EXPECT_EQ(key.character, 'y');
        EXPECT_TRUE(restored());
        // No key was taken from the keyboard, so there is no end-of-interrupt write and the "y"
        // reached waitKey intact.
        EXPECT_FALSE(discarded());
    } else {
        // The shift alone left the saver running: the "y" ended it and was swallowed.
        EXPECT_EQ(run.how, RunEnd::ScriptUsedUp);
        EXPECT_TRUE(restored());
        EXPECT_TRUE(discarded());
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, SaverModifiers,
                         ::testing::Values(ModifierCase{"ctrl", bda::CTRL, true}, ModifierCase{"alt", bda::ALT, true},
                                           ModifierCase{"leftShift", bda::LEFT_SHIFT, true},
                                           ModifierCase{"rightShift", bda::RIGHT_SHIFT, false}),
                         test::ByName{});

// After the saver the next start needs a whole inactivity period again, counted from the
// first change of the seconds after the restore.
TEST_F(SaverEnd, RestartsOnlyAfterAnotherFullPeriod)
{
    machine.idle(65s).type("x").idle(59s);
    machine.run([](Shell& s) { waitKey(s); });
    EXPECT_TRUE(restored());
    // 59 and not a number that includes the 65 seconds before: the count began again at the
    // restore and is one change short of a new start.
    EXPECT_EQ(shell.saver.idleSeconds, 59);

    TestMachine again;
    armSaver(again);
    // The same course on a fresh machine with one second more after "x". The sixtieth change
    // completes the period and the box must be back.
    again.idle(65s).type("x").idle(60s);
    again.run([](Shell& s) { waitKey(s); });
    EXPECT_TRUE(boxShownAt(again.pc(), 1, 27));
}

}  // namespace
}  // namespace vexta
