/*
 * Runs commands stored under letter keys on a simulated PC and checks both ways they can go:
 * directly, with a prompt and a redraw afterwards, or through a batch file that runs the command
 * once the shell has ended and then starts the shell again. The makeBat setting picks the batch
 * route, which leaves the name of the batch file as typed keys in the BIOS keyboard ring. The keys
 * that a run needs are queued before it starts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "launcher/runcommand.h"
#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "services/batchfile.h"
#include "services/password.h"
#include "shell.h"
#include "support/casename.h"
#include "support/executablecopy.h"
#include "support/filetext.h"
#include "support/launchtest.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::attrAt;
using test::exists;
using test::loadShell;
using test::protectWith;
using test::RunEnd;
using test::setCommand;
using test::TestMachine;
using test::textAt;

// Stores the letter's scan code in the shell before the call, because the command is chosen by
// scan code and not by character. The returned RunEnd tells whether the command came back, still
// waits for a key or ended the shell.
RunEnd runKey(TestMachine& machine, char letter)
{
    return machine
        .run([&](Shell& shell) {
            shell.flags.lastScanCode = typedCharacter(static_cast<uint8_t>(letter)).scan;
            runCommand(shell, shell.flags.lastScanCode);
        })
        .how;
}

std::vector<Tone> wrongTones()
{
    return {{WRONG_TONE_1_HZ, Pc::delayLength(WRONG_TONE_UNITS)}, {WRONG_TONE_2_HZ, Pc::delayLength(WRONG_TONE_UNITS)}};
}

struct ProtectionCase {
    const char* name;
    uint8_t passwordOn;
    char letter;
    std::string typed;  // then Enter; "\x1b" alone is Esc
    bool runs;
    bool tones;
};

class ProtectedCommand : public ::testing::TestWithParam<ProtectionCase> {};

TEST_P(ProtectedCommand, RunsOnlyAfterTheRightPasswordWhereProtectionHolds)
{
    const ProtectionCase& c = GetParam();
    TestMachine machine;
    loadShell(machine);
    protectWith(machine, "SECRET");
    vexta::PasswordRecord& record = machine.settings().PasswordRecord;
    record.passwordOn = c.passwordOn;
    // With all these flags set, a case that runs unasked does so because of its letter or because
    // passwordOn is 0.
    record.protectCommandA = record.protectCommandB = record.protectCommandC = 1;
    record.protectDosPrompt = record.protectSwitchSys = record.protectQuit = 1;
    setCommand(machine, c.letter, std::string("touch ran-") + c.letter);
    // Esc goes in without an Enter. With nothing typed and protection off, no Enter is queued
    // either, for there is no password field to take it.
    if (c.typed == "\x1b")
        machine.press(namedKey(scan::ESC));
    else if (!c.typed.empty() || c.passwordOn)
        machine.type(c.typed).press(namedKey(scan::ENTER));
    machine.idle(2s).press(typedCharacter('x'));
    runKey(machine, c.letter);
    EXPECT_EQ(exists(machine, std::string("ran-") + c.letter), c.runs);
    EXPECT_EQ(machine.pc().ports.tones(), c.tones ? wrongTones() : std::vector<Tone>{});
    EXPECT_EQ(machine.shell().flags.RedrawRequest, c.runs ? 1 : 0);
    // The acceptance does not outlast the run, even when the password was right.
    EXPECT_EQ(machine.shell().flags.PasswordAccepted, 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Passwords, ProtectedCommand,
    ::testing::Values(ProtectionCase{"wrong", 1, 'A', "SECRAT", false, true},
                      ProtectionCase{"rightUpper", 1, 'A', "SECRET", true, false},
                      ProtectionCase{"rightLower", 1, 'A', "secret", true, false},
                      ProtectionCase{"escRefused", 1, 'A', "\x1b", false, false},
                      ProtectionCase{"emptyEnterRefused", 1, 'B', "", false, false},
                      ProtectionCase{"commandCAsked", 1, 'C', "NOTIT", false, true},
                      // D is never protected: the Enter typed after it is read by nobody.
                      ProtectionCase{"commandDNeverAsked", 1, 'D', "", true, false},
                      ProtectionCase{"protectionOff", 0, 'A', "", true, false}),
    test::ByName{});
// clang-format on

TEST(RunCommand, OutputOnTheDosScreenThenTheReturnPrompt)
{
    TestMachine machine;
    loadShell(machine);
    setCommand(machine, 'A', "echo hello from A");
    Shell& shell = machine.shell();
    shell.video.CurrentAttr = 0x17;
    EXPECT_EQ(runKey(machine, 'A'), RunEnd::ScriptUsedUp);  // waiting at the return prompt
    const Pc& pc = machine.pc();
    EXPECT_EQ(textAt(pc, 0, 0, 12), "hello from A");
    // The prompt, with the blinking block over its last dot.
    EXPECT_EQ(textAt(pc, 24, 21, 35), " Press any Key to Return to vEXTA.\xDC");
    // Columns 21 to 54 are the 34 cells of text; the block follows in column 55 with the same
    // colours plus the blink bit, 0x17 + 0x80 = 0x97.
    EXPECT_TRUE(test::attrsAre(pc, 24, 21, 34, 0x17));
    EXPECT_EQ(attrAt(pc, 24, 55), 0x97);
    EXPECT_EQ(pc.video.cursor().row, 25);  // hidden
}

TEST(RunCommand, AKeyAfterTheCommandBlanksTheScreenAndAsksForTheRebuild)
{
    TestMachine machine;
    loadShell(machine);
    setCommand(machine, 'V', "echo V");
    // The first key answers the prompt and the second is a leftover, which must not reach the main
    // screen as a choice.
    machine.idle(2s).press(typedCharacter('q')).press(typedCharacter('r'));
    Shell& shell = machine.shell();
    shell.saver.saverMessageAttached = 1;
    shell.saver.SaverMessage[3] = 'M';
    EXPECT_EQ(runKey(machine, 'V'), RunEnd::Returned);
    EXPECT_EQ(shell.flags.RedrawRequest, 1);
    EXPECT_FALSE(machine.pc().keyboard.ready());  // both keys went
    EXPECT_EQ(test::rowText(machine.pc(), 0), std::string(80, ' '));
    EXPECT_EQ(shell.saver.saverMessageAttached, 0);
    EXPECT_EQ(shell.saver.SaverMessage, decltype(shell.saver.SaverMessage){});
    EXPECT_EQ(shell.process.CommandBuffer, decltype(shell.process.CommandBuffer){});
    EXPECT_EQ(shell.flags.lastScanCode, 0);
}

struct EmptySlotCase {
    const char* name;
    std::string text;
    uint8_t makeBat;
};

// GoogleTest finds this function by its name when it prints a parameter, so a failure shows the
// case's name instead of raw bytes.
void PrintTo(const EmptySlotCase& c, std::ostream* out) { *out << c.name; }

class EmptySlot : public ::testing::TestWithParam<EmptySlotCase> {};

// A slot of blanks is as empty as one of zeros: the editor leaves it after Backspace and Enter.
TEST_P(EmptySlot, RunsNothingAndWritesNoBatchFile)
{
    TestMachine machine;
    loadShell(machine);
    machine.settings().PasswordRecord.makeBat = GetParam().makeBat;
    setCommand(machine, 'K', GetParam().text);
    size_t before = machine.standardOutput().size();
    EXPECT_EQ(runKey(machine, 'K'), RunEnd::Returned);
    EXPECT_EQ(machine.standardOutput().size(), before);
    EXPECT_EQ(machine.shell().flags.RedrawRequest, 0);
    EXPECT_FALSE(exists(machine, "vext.bat"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Slots, EmptySlot,
                         ::testing::Values(EmptySlotCase{"zeros", "", 0},
                                           EmptySlotCase{"fiftyBlanks", std::string(50, ' '), 0},
                                           EmptySlotCase{"oneBlank", " ", 0},
                                           EmptySlotCase{"fiftyBlanksWithMakeBat", std::string(50, ' '), 1}),
                         test::ByName{});
// clang-format on

// makeBat: the settings are saved first, then the command goes into vext.bat and the shell ends
// with "vext" and Enter waiting.
TEST(RunCommand, ThroughTheBatchFileSavesFirstThenWritesAndEnds)
{
    TestMachine machine;
    // Settings are saved into the program file itself, so the test works on a copy and later
    // compares it with the original carrying the new settings block.
    test::ExecutableCopy copy(machine);
    fs::create_directories(machine.drive().root() / "WORK");
    ASSERT_TRUE(machine.pc().dos.changeDirectory("WORK").ok());
    SettingsState& settings = machine.shell().settings;
    settings.block.PasswordRecord.makeBat = 1;
    settings.SettingsChanged = 1;
    // The saved and the current break state differ, so the final 1 proves that the saved one was
    // put back before the shell ended.
    machine.shell().process.SavedBreakState = 1;
    machine.pc().dos.setBreakState(0);
    setCommand(machine, 'A', "DIR /W");
    // Both flags start at the failing value, so the test cannot pass if the step in the script
    // below is never reached.
    bool asked = false;
    bool batchExistedAtSave = true;
    machine.idle(1s).act([&] {
        asked = textAt(machine.pc(), 10, 30, 18) == "Save Changes (Y/N)";
        batchExistedAtSave = exists(machine, "WORK/vext.bat");
    });
    // The y answers the save question; the rest plays a user who types too early and must not
    // spoil the restart keys.
    machine.press(typedCharacter('y')).type("typed ahead");
    RunEnd how = machine
                     .run([](Shell& shell) {
                         shell.flags.lastScanCode = typedCharacter('A').scan;
                         runCommand(shell, shell.flags.lastScanCode);
                     })
                     .how;
    EXPECT_EQ(how, RunEnd::Terminated);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(batchExistedAtSave);
    EXPECT_EQ(copy.content(), copy.originalWith(settings.block.bytes()));
    // The drive and CD lines are needed because the command may have moved elsewhere. The last
    // line starts the shell and has no line end.
    EXPECT_EQ(test::fileText(machine.drive().root() / "WORK" / "vext.bat"),
              "ECHO OFF\r\nCLS\r\nC:\\COMMAND /C DIR /W\r\nPAUSE\r\nC:\r\nCD \\WORK\r\nC:\\VEXTA");
    EXPECT_EQ(machine.pc().dos.breakState(), 1);
    EXPECT_EQ(machine.pc().video.cursor().row, 0);
    EXPECT_EQ(machine.pc().video.cursor().column, 0);
    // Only the restart keys are left: what was typed after the answer is gone.
    std::string left;
    while (auto key = machine.pc().keyboard.peek()) {
        EXPECT_EQ(*key >> 8, 0);
        left.push_back(static_cast<char>(machine.pc().keyboard.read() & 0xFF));
    }
    EXPECT_EQ(left, "vext\r");
}

// The ring runs from 0x1E up to 0x3E, and it is empty when head equals tail. Starting both at 0x3A
// leaves room for two words, so v and e go to 0x3A and 0x3C, x wraps to 0x1E, and the tail stops
// at 0x24, just past the Enter at 0x22. The head stays, since the keys are still unread.
TEST(RestartViaBatch, AppendsTheKeysAtTheTailWrappingRoundTheRing)
{
    TestMachine machine;
    Pc& pc = machine.pc();
    pc.bda.setWord(bda::KEYBOARD_HEAD, bda::KEYBOARD_RING_END - 4);
    pc.bda.setWord(bda::KEYBOARD_TAIL, bda::KEYBOARD_RING_END - 4);
    EXPECT_EQ(machine.run(restartViaBatch).how, RunEnd::Terminated);
    const std::vector<std::pair<uint16_t, uint16_t>> expected = {
        {0x3A, 'v'}, {0x3C, 'e'}, {0x1E, 'x'}, {0x20, 't'}, {0x22, '\r'}};
    for (auto [at, word] : expected) EXPECT_EQ(pc.bda.word(at), word) << at;
    EXPECT_EQ(pc.bda.word(bda::KEYBOARD_TAIL), 0x24);
    EXPECT_EQ(pc.bda.word(bda::KEYBOARD_HEAD), 0x3A);
}

// The whole restart: the shell ends, the interpreter reads "vext", runs the batch file, which
// runs the command, pauses, goes back to the directory and starts the shell again.
TEST(RunCommand, TheBatchFileRunsTheCommandAndRestartsTheShell)
{
    HostChoices choices;
    choices.selfExecutable = VEXTA_BINARY;
    TestMachine machine(choices);
    // The link brings the folder of the built program onto the machine's drive as C:\build, the
    // path the shell is told it was started from.
    fs::create_directory_symlink(fs::path(VEXTA_BINARY).parent_path(), machine.drive().root() / "build");
    test::loadProgram(machine, "", test::DEFAULT_ENVIRONMENT,
                      "C:\\build\\" + fs::path(VEXTA_BINARY).filename().string());
    locateSelfImage(machine.shell());
    fs::create_directories(machine.drive().root() / "Work");
    ASSERT_TRUE(machine.pc().dos.changeDirectory("WORK").ok());
    machine.settings().PasswordRecord.makeBat = 1;
    setCommand(machine, 'A', "touch made-by-A");
    EXPECT_EQ(runKey(machine, 'A'), RunEnd::Terminated);

    ASSERT_TRUE(machine.pc().dos.changeDirectory("\\").ok());  // the batch file goes back itself
    machine.pc().dos.changeDirectory("WORK");
    machine.idle(1s).press(typedCharacter('x'));  // for its PAUSE
    bool restarted = false;
    // The interpreter now reads the keys that the first run left waiting. Starting the shell again
    // surfaces as a Restart exception, which leaves run and carries the new arguments, here none.
    try {
        machine.run([](Shell& shell) { shell.pc.interpreter.runTypedAhead(); });
    } catch (const Restart& restart) {
        restarted = true;
        EXPECT_EQ(restart.arguments, std::vector<std::string>{});
    }
    EXPECT_TRUE(restarted);
    EXPECT_TRUE(exists(machine, "Work/made-by-A"));
    EXPECT_EQ(machine.pc().interpreter.directory(), "\\Work");
}

}  // namespace
}  // namespace vexta
