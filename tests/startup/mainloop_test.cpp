#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "services/mainscreen.h"
#include "services/password.h"
#include "shell.h"
#include "startup/mainloop.h"
#include "startup/startup.h"
#include "support/executablecopy.h"
#include "support/launchtest.h"
#include "support/scopedenv.h"
#include "support/testmachine.h"

namespace vexta {
namespace {
using namespace std::string_literals;

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::attrAt;
using test::drawStartScreen;
using test::exists;
using test::loadShell;
using test::protectWith;
using test::RunEnd;
using test::setCommand;
using test::TestMachine;
using test::textAt;

constexpr auto RETURN_KEY_AFTER = 2s;

// Runs the main loop on the start-up screen until the script is used up.
RunEnd runLoop(TestMachine& machine)
{
    return machine
        .run([](Shell& shell) {
            drawStartScreen(shell);
            runMainLoop(shell);
        })
        .how;
}

// The work area and the rows the main loop leaves alone while it idles.
std::string workArea(const Pc& pc)
{
    std::string cells;
    for (int row = 1; row <= 21; ++row) cells += textAt(pc, row, 0, 80);
    return cells;
}

TEST(MainLoop, CommandLettersRunTheirCommandAndRebuildTheScreen)
{
    for (Keystroke key : {typedCharacter('a'), typedCharacter('A'), altLetter('A')}) {
        TestMachine machine;
        loadShell(machine);
        setCommand(machine, 'A', "touch ran-A");
        // The date line comes back on the pass after the rebuild.
        machine.press(key).idle(RETURN_KEY_AFTER).press(typedCharacter('x')).idle(1s);
        EXPECT_EQ(runLoop(machine), RunEnd::ScriptUsedUp);
        EXPECT_TRUE(exists(machine, "ran-A"));
        const Pc& pc = machine.pc();
        // Rebuilt: the ANSI test ran again and the whole main screen is back.
        EXPECT_EQ(textAt(pc, 3, 15, 50), EXAMPLE_HEADER);
        EXPECT_EQ(textAt(pc, 1, 1, 1), "\xD5");
        EXPECT_EQ(textAt(pc, 2, 1, 1), "1");
        EXPECT_EQ(textAt(pc, 24, 18, 43), "    Press Hi-Lited Key to make Selection   ");
        EXPECT_EQ(textAt(pc, 22, 5, 9), " Tuesday ");
        EXPECT_EQ(machine.shell().flags.RedrawRequest, 0);
        EXPECT_EQ(machine.shell().flags.lastScanCode, 0);
    }
}

TEST(MainLoop, KeysWithoutAMeaningAndEmptySlotsDoNothing)
{
    TestMachine machine;
    loadShell(machine);
    machine.drive().write("CONFIG.SYS", "");  // no other CONFIG file: Z is not enabled
    machine.press(functionKey(1)).press(typedCharacter('z')).press(typedCharacter('y')).press(typedCharacter('1'));
    machine.press(functionKey(5)).press(namedKey(scan::ESC)).press(typedCharacter('b'));
    Shell& shell = machine.shell();
    std::string before;
    size_t outputBefore = 0;
    machine.run([&](Shell& s) {
        drawStartScreen(s);
        before = workArea(s.pc);
        outputBefore = machine.standardOutput().size();
        s.saver.saverMessageAttached = 1;
        s.saver.SaverMessage[0] = 'H';
        runMainLoop(s);
    });
    EXPECT_EQ(workArea(machine.pc()), before);
    EXPECT_EQ(machine.standardOutput().size(), outputBefore);  // no ANSI test, no rebuild
    EXPECT_FALSE(machine.pc().keyboard.ready());
    // The empty slot B still dropped the saver message.
    EXPECT_EQ(shell.saver.saverMessageAttached, 0);
    EXPECT_EQ(shell.saver.SaverMessage, decltype(shell.saver.SaverMessage){});
}

TEST(MainLoop, RebuiltScreenShowsTheDirectoryACommandChangedTo)
{
    TestMachine machine;
    loadShell(machine);
    fs::create_directories(machine.drive().root() / "WORK");
    setCommand(machine, 'C', "CD WORK");
    machine.press(typedCharacter('c')).idle(RETURN_KEY_AFTER).press(typedCharacter('x'));
    runLoop(machine);
    EXPECT_EQ(textAt(machine.pc(), 20, 20, 8), "C:\\WORK"s + '\0');
}

TEST(MainLoop, ActivityMarkTurnsOncePerPassAndAKeyEndsItsWait)
{
    TestMachine machine;
    Shell& shell = machine.shell();
    std::string marks;
    machine.idle(5s);
    machine.run([&](Shell& s) {
        for (int i = 0; i < 5; ++i) {
            mainLoopPass(s);
            marks += textAt(s.pc, 0, 78, 1);
        }
    });
    EXPECT_EQ(marks, "\xC4\\|/\xC4");
    EXPECT_EQ(machine.now(), 5 * Pc::delayLength(ACTIVITY_MARK_UNITS));

    TestMachine keyed;
    keyed.idle(30ms).press(functionKey(1));
    keyed.run(mainLoopPass);
    EXPECT_EQ(keyed.now(), 30ms);
    EXPECT_EQ(textAt(keyed.pc(), 0, 78, 1), " ");  // erased when the key was read
    (void)shell;
}

// Which pull-down stands open: the screen digit over the left frame line and the open title
// in 0x07 on row 0. '1' is the main screen with no title open.
struct OpenMenu {
    char digit;
    int titleFirst, titleLast;
};

void expectOpen(const Pc& pc, OpenMenu menu)
{
    EXPECT_EQ(static_cast<char>(pc.video.character(2, 1)), menu.digit);
    for (int column = 0; column < 80; ++column) {
        bool open = column >= menu.titleFirst && column <= menu.titleLast;
        EXPECT_EQ(attrAt(pc, 0, column) == 0x07, open) << "column " << column;
    }
}

TEST(MainLoop, MenuBarOpensOnF10AndAltWithAMenuLetter)
{
    constexpr OpenMenu NONE{'1', -1, -1};
    struct Case {
        const char* name;
        Keystroke key;
        OpenMenu open;
    };
    for (const Case& c : {Case{"F10", functionKey(10), {'2', 4, 8}}, Case{"AltD", altLetter('D'), {'2', 4, 8}},
                          Case{"AltM", altLetter('M'), {'3', 10, 22}}, Case{"AltE", altLetter('E'), {'8', 68, 73}},
                          Case{"d", typedCharacter('d'), NONE}, Case{"AltA", altLetter('A'), NONE}}) {
        TestMachine machine;
        loadShell(machine);
        machine.press(c.key).idle(1s);
        // An open pull-down waits for its next key when the script is used up.
        EXPECT_EQ(runLoop(machine), RunEnd::ScriptUsedUp) << c.name;
        SCOPED_TRACE(c.name);
        expectOpen(machine.pc(), c.open);
        EXPECT_EQ(machine.shell().flags.MenuRequest, 0);
    }
}

// Alt+Q and Alt+X go through the bar to the one quit path, which asks "Save Changes (Y/N)" only
// when a setting changed, writes the block on Y, clears the screen and puts back the break state.
TEST(MainLoop, QuitFromTheMenuBarAsksToSaveOnlyAfterAChange)
{
    struct Case {
        const char* name;
        Keystroke quitKey;
        bool changed;
        std::vector<Keystroke> answer;
        RunEnd end;
        bool saved;
    };
    for (const Case& c : {Case{"unchanged", altLetter('Q'), false, {}, RunEnd::Terminated, false},
                          Case{"unchanged_x", altLetter('X'), false, {}, RunEnd::Terminated, false},
                          Case{"changed_unanswered", altLetter('Q'), true, {}, RunEnd::ScriptUsedUp, false},
                          Case{"changed_no", altLetter('Q'), true, {typedCharacter('n')}, RunEnd::Terminated, false},
                          Case{"changed_yes", altLetter('X'), true, {typedCharacter('y')}, RunEnd::Terminated, true}}) {
        SCOPED_TRACE(c.name);
        TestMachine machine;
        test::ExecutableCopy copy(machine);
        machine.pc().dos.setBreakState(1);
        machine.shell().process.SavedBreakState = 1;
        SettingsState& settings = machine.shell().settings;
        if (c.changed) {
            settings.block.julianEnabled = 1;
            settings.SettingsChanged = 1;
        }
        bool asked = false;
        machine.press(c.quitKey).idle(1s).act([&] {
            asked = textAt(machine.pc(), 10, 30, 18) == "Save Changes (Y/N)";
        });
        for (Keystroke key : c.answer) machine.press(key);
        EXPECT_EQ(machine
                      .run([](Shell& s) {
                          drawStartScreen(s);
                          s.pc.dos.setBreakState(0);
                          runMainLoop(s);
                      })
                      .how,
                  c.end);
        EXPECT_EQ(asked, c.changed);
        if (c.saved)
            EXPECT_EQ(copy.content(), copy.originalWith(settings.block.bytes()));
        else
            EXPECT_EQ(copy.content(), copy.original());
        if (c.end == RunEnd::Terminated) {
            EXPECT_EQ(machine.pc().dos.breakState(), 1);
            EXPECT_EQ(machine.shell().flags.QuitRequest, 0);
        }
    }
}

TEST(MainLoop, QuitProtectedByThePasswordStaysOnAWrongOne)
{
    TestMachine machine;
    loadShell(machine);
    protectWith(machine, "OPEN");
    machine.settings().PasswordRecord.protectQuit = 1;
    machine.press(altLetter('Q')).type("SHUT").press(namedKey(scan::ENTER));
    EXPECT_EQ(runLoop(machine), RunEnd::ScriptUsedUp);
    EXPECT_EQ(machine.pc().ports.tones().size(), 2u);

    TestMachine right;
    loadShell(right);
    protectWith(right, "OPEN");
    right.settings().PasswordRecord.protectQuit = 1;
    right.press(altLetter('Q')).type("open").press(namedKey(scan::ENTER));
    EXPECT_EQ(runLoop(right), RunEnd::Terminated);
}

// A refused password leaves the main screen as it was, the selection legend on row 24 included.
TEST(MainLoop, ARefusedPasswordGivesRow24ItsLegendBack)
{
    TestMachine idle;
    loadShell(idle);
    ASSERT_EQ(runLoop(idle), RunEnd::ScriptUsedUp);
    // A zero shows as a blank, as on the adapter.
    auto shown = [](const Pc& pc) {
        std::string row = test::rowText(pc, 24);
        std::replace(row.begin(), row.end(), '\0', ' ');
        for (int column = 0; column < 80; ++column) row += static_cast<char>(attrAt(pc, 24, column));
        return row;
    };
    const std::string legend = shown(idle.pc());
    ASSERT_NE(legend.substr(0, 80), std::string(80, ' '));

    struct Case {
        const char* name;
        Keystroke key;
        uint8_t PasswordRecord::*flag;
    };
    for (const Case& c : {Case{"F3", functionKey(3), &PasswordRecord::protectDosPrompt},
                          Case{"Quit", altLetter('Q'), &PasswordRecord::protectQuit},
                          Case{"command A", typedCharacter('a'), &PasswordRecord::protectCommandA}}) {
        for (bool escape : {false, true}) {
            TestMachine machine;
            loadShell(machine);
            setCommand(machine, 'A', "touch ran-A");
            protectWith(machine, "OPEN");
            machine.settings().PasswordRecord.*c.flag = 1;
            machine.press(c.key);
            if (escape)
                machine.press(namedKey(scan::ESC));
            else
                machine.type("SHUT").press(namedKey(scan::ENTER));
            EXPECT_EQ(runLoop(machine), RunEnd::ScriptUsedUp) << c.name;
            EXPECT_EQ(shown(machine.pc()), legend) << c.name << (escape ? " Esc" : " wrong");
            EXPECT_FALSE(exists(machine, "ran-A")) << c.name;
        }
    }
}

// Z opening the CONFIG list is observed once the list's dialog is built; the legend and when Z
// is available are tested with the main screen.

// The interactive interpreter of the DOS prompt is the user's shell: here a script that leaves
// a mark and returns at once, as after EXIT.
fs::path fakeShell(const TestMachine& machine)
{
    fs::path path = machine.drive().write("bin/usershell", "#!/bin/sh\ntouch \"$(dirname \"$0\")/../prompt-opened\"\n");
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

TEST(MainLoop, F3OpensTheDosPromptAfterThePasswordWhereItIsProtected)
{
    struct Case {
        const char* name;
        bool protect;
        std::string typed;
        bool opens;
    };
    for (const Case& c : {Case{"unprotected", false, "", true}, Case{"wrong", true, "NOPE", false},
                          Case{"right", true, "secret", true}}) {
        TestMachine machine;
        loadShell(machine);
        test::ScopedEnv shellVariable("SHELL", fakeShell(machine).string());
        protectWith(machine, "SECRET");
        machine.settings().PasswordRecord.protectDosPrompt = c.protect ? 1 : 0;
        machine.press(functionKey(3));
        if (c.protect) machine.type(c.typed).press(namedKey(scan::ENTER));
        size_t outputBefore = 0;
        machine.run([&](Shell& s) {
            drawStartScreen(s);
            outputBefore = machine.standardOutput().size();
            runMainLoop(s);
        });
        EXPECT_EQ(exists(machine, "prompt-opened"), c.opens) << c.name;
        EXPECT_EQ(machine.pc().ports.tones().size(), c.protect && !c.opens ? 2u : 0u) << c.name;
        // After the prompt the screen was rebuilt; a refused prompt left it alone.
        EXPECT_EQ(machine.standardOutput().size() > outputBefore, c.opens) << c.name;
        EXPECT_EQ(textAt(machine.pc(), 3, 15, 50), EXAMPLE_HEADER) << c.name;
        EXPECT_EQ(machine.shell().flags.DosPromptRequest, 0) << c.name;
    }
}

// Start-up with the main screen: a "//" program runs before the sign-on screen, the main
// screen follows it and the loop keeps it alive.
TEST(StartupToMainLoop, StartupProgramThenSignOnThenTheMainScreen)
{
    TestMachine machine;
    machine.drive().write("MARK.BAT", "touch startup-ran\r\n");
    test::loadProgram(machine, "//mark");
    machine.idle(1s);
    EXPECT_EQ(machine.run([&](Shell& s) { runStartup(s); }).how, RunEnd::ScriptUsedUp);
    EXPECT_TRUE(exists(machine, "startup-ran"));
    const Pc& pc = machine.pc();
    EXPECT_EQ(textAt(pc, 3, 15, 50), EXAMPLE_HEADER);
    EXPECT_EQ(textAt(pc, 20, 20, 4), "C:\\"s + '\0');
    EXPECT_EQ(textAt(pc, 2, 1, 1), "1");
    EXPECT_EQ(textAt(pc, 22, 5, 9), " Tuesday ");
    EXPECT_EQ(textAt(pc, 22, 62, 6), " 10:30");
    EXPECT_EQ(textAt(pc, 22, 68, 1) + textAt(pc, 22, 71, 4), ": am ");
    EXPECT_GE(machine.now(), Pc::delayLength(4000));
    EXPECT_EQ(pc.dos.breakState(), 0);
}

}  // namespace
}  // namespace vexta
