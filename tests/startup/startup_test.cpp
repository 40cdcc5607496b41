/*
 * Runs start-up on a simulated machine with different command tails, environments and program
 * paths, then checks the output, the video memory, the break state and the settings it leaves. A
 * test loads the program and queues a script of keys, waits and actions, and must do both before
 * it runs runStartup. A run that the program ends itself comes back as Terminated; one still in
 * the main loop when the script is empty comes back as ScriptUsedUp. Time is the machine's own, so
 * a hold can be checked to the nanosecond.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "screen/fields.h"
#include "services/mainscreen.h"
#include "services/process.h"
#include "settings/settingsblock.h"
#include "shell.h"
#include "startup/arguments.h"
#include "startup/startup.h"
#include "support/casename.h"
#include "support/executablecopy.h"
#include "support/programloader.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using namespace std::chrono_literals;

using test::attrAt;
using test::attrsAre;
using test::loadProgram;
using test::RunEnd;
using test::RunResult;
using test::TestMachine;
using test::textAt;

const std::string CLEAR = "\x1b[2J";
const std::string SIGN_ON = " vEXTA v2.07 Menu shell for Linux terminals       ";

const std::string HELP =
    " vEXTA v2.07 Menu shell for Linux terminals       \r\n"
    "\r\n"
    "Some Command line Switches:\r\n"
    "\r\n"
    " ?          Display this help screen\r\n"
    " /N         Turn off Num Lock Key\r\n"
    " /E         EXIT vEXTA and return to DOS\r\n"
    " /RED       DOS Screen foreground or background\r\n"
    " /BLACK     DOS Screen foreground or background\r\n"
    " /WHITE     DOS Screen foreground or background\r\n"
    " /BLUE      DOS Screen foreground or background\r\n"
    " /GREEN     DOS Screen foreground or background\r\n"
    " /CYAN      DOS Screen foreground or background\r\n"
    " /YELLOW    DOS Screen foreground or background\r\n"
    " /MAGENTA   DOS Screen foreground or background\r\n"
    " //PROGRAM  To run \"PROGRAM\" of your choice\r\n"
    "\r\n"
    " Please read VEXTA.DOC\r\n";

RunResult start(TestMachine& machine, std::string_view tail)
{
    loadProgram(machine, tail);
    return machine.run(runStartup);
}

bool blankVideo(const Pc& pc) { return attrsAre(pc, 0, 0, 2000, 0x07) && test::rowText(pc, 0) == std::string(80, ' '); }

TEST(Startup, QuestionMarkPrintsTheHelpTextAndEnds)
{
    TestMachine machine;
    RunResult result = start(machine, "?");
    EXPECT_EQ(result.how, RunEnd::Terminated);
    EXPECT_EQ(result.returnCode, 0);
    EXPECT_EQ(machine.standardOutput(), CLEAR + HELP);
    EXPECT_EQ(textAt(machine.pc(), 0, 0, 50), SIGN_ON);
    // The help text has 18 line ends after the clear, which takes the cursor from row 0 to row 18.
    EXPECT_EQ(machine.pc().video.cursor().row, 18);
}

TEST(Startup, QuestionMarkInALaterPlaceIsIgnored)
{
    TestMachine machine;
    // Num Lock starts on so that its going off proves the words were read although the question
    // mark had no effect.
    machine.pc().bda.setByte(bda::SHIFT_STATE, bda::NUM_LOCK);
    RunResult result = start(machine, "/N ?");
    EXPECT_EQ(result.how, RunEnd::ScriptUsedUp);
    EXPECT_EQ(machine.standardOutput().find("Some Command"), std::string::npos);
    EXPECT_EQ(machine.pc().bda.byte(bda::SHIFT_STATE) & bda::NUM_LOCK, 0);
}

struct ExitCase {
    const char* name;
    const char* tail;
    bool ansi;
    std::string output;
};

class StartupExit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(StartupExit, SendsTheColoursThenTheExitMessage)
{
    const ExitCase& c = GetParam();
    TestMachine machine(HostChoices{.ansiDriver = c.ansi});
    RunResult result = start(machine, c.tail);
    EXPECT_EQ(result.how, RunEnd::Terminated);
    EXPECT_EQ(machine.standardOutput(), c.output);
    EXPECT_NE(attrAt(machine.pc(), 0, 0), 0x70);  // the sign-on screen never came
    EXPECT_EQ(textAt(machine.pc(), 0, 0, 50), SIGN_ON);
}

// The first colour named sets the foreground, 31 for red, and the second the background, 44 for
// blue; a third is dropped. The exit switch waits until the colours are read, so a colour after /E
// still counts. Without the driver no colour sequence goes out, and the blanks between two
// carriage returns wipe the start of the line before the message.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, StartupExit,
    ::testing::Values(ExitCase{"red_blue_exit", "/RED /BLUE /E", true, CLEAR + "\x1b[31m\x1b[44m" + SIGN_ON + "\r\n"},
                      ExitCase{"red_exit_blue", "/RED /E /BLUE", true, CLEAR + "\x1b[31m\x1b[44m" + SIGN_ON + "\r\n"},
                      ExitCase{"third_colour_ignored", "/red /Blue /GREEN /e", true,
                               CLEAR + "\x1b[31m\x1b[44m" + SIGN_ON + "\r\n"},
                      ExitCase{"exit_alone", "/E", true, CLEAR + SIGN_ON + "\r\n"},
                      ExitCase{"no_driver", "/RED /E", false,
                               CLEAR + SIGN_ON + "\r\n" + "\r            \r ANSI.SYS not installed\r\n"}),
    test::ByName{});

// StartupExit compares the bytes sent; this looks at the cells they leave, where the message
// stands on row 1 from the first column.
TEST(Startup, ExitMessageWithoutTheDriverBlanksTheAnsiTest)
{
    TestMachine machine(HostChoices{.ansiDriver = false});
    start(machine, "/E");
    EXPECT_EQ(textAt(machine.pc(), 0, 0, 50), SIGN_ON);
    EXPECT_EQ(textAt(machine.pc(), 1, 0, 23), " ANSI.SYS not installed");
    EXPECT_EQ(machine.shell().startup.AnsiPresent, 0);
}

TEST(Startup, TheSeventhArgumentIsNeverExamined)
{
    TestMachine machine;
    // Six words are filler, so /E comes seventh; were it acted on, the run would end as Terminated
    // without the sign-on hold.
    RunResult result = start(machine, "A B C D E F /E");
    EXPECT_EQ(result.how, RunEnd::ScriptUsedUp);
    EXPECT_EQ(machine.shell().flags.QuitRequest, 0);
    EXPECT_EQ(machine.pc().dos.breakState(), 0);
    EXPECT_GE(machine.now(), Pc::delayLength(4000));
}

TEST(Startup, AStartupProgramRunsTheFirst19CharactersInUpperCase)
{
    TestMachine machine;
    std::string name19 = "ABCDEFGHIJKLMNOPQRS";
    // Both files exist, so running the wrong one would leave its own mark. The 25 letters typed
    // are cut after S, the 19th.
    machine.drive().write(name19 + ".bat", "touch ran-" + name19);
    machine.drive().write("abcdefghijklmnopqrstuvwxy.bat", "touch ran-all");
    RunResult result = start(machine, "//" + std::string("abcdefghijklmnopqrstuvwxy"));
    EXPECT_EQ(result.how, RunEnd::ScriptUsedUp);
    EXPECT_TRUE(std::filesystem::exists(machine.drive().root() / ("ran-" + name19)));
    EXPECT_FALSE(std::filesystem::exists(machine.drive().root() / "ran-all"));
}

TEST(Startup, TwoSlashesAloneRunNothing)
{
    TestMachine machine;
    EXPECT_EQ(start(machine, "//").how, RunEnd::ScriptUsedUp);
}

TEST(Startup, NumLockSwitchTurnsOffOnlyNumLock)
{
    TestMachine machine;
    machine.pc().bda.setByte(bda::SHIFT_STATE, bda::NUM_LOCK | bda::CAPS_LOCK);
    // The second /N must not turn Num Lock on again, and Caps Lock shares the byte and must stay
    // set.
    start(machine, "/N /s /N");
    EXPECT_EQ(machine.pc().bda.byte(bda::SHIFT_STATE), bda::CAPS_LOCK);
    EXPECT_EQ(machine.shell().startup.NumLockDone, 1);
}

TEST(Startup, ResetSwitchClearsTheSettingsInTheExecutable)
{
    TestMachine machine;
    test::ExecutableCopy copy(machine);
    machine.shell().settings.block.saverMinutes = 7;
    machine.pc().dos.load({"COMSPEC=C:\\COMMAND.COM"}, test::SELF_DOS_PATH, "/reset");
    EXPECT_NE(machine.run(runStartup).how, RunEnd::Terminated);
    std::vector<uint8_t> block = copy.block();
    // Only the first SETTINGS_RESET_SIZE bytes are required to be zero; the check says nothing of
    // the bytes after them.
    EXPECT_TRUE(std::all_of(block.begin(), block.begin() + SETTINGS_RESET_SIZE, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(copy.start(), 0) << "the program still starts";
}

TEST(Startup, SaverSwitchArmsTheSaverForThisRunOnly)
{
    // Switches match as whole words: /SAVER does not arm the saver, as the run after the loop
    // shows, and /RESETX does not reset.
    for (const char* tail : {"/s", "/SAVER /S", "/RESETX /S"}) {
        TestMachine machine;
        machine.shell().settings.block.saverEnabled = 0;
        RunResult result = start(machine, tail);
        EXPECT_EQ(machine.shell().settings.block.saverEnabled, 1) << tail;
        // The switch alters the block in memory without marking it as changed, and quitting asks
        // about saving only when that mark is set.
        EXPECT_EQ(machine.shell().settings.SettingsChanged, 0) << tail;
        EXPECT_NE(result.how, RunEnd::Terminated) << tail << ": only \"/RESET\" itself resets";
    }
    TestMachine machine;
    machine.shell().settings.block.saverEnabled = 0;
    start(machine, "/SAVER");
    EXPECT_EQ(machine.shell().settings.block.saverEnabled, 0);
}

// A command tail and the upper-case words it must split into. The longest, 126 characters, fills
// the 128 bytes DOS has for it together with the length byte and the closing carriage return.
struct SplitCase {
    const char* name;
    std::string tail;
    uint16_t count;
    std::vector<std::string> words;
};

class SplitArguments : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitArguments, BlanksSeparateLikeOneSpace)
{
    const SplitCase& c = GetParam();
    TestMachine machine;
    loadProgram(machine, c.tail);
    Shell& shell = machine.shell();
    shell.startup.PspSegment = machine.pc().dos.pspSegment();
    splitArguments(shell);
    EXPECT_EQ(shell.startup.ArgCount, c.count);
    for (size_t k = 0; k < c.words.size(); ++k) EXPECT_EQ(argumentWord(shell, static_cast<int>(k)), c.words[k]);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Tails, SplitArguments,
                         ::testing::Values(SplitCase{"single_spaces", "/n /red", 2, {"/N", "/RED"}},
                                           SplitCase{"tabs", "/n\t/red", 2, {"/N", "/RED"}},
                                           SplitCase{"runs_of_blanks", "  /n  \t  /red   ", 2, {"/N", "/RED"}},
                                           SplitCase{"empty", "", 0, {}},
                                           SplitCase{"blanks_only", " \t ", 0, {}},
                                           SplitCase{"longest_tail", std::string(126, 'x'), 1, {std::string(126, 'X')}}),
                         test::ByName{});
// clang-format on

TEST(Startup, TheSignOnScreenIsHeld4000Units)
{
    const Nanos held = Pc::delayLength(4000);
    for (bool colour : {true, false}) {
        SCOPED_TRACE(colour ? "colour" : "monochrome");
        TestMachine machine(HostChoices{.colour = colour});
        Pc& pc = machine.pc();
        std::array<uint8_t, VIDEO_BYTES> shown{};
        bool keyWaiting = false;
        bool mainScreenAfter = false;
        // The key comes at once and must not end the hold; the screen is looked at just before
        // the hold ends and just after.
        machine.press(typedCharacter('k'))
            .idle(held - 1ns)
            .act([&] {
                // The screen is copied now and examined after the run, because by then the main
                // screen has been drawn over it.
                shown = pc.video.memory;
                keyWaiting = pc.keyboard.ready();
            })
            .idle(2ns)
            .act([&] { mainScreenAfter = textAt(pc, 3, 15, 50) == EXAMPLE_HEADER; });
        loadProgram(machine, "");
        EXPECT_EQ(machine.run(runStartup).how, RunEnd::ScriptUsedUp);
        EXPECT_TRUE(keyWaiting);
        EXPECT_TRUE(mainScreenAfter);
        // Puts the copy back so that the cell helpers can read it. This overwrites the final
        // screen, so anything about the main screen must be checked before.
        pc.video.memory = shown;
        EXPECT_EQ(pc.video.character(0, 0), 0xB0);
        EXPECT_TRUE(attrsAre(pc, 0, 0, 24, 0x70));
        EXPECT_TRUE(attrsAre(pc, 7, 24, 32, 0x4F));
        EXPECT_EQ(textAt(pc, 7, 33, 13), " vEXTA v2.07 ");
        EXPECT_TRUE(attrsAre(pc, 8, 24, 32, 0x3F));
        EXPECT_TRUE(attrsAre(pc, 9, 24, 32, 0x3F));
        EXPECT_EQ(textAt(pc, 9, 25, 30), "Menu shell for Linux terminals");
        // On monochrome the shadow has the background's own attribute, 0x70, and so does not stand
        // out.
        uint8_t shadow = colour ? 0x08 : 0x70;
        // The box covers columns 24 to 55 of rows 7 to 9. Its shadow lies one row down and to the
        // right: row 10 from column 25 to 57, and columns 56 and 57 beside the box. The last two
        // checks pin the corners it leaves free, column 24 below the box and row 7 beside it.
        EXPECT_TRUE(attrsAre(pc, 10, 25, 33, shadow));
        EXPECT_EQ(attrAt(pc, 8, 56), shadow);
        EXPECT_EQ(attrAt(pc, 9, 57), shadow);
        EXPECT_EQ(attrAt(pc, 10, 24), 0x70);
        EXPECT_EQ(attrAt(pc, 7, 56), 0x70);
    }
}

TEST(Startup, FindsTheDriverAndTheDosColoursAndFillsInTheConfigDrive)
{
    TestMachine machine;
    loadProgram(machine, "/red /blue");
    machine.run(runStartup);
    const StartupState& s = machine.shell().startup;
    EXPECT_EQ(s.AnsiPresent, 1);
    // Blue background 1 in the high half, red foreground 4 in the low half. The adapter numbers
    // blue 1 and red 4; the ANSI sequences 31 and 44 number them the other way round.
    EXPECT_EQ(s.DosScreenAttr, 0x14);
    EXPECT_EQ(s.StartCursorShape.start, 6);
    EXPECT_EQ(textOf(s.ConfigSysPath), "C:\\CONFIG.SYS");
    EXPECT_EQ(textOf(s.ConfigPattern), "C:\\CONFIG.*");
    EXPECT_EQ(textOf(s.ChosenConfigPath), "C:\\CONFIG.VXT");
    EXPECT_EQ(textOf(s.SwapConfigPath), "C:\\CONFIG.VX2");
    EXPECT_EQ(machine.standardOutput(), CLEAR + "\x1b[31m\x1b[44m");
    // The whole screen was blanked before the main screen: where the main screen draws nothing,
    // the frame's outer columns and row 0, no cell of the sign-on screen is left.
    const Pc& pc = machine.pc();
    TextAttr blank = machine.shell().video.CurrentAttr;
    EXPECT_EQ(test::rowText(pc, 0).find('\xB0'), std::string::npos);
    // Stops at column 77, because the activity mark turns in column 78.
    EXPECT_TRUE(attrsAre(pc, 0, 0, 78, blank));
    for (int row = 0; row < 25; ++row) {
        EXPECT_EQ(textAt(pc, row, 0, 1) + textAt(pc, row, 79, 1), "  ") << row;
        EXPECT_TRUE(attrsAre(pc, row, 0, 1, blank) && attrsAre(pc, row, 79, 1, blank)) << row;
    }
}

TEST(Startup, TheConfigDriveIsTheEighthByteWhateverComesFirst)
{
    TestMachine machine;
    // Counting from 0, byte 8 of COMSPEC=C: is the C after the equals sign. The same byte of
    // PROMPT=$PG is P, and as the first entry of the environment it decides the drive.
    loadProgram(machine, "", {"PROMPT=$PG", "COMSPEC=C:\\COMMAND.COM"});
    machine.run(runStartup);
    EXPECT_EQ(textOf(machine.shell().startup.ConfigSysPath), "P:\\CONFIG.SYS");
}

// A host COMSPEC names no drive: the boot drive is then C:, and no path starts with a '/'.
TEST(Startup, AHostComspecLeavesTheConfigFilesOnDriveC)
{
    TestMachine machine;
    loadProgram(machine, "", {"COMSPEC=/usr/bin/sh"});
    setConfigDrive(machine.shell());
    EXPECT_EQ(textOf(machine.shell().startup.ConfigSysPath), "C:\\CONFIG.SYS");
    EXPECT_EQ(textOf(machine.shell().startup.ConfigPattern), "C:\\CONFIG.*");
}

TEST(Startup, APathTooLongEndsBeforeAnythingIsDrawn)
{
    TestMachine machine;
    // /RED would send a colour sequence if start-up got that far, so the empty output shows that
    // it did not.
    loadProgram(machine, "/RED", test::DEFAULT_ENVIRONMENT, "C:\\" + std::string(4095, 'P'));
    RunResult result = machine.run(runStartup);
    EXPECT_EQ(result.how, RunEnd::Terminated);
    EXPECT_EQ(machine.standardError(), "\r\nSubDirectory path too long\r\n");
    EXPECT_EQ(machine.standardOutput(), "");
    EXPECT_TRUE(blankVideo(machine.pc()));
}

// One way out of the program, given by its tail, environment and path. quitFromMainLoop marks the
// case that needs a key in the main loop; the others end during start-up.
struct BreakCase {
    const char* name;
    std::string tail;
    std::vector<std::string> environment;
    std::string path;
    bool quitFromMainLoop;
};

class StartupBreakState : public ::testing::TestWithParam<BreakCase> {};

TEST_P(StartupBreakState, EveryExitPutsBackTheStateFoundAtStart)
{
    const BreakCase& c = GetParam();
    // Both states are tried, since an exit that stored a fixed value would pass with one of them.
    for (uint8_t found : {uint8_t{0}, uint8_t{1}}) {
        TestMachine machine;
        loadProgram(machine, c.tail, c.environment, c.path);
        machine.pc().dos.setBreakState(found);
        // Stays empty if the script's action never runs, and an empty value does not equal 0 in
        // the later check.
        std::optional<uint8_t> inMainLoop;
        if (c.quitFromMainLoop) {
            Pc& pc = machine.pc();
            // Alt+Q comes one second after the sign-on hold of 4000 units, so the state is read in
            // the main loop and not on the sign-on screen.
            machine.idle(Pc::delayLength(4000) + 1s)
                .act([&] { inMainLoop = pc.dos.breakState(); })
                .press(altLetter('Q'));
        }
        EXPECT_EQ(machine.run(runStartup).how, RunEnd::Terminated);
        EXPECT_EQ(machine.pc().dos.breakState(), found) << "found " << int(found);
        if (c.quitFromMainLoop) {
            EXPECT_EQ(inMainLoop, uint8_t{0}) << "found " << int(found);
        }
    }
}

// An environment holding only PATH ends start-up too, so a missing COMSPEC has to restore the
// state like the other exits.
INSTANTIATE_TEST_SUITE_P(
    Exits, StartupBreakState,
    ::testing::Values(BreakCase{"help", "?", test::DEFAULT_ENVIRONMENT, "C:\\VEXTA.EXE", false},
                      BreakCase{"exit_switch", "/E", test::DEFAULT_ENVIRONMENT, "C:\\VEXTA.EXE", false},
                      BreakCase{"path_too_long", "", test::DEFAULT_ENVIRONMENT, "C:\\" + std::string(4095, 'P'), false},
                      BreakCase{"no_comspec", "", {"PATH=C:\\"}, "C:\\VEXTA.EXE", false},
                      BreakCase{"quit_from_the_main_loop", "", test::DEFAULT_ENVIRONMENT, "C:\\VEXTA.EXE", true}),
    test::ByName{});

}  // namespace
}  // namespace vexta
