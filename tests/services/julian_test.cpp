/*
 * Checks the day of the year and the days left, shown on row 1 from column 60. The tests set the
 * clock and the setting that turns the display on, call showJulianDate and read characters and
 * attributes back from video memory. They also check what must stay as it was: the cell cursor,
 * the rest of the row and the scratch fields.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/pc.h"
#include "services/julian.h"
#include "shell.h"
#include "support/casename.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using test::attrAt;
using test::attrsAre;
using test::TestMachine;
using test::textAt;

struct JulianCase {
    const char* name;
    uint16_t year;
    uint8_t month;
    uint8_t day;
    // Day of the year, a slash, days left: 29 February 1996 is 31 + 29 = 60, which leaves 366 - 60
    // = 306. The year 2000 is a leap year and 2100 isn't, so 1 March is day 61 in one and day 60
    // in the other.
    const char* shown;
};

class JulianDisplay : public ::testing::TestWithParam<JulianCase> {};

TEST_P(JulianDisplay, ShowsDayOfYearAndDaysLeftOnRowOne)
{
    const JulianCase& c = GetParam();
    TestMachine machine;
    // The fourth value is the weekday. It's 0 for all these dates, since the expected text depends
    // only on year, month and day.
    machine.setClock({c.year, c.month, c.day, 0, 9, 0, 0, 0});
    machine.settings().julianEnabled = 1;
    Shell& shell = machine.shell();
    shell.video.CurrentAttr = 0x17;
    // Parked far from row 1, so that a cursor left behind by the drawing would be noticed.
    shell.video.CellCursor = {cellOffset(12, 40), 0};
    showJulianDate(shell);

    const Pc& pc = machine.pc();
    std::string text = c.shown;
    EXPECT_EQ(textAt(pc, 1, 60, 8), " Julian ");
    // One cell more than the text is read: a zero character must follow it.
    EXPECT_EQ(textAt(pc, 1, 68, static_cast<int>(text.size()) + 1), text + std::string(1, '\0'));
    size_t slash = text.find('/');
    // Runs one past the text to include that zero cell. In "1/364" the slash is at index 1, so
    // column 69 has 0x1C and the other cells 0x17.
    for (size_t i = 0; i <= text.size(); ++i)
        EXPECT_EQ(attrAt(pc, 1, 68 + static_cast<int>(i)), i == slash ? 0x1C : 0x17) << i;
    EXPECT_TRUE(attrsAre(pc, 1, 60, 8, 0x17));
    EXPECT_EQ(shell.video.CellCursor.offset, cellOffset(12, 40));
    // Everything behind the zero cell must still be blank. For "366/0" that is 6 cells, columns 74
    // to 79.
    EXPECT_EQ(textAt(pc, 1, 69 + static_cast<int>(text.size()), 80 - 69 - static_cast<int>(text.size())),
              std::string(static_cast<size_t>(80 - 69) - text.size(), ' '));
    // CommandBuffer and NumberText must hold nothing but zeros once the date is shown.
    EXPECT_EQ(shell.process.CommandBuffer, decltype(shell.process.CommandBuffer){});
    EXPECT_EQ(shell.screen.NumberText, decltype(shell.screen.NumberText){});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Dates, JulianDisplay,
                         ::testing::Values(JulianCase{"newYear", 1995, 1, 1, "1/364"}, JulianCase{"lastDayOfALeapYear", 1996, 12, 31, "366/0"},
                                           JulianCase{"marchOfALeapCentury", 2000, 3, 1, "61/305"}, JulianCase{"marchOfACommonYear", 1999, 3, 1, "60/305"},
                                           JulianCase{"leapDay", 1996, 2, 29, "60/306"}, JulianCase{"december", 2026, 12, 22, "356/9"},
                                           JulianCase{"marchOfACommonCentury", 2100, 3, 1, "60/305"}, JulianCase{"lastDayOfACommonCentury", 2100, 12, 31, "365/0"},
                                           JulianCase{"lastDayOfALeapCentury", 2000, 12, 31, "366/0"}),
                         test::ByName{});
// clang-format on

TEST(JulianDisplay, ShorterTextWipesTheLastCellOfALongerOne)
{
    TestMachine machine;
    machine.settings().julianEnabled = 1;
    Shell& shell = machine.shell();
    machine.setClock({2025, 4, 10, 4, 12, 0, 0, 0});
    showJulianDate(shell);
    EXPECT_EQ(textAt(machine.pc(), 1, 68, 7), "100/265");
    EXPECT_EQ(attrAt(machine.pc(), 1, 71), 0x1C);
    machine.setClock({2025, 4, 9, 3, 12, 0, 0, 0});
    showJulianDate(shell);
    // "100/265" fills columns 68 to 74 and "99/266" ends at 73. The zero written behind it lands
    // on 74 and removes the old 5.
    EXPECT_EQ(textAt(machine.pc(), 1, 68, 7), "99/266" + std::string(1, '\0'));
    EXPECT_EQ(attrAt(machine.pc(), 1, 70), 0x1C);
}

TEST(JulianDisplay, DrawsNothingUnlessEnabledIsExactlyOne)
{
    // Values other than 0 and 1 are tried too, because any non-zero value must not be enough.
    for (int enabled : {0, 2, 0xFF}) {
        TestMachine machine;
        machine.settings().julianEnabled = static_cast<uint8_t>(enabled);
        Shell& shell = machine.shell();
        // A copy of the whole video memory, so a stray write anywhere on the screen fails the
        // test.
        auto before = machine.pc().video.memory;
        showJulianDate(shell);
        EXPECT_EQ(machine.pc().video.memory, before) << enabled;
    }
}

}  // namespace
}  // namespace vexta
