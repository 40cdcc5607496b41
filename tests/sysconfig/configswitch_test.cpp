/*
 * Tests the switch of CONFIG.SYS with another CONFIG file from the keyboard to the files on disk.
 * Each case fills a temporary root, scripts the keys, runs the system and compares the root's
 * files with those expected. The outcome is either a warm start or a return to the main screen
 * with a message. Further tests cover the question about changed settings, which comes between the
 * renames and the restart, and the Restart exception that carries the warm start out of the run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/bios/bda.h"
#include "shell.h"
#include "support/switchsystest.h"
#include "sysconfig/configswitch.h"

#include "support/casename.h"

namespace vexta {
namespace {

using test::attrsAre;
using test::key;
using test::RootFiles;
using test::SwitchSysMachine;
using test::textAt;
using test::Z_KEY;

// One switch: the root's files by name and content, the key pressed in the list, and what must be
// left. In bTakesConfigNet the two contents trade places while both names stay.
struct SwitchCase {
    const char* name;
    RootFiles before;
    // Picks the row: 'b' takes the first file other than CONFIG.SYS, and 'd' the third, as in
    // aLaterRow, where CONFIG.C is swapped.
    char letter;
    // These stay selectable although they are gone, which makes a rename fail. In
    // secondRenameFailsAndIsUndone CONFIG.NET is missing, and config.sys must come back in its own
    // lower-case spelling.
    std::vector<std::string> vanishing;  // removed after the list was drawn
    // Leaves out vext.bat, which the test writes itself. A switched-in file is always named
    // CONFIG.SYS in capitals, even where the old one was config.sys.
    RootFiles after;
    bool switched = true;
};

class ConfigSwitch : public ::testing::TestWithParam<SwitchCase> {};

// A switch made whole ends in the warm start, with vext.bat gone. One that cannot be made whole
// leaves every file under the name it had, and the run goes on at the main screen, which says
// on row 24 that nothing was switched.
TEST_P(ConfigSwitch, SwapsTheChosenFileWithConfigSysAndRestartsOrSaysItDidNot)
{
    const SwitchCase& c = GetParam();
    SwitchSysMachine sys(c.before);
    // Put there so that its removal on a whole switch, and its survival otherwise, can be seen.
    sys.machine.drive().write("vext.bat", "@ECHO OFF\r\n");
    sys.keys({Z_KEY}).machine.idle(std::chrono::seconds(1));  // the list is drawn by then
    // The removals are queued on the script's timeline between the drawing of the list and the
    // choice. The name is captured by value because the change runs later, inside run, when this
    // loop is over.
    for (const std::string& name : c.vanishing)
        sys.machine.act([&sys, name] { std::filesystem::remove(sys.machine.drive().root() / name); });
    sys.keys({key(c.letter)});
    bool restarted = sys.run();

    RootFiles after = c.after;
    // Without a switch the batch file must still be there with its content untouched.
    if (!c.switched) after["vext.bat"] = "@ECHO OFF\r\n";
    EXPECT_EQ(sys.rootFiles(), after);
    // Stops the test on a mismatch, since the checks below depend on which way the run ended.
    ASSERT_EQ(restarted, c.switched);
    const Pc& pc = sys.machine.pc();
    if (c.switched) {
        EXPECT_EQ(pc.bda.word(bda::RESET_FLAG), WARM_START_FLAG);
        return;
    }
    // The flag must not be left set by an attempt that was given up.
    EXPECT_NE(pc.bda.word(bda::RESET_FLAG), WARM_START_FLAG);
    EXPECT_EQ(textAt(pc, 24, 18, 43), "          CONFIG.SYS not Switched          ");
    EXPECT_TRUE(attrsAre(pc, 24, 18, 43, 0x4F));
    EXPECT_NE(textAt(pc, 3, 31, 17), "CONFIG.???  FILES") << "the list is gone";
    EXPECT_EQ(textAt(pc, 16, 8, 12), "- Switch Sys") << "the main screen is back";
    // The confirmation is cleared as well, so it does not linger after the failed switch.
    EXPECT_EQ(sys.machine.shell().switchSys.SwitchConfirmed, 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Files, ConfigSwitch,
    ::testing::Values(
        SwitchCase{"bTakesConfigNet",
                   {{"CONFIG.SYS", "FILES=30\r\n"}, {"CONFIG.NET", "DEVICE=NET.SYS\r\n"}},
                   'b',
                   {},
                   {{"CONFIG.SYS", "DEVICE=NET.SYS\r\n"}, {"CONFIG.NET", "FILES=30\r\n"}}},
        SwitchCase{"aLaterRow",
                   {{"CONFIG.SYS", "sys"}, {"CONFIG.A", "a"}, {"CONFIG.B", "b"}, {"CONFIG.C", "c"}},
                   'd',
                   {},
                   {{"CONFIG.SYS", "c"}, {"CONFIG.A", "a"}, {"CONFIG.B", "b"}, {"CONFIG.C", "sys"}}},
        SwitchCase{"hostSpellingsOfAnyLength",
                   {{"config.sys", "sys"}, {"Config.backup", "backup"}},
                   'b',
                   {},
                   {{"CONFIG.SYS", "backup"}, {"Config.backup", "sys"}}},
        SwitchCase{"utf8Name", {{"CONFIG.SYS", "sys"}, {"CONFIG.\u00e9t\u00e9", "summer"}}, 'b', {},
                   {{"CONFIG.SYS", "summer"}, {"CONFIG.\u00e9t\u00e9", "sys"}}},
        SwitchCase{"shortExtension", {{"CONFIG.SYS", "sys"}, {"CONFIG.NT", "nt"}}, 'b', {},
                   {{"CONFIG.SYS", "nt"}, {"CONFIG.NT", "sys"}}},
        SwitchCase{"noExtension", {{"CONFIG.SYS", "sys"}, {"CONFIG", "plain"}}, 'b', {},
                   {{"CONFIG.SYS", "plain"}, {"CONFIG", "sys"}}},
        SwitchCase{"swapNameTaken",
                   {{"CONFIG.SYS", "sys"}, {"CONFIG.NET", "net"}, {"CONFIG.VX2", "vx2"}},
                   'b',
                   {},
                   {{"CONFIG.SYS", "sys"}, {"CONFIG.NET", "net"}, {"CONFIG.VX2", "vx2"}},
                   false},
        SwitchCase{"secondRenameFailsAndIsUndone",
                   {{"config.sys", "sys"}, {"CONFIG.NET", "net"}, {"CONFIG.OLD", "old"}},
                   'b',
                   {"CONFIG.NET"},
                   {{"config.sys", "sys"}, {"CONFIG.OLD", "old"}},
                   false},
        SwitchCase{"configSysVanished", {{"CONFIG.SYS", "sys"}, {"CONFIG.NET", "net"}}, 'b', {"CONFIG.SYS"},
                   {{"CONFIG.NET", "net"}}, false}),
    test::ByName{});
// clang-format on

// Changed settings are offered for saving after the renames and before the restart.
TEST(ConfigSwitchSettings, ChangedSettingsAreOfferedBeforeTheRestart)
{
    SwitchSysMachine sys({{"CONFIG.SYS", "sys"}, {"CONFIG.NET", "net"}});
    sys.machine.shell().settings.SettingsChanged = 1;
    // The script ends at the question, so run reports no restart, and the screen and files can be
    // checked at that point.
    ASSERT_FALSE(sys.keys({Z_KEY, key('b')}).run()) << "the question waits for its answer";
    EXPECT_EQ(textAt(sys.machine.pc(), 10, 30, 18), "Save Changes (Y/N)");
    // The contents have already traded places while the question is still open.
    EXPECT_EQ(sys.rootFiles(), (RootFiles{{"CONFIG.SYS", "net"}, {"CONFIG.NET", "sys"}}));

    // A second machine, because the first one's script is used up; answering 'n' goes on to the
    // restart.
    SwitchSysMachine answered({{"CONFIG.SYS", "sys"}, {"CONFIG.NET", "net"}});
    answered.machine.shell().settings.SettingsChanged = 1;
    EXPECT_TRUE(answered.keys({Z_KEY, key('b'), key('n')}).run());
}

// The image running holds the settings of its start; the file holds those just saved.
TEST(WarmRestart, StartsTheProgramsFileAgainByItsPath)
{
    HostChoices choices;
    // The space in the directory name checks that the path arrives whole and is not split into
    // words.
    choices.selfExecutable = "/opt/my tools/vexta";
    test::TestMachine machine(choices);
    try {
        // The restart is expected to leave run as an exception, so reaching the next line is a
        // failure.
        machine.run(warmRestart);
        ADD_FAILURE() << "no restart";
    } catch (const Restart& restart) {
        EXPECT_EQ(restart.program, std::filesystem::path("/opt/my tools/vexta"));
        EXPECT_FALSE(restart.arguments.has_value()) << "the arguments of the first start";
        EXPECT_TRUE(restart.directory.empty()) << "where the run is";
    }
    // The machine is declared outside the try block, so its memory can still be read after the
    // exception.
    EXPECT_EQ(machine.pc().bda.word(bda::RESET_FLAG), WARM_START_FLAG);
}

}  // namespace
}  // namespace vexta
