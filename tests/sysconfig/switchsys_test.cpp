/*
 * Plays keys into the Switch Sys screen over a root directory made for the test, then checks the
 * screen cells, the shell's selection and confirmation fields, and the files left on the drive.
 * The tests go from listing the CONFIG files, through moving the bar and ignoring keys without a
 * row, to leaving with Esc and answering the password. The machine gets its files first and its
 * keys next, and the checks follow the run. The run's result tells whether a switch took place, so
 * tests that stay in the list or go back expect false.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/passwordform.h"
#include "shell.h"
#include "support/switchsystest.h"

#include "support/casename.h"

namespace vexta {
namespace {

using namespace std::string_literals;
using test::attrAt;
using test::attrsAre;
using test::END;
using test::HOME;
using test::key;
using test::RootFiles;
using test::SwitchSysMachine;
using test::textAt;
using test::Z_KEY;

// Text attributes hold the background in the high four bits and the foreground in the low ones.
// BRIGHT_WORK is WORK with the intensity bit 0x08 added, which marks a key that can be pressed.
constexpr uint8_t WORK = 0x17;
constexpr uint8_t BRIGHT_WORK = 0x1F;
constexpr uint8_t BAR = 0x70;

TEST(SwitchSysList, ZListsConfigSysOnAAndTheOtherFilesFromBWithTheBarOnA)
{
    SwitchSysMachine sys({{"CONFIG.SYS", "FILES=30\r\n"}, {"CONFIG.NET", "DEVICE=NET.SYS\r\n"}});
    ASSERT_FALSE(sys.keys({Z_KEY}).run());

    const Pc& pc = sys.machine.pc();
    EXPECT_EQ(textAt(pc, 3, 31, 17), "CONFIG.???  FILES");
    EXPECT_EQ(textAt(pc, 5, 6, 14), "A - CONFIG.SYS");
    EXPECT_EQ(attrAt(pc, 5, 6), WORK) << "CONFIG.SYS is not chosen by a key";
    EXPECT_EQ(textAt(pc, 6, 6, 14), "B - CONFIG.NET");
    EXPECT_EQ(attrAt(pc, 6, 6), BRIGHT_WORK);
    EXPECT_EQ(textAt(pc, 7, 6, 14), std::string(14, ' '));
    // The bar covers columns 8 to 20, so the row's letter at column 6 keeps its own attribute and
    // the cells from 21 on stay plain.
    EXPECT_TRUE(attrsAre(pc, 5, 8, 13, BAR));
    EXPECT_TRUE(attrsAre(pc, 5, 21, 3, WORK) && attrsAre(pc, 6, 8, 13, WORK));
    // Row 22: Esc on the left, the view legend with the bar's extension on the right.
    EXPECT_EQ(textAt(pc, 22, 5, 21), " Esc - Cancel Action ");
    EXPECT_EQ(textAt(pc, 22, 51, 24), " \x11\xC4\xC4\xD9 - View CONFIG.SYS ");
    EXPECT_TRUE(attrsAre(pc, 22, 52, 4, BRIGHT_WORK));
    // The s suffix keeps the NUL between the two texts; a plain literal would end there when
    // turned into a string.
    EXPECT_EQ(textAt(pc, 24, 21, 36), "    Press Hi-Lited Key to\0Switch Sys"s);
    // The Esc legend ends at column 25 and the view legend starts at 51, which leaves 25 cells of
    // frame line.
    EXPECT_EQ(textAt(pc, 22, 26, 25), std::string(25, '\xC4')) << "the frame line runs where the date stood";
}

TEST(SwitchSysList, TenOtherFilesListTheFirstNineOnBToJ)
{
    RootFiles files{{"CONFIG.SYS", ""}};
    // Makes CONFIG.F00 to CONFIG.F09. Rows 6 to 14 take the first nine under B to J; CONFIG.F09
    // gets no row, so row 15 is blank.
    for (char c = '0'; c <= '9'; ++c) files["CONFIG.F0"s + c] = "";
    SwitchSysMachine sys(files);
    ASSERT_FALSE(sys.keys({Z_KEY}).run());

    const Pc& pc = sys.machine.pc();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(textAt(pc, 6 + i, 6, 14),
                  std::string(1, static_cast<char>('B' + i)) + " - CONFIG.F0" + char('0' + i));
    EXPECT_EQ(textAt(pc, 15, 6, 14), std::string(14, ' '));
}

// Host names are listed whole, however long their extension, and by their CP437 glyphs; one too
// long for the row shows its start and leaves the frame alone.
TEST(SwitchSysList, NamesOfAnyLengthAreListedAsTheHostSpellsThem)
{
    const std::string longName = "CONFIG." + std::string(80, 'x');
    // The files are given out of order. The rows expected below show the list sorted without
    // regard to case: CONFIG, Config.backup, CONFIG.NT, the long name, then the accented one.
    SwitchSysMachine sys({{"config.sys", ""},
                          {"CONFIG.NT", ""},
                          {"Config.backup", ""},
                          {longName, ""},
                          {"CONFIG", ""},
                          {"CONFIG.\u00e9t\u00e9", ""}});
    ASSERT_FALSE(sys.keys({Z_KEY}).run());

    const Pc& pc = sys.machine.pc();
    EXPECT_EQ(textAt(pc, 6, 6, 10), "B - CONFIG");
    EXPECT_EQ(textAt(pc, 6, 16, 1), " ");
    EXPECT_EQ(textAt(pc, 7, 6, 17), "C - Config.backup");
    EXPECT_EQ(textAt(pc, 8, 6, 13), "D - CONFIG.NT");
    // The name starts at column 10, so 68 of its 87 characters reach column 77, just before the
    // frame at 78.
    EXPECT_EQ(textAt(pc, 9, 10, 68), longName.substr(0, 68));
    EXPECT_EQ(textAt(pc, 9, 78, 1), "\xB3");
    EXPECT_EQ(textAt(pc, 10, 6, 14), "F - CONFIG.\x82t\x82") << "by its CP437 glyphs";
}

// "CONFIG.A\B" would reach B in the folder CONFIG.A, and "CONFIG.?" no file at all.
TEST(SwitchSysList, NamesNoDosPathCanReachAreNotListed)
{
    SwitchSysMachine sys(
        {{"CONFIG.SYS", ""}, {"CONFIG.A\\B", ""}, {"CONFIG.A/B", ""}, {"CONFIG.?", ""}, {"CONFIG.NET", ""}});
    ASSERT_FALSE(sys.keys({Z_KEY}).run());
    // A name left out uses up no letter: CONFIG.NET is still B, and the row after it is blank.
    EXPECT_EQ(textAt(sys.machine.pc(), 6, 6, 14), "B - CONFIG.NET");
    EXPECT_EQ(textAt(sys.machine.pc(), 7, 6, 14), std::string(14, ' '));
}

struct BarCase {
    const char* name;
    std::vector<Keystroke> keys;
    // Screen row of the bar after the keys, from 5 for CONFIG.SYS to 8 for the last of the four
    // files.
    int row;
    // Exactly three characters, cut or padded with blanks: backup shows as "bac", NT as "NT " and
    // a name without extension as three blanks.
    std::string extension;  // as the view legend shows it
};

class SwitchSysBar : public ::testing::TestWithParam<BarCase> {};

// B is CONFIG, with no extension, C is CONFIG.backup, D is CONFIG.NT.
TEST_P(SwitchSysBar, MovesOverTheListedRowsAndWrapsAndTheLegendFollows)
{
    const BarCase& c = GetParam();
    SwitchSysMachine sys({{"CONFIG.SYS", ""}, {"CONFIG", ""}, {"CONFIG.backup", ""}, {"CONFIG.NT", ""}});
    // Z opens the list before the case's keys move the bar. With four rows, four DOWN keys go 5,
    // 6, 7, 8 and back to 5.
    sys.keys({Z_KEY}).keys(c.keys);
    ASSERT_FALSE(sys.run());

    const Pc& pc = sys.machine.pc();
    // Checks all ten rows a full list can take, so a bar left behind on a row it has moved from
    // would show.
    for (int row = 5; row <= 14; ++row)
        EXPECT_TRUE(attrsAre(pc, row, 8, 13, row == c.row ? BAR : WORK)) << "row " << row;
    EXPECT_EQ(sys.machine.shell().switchSys.ConfigSelection, c.row - 5);
    EXPECT_EQ(textAt(pc, 22, 56, 19), " - View CONFIG." + c.extension + " ");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Keys, SwitchSysBar,
    ::testing::Values(BarCase{"onEntry", {}, 5, "SYS"}, BarCase{"down", {test::DOWN}, 6, "   "},
                      BarCase{"downTwice", {test::DOWN, test::DOWN}, 7, "bac"},
                      BarCase{"downFromTheLastRowToConfigSys", {test::DOWN, test::DOWN, test::DOWN, test::DOWN}, 5, "SYS"},
                      BarCase{"upFromConfigSysToTheLastRow", {test::UP}, 8, "NT "},
                      BarCase{"upAgain", {test::UP, test::UP}, 7, "bac"},
                      BarCase{"endThenDownThenUpBack", {END, test::DOWN, test::UP}, 8, "NT "},
                      BarCase{"home", {test::DOWN, test::DOWN, HOME}, 5, "SYS"},
                      BarCase{"end", {END}, 8, "NT "}),
    test::ByName{});
// clang-format on

const RootFiles SYS_AND_NET{{"CONFIG.SYS", "FILES=30\r\n"}, {"CONFIG.NET", "DEVICE=NET.SYS\r\n"}};

TEST(SwitchSysKeys, AAndLettersWithoutARowAndOtherKeysDoNothing)
{
    SwitchSysMachine sys(SYS_AND_NET);
    // Only A and B have rows here. The letters c and j belong to the list's range but have no
    // file, and k lies past J, the last letter the list gives out.
    ASSERT_FALSE(sys.keys({Z_KEY, key('a'), key('c'), key('j'), key('k'), namedKey(scan::LEFT)}).run());

    EXPECT_EQ(sys.machine.shell().switchSys.SwitchConfirmed, 0);
    EXPECT_EQ(textAt(sys.machine.pc(), 6, 6, 14), "B - CONFIG.NET");
    EXPECT_TRUE(attrsAre(sys.machine.pc(), 5, 8, 13, BAR));
    EXPECT_EQ(sys.rootFiles(), SYS_AND_NET);
}

TEST(SwitchSysKeys, EscGoesBackToTheMainScreen)
{
    SwitchSysMachine sys(SYS_AND_NET);
    ASSERT_FALSE(sys.keys({Z_KEY, test::DOWN, test::ESC}).run());

    const Pc& pc = sys.machine.pc();
    EXPECT_EQ(textAt(pc, 16, 6, 14), "Z - Switch Sys");
    EXPECT_EQ(attrAt(pc, 16, 6), BRIGHT_WORK);
    EXPECT_EQ(textAt(pc, 24, 18, 43), "    Press Hi-Lited Key to make Selection   ");
    // DOWN had moved the selection to 1; leaving with Esc puts it back to 0.
    EXPECT_EQ(sys.machine.shell().switchSys.ConfigSelection, 0);
    EXPECT_EQ(sys.rootFiles(), SYS_AND_NET);
}

// Writes the encoded password straight into the machine's settings, so it has to be called before
// the run. Both flags are set, as the password must be on and must also cover Switch Sys. The
// ASSERT ends this helper alone; the calling test would go on.
void storePassword(SwitchSysMachine& sys, std::string_view text)
{
    auto form = encodePassword({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    ASSERT_TRUE(form.has_value());
    PasswordRecord& record = sys.machine.settings().PasswordRecord;
    record.password = *form;
    record.passwordOn = record.protectSwitchSys = 1;
}

struct PasswordCase {
    const char* name;
    const char* typed;
    bool switched;
};

class SwitchSysPassword : public ::testing::TestWithParam<PasswordCase> {};

// Where the password protects the switch, a wrong one goes back to the main screen with every
// name as it was; the right one switches.
TEST_P(SwitchSysPassword, OnlyTheRightPasswordSwitches)
{
    const PasswordCase& c = GetParam();
    SwitchSysMachine sys(SYS_AND_NET);
    storePassword(sys, "SECRET");
    sys.keys({Z_KEY, key('b')});
    // The password is typed after b has chosen CONFIG.NET, so the question comes between choice
    // and switch.
    sys.machine.type(c.typed).press(test::ENTER);
    ASSERT_EQ(sys.run(), c.switched);

    // A switch exchanges the two names: what was CONFIG.NET is now CONFIG.SYS, and the old
    // CONFIG.SYS is kept under CONFIG.NET.
    const RootFiles swapped{{"CONFIG.SYS", "DEVICE=NET.SYS\r\n"}, {"CONFIG.NET", "FILES=30\r\n"}};
    EXPECT_EQ(sys.rootFiles(), c.switched ? swapped : SYS_AND_NET);
    // The checks that follow describe the main screen, which applies where no switch was made.
    if (c.switched) return;
    EXPECT_EQ(sys.machine.shell().switchSys.SwitchConfirmed, 0);
    EXPECT_EQ(textAt(sys.machine.pc(), 16, 6, 14), "Z - Switch Sys");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Answers, SwitchSysPassword,
                         ::testing::Values(PasswordCase{"wrong", "WRONG", false}, PasswordCase{"right", "SECRET", true}),
                         test::ByName{});
// clang-format on

}  // namespace
}  // namespace vexta
