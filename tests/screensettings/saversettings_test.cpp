/*
 * Checks the dialog that switches the screen saver on or off, sets its minutes and attaches a
 * message. Each test puts values into the settings or the saver state, queues keys and opens the
 * dialog through runDialog; it then compares the stored values with what the screen shows.
 * Switching and stepping the minutes raise SettingsChanged, whereas the message lives in the
 * saver's own buffer with a flag beside it and does not. The message entry is a field inside the
 * dialog: Enter and Esc close the field only, and the dialog goes on waiting for keys.
 */
#include "screensettings/saversettings.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "shell.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using namespace std::string_literals;
using test::attrAt;
using test::attrsAre;
using test::RunEnd;
using test::TestMachine;
using test::textAt;

constexpr uint8_t WORK_ATTR = 0x17;

// Clears the buffer before copying, so a shorter message ends in zeros and keeps nothing of a
// longer one. The copy is not bounded, so the message has to fit the buffer.
void attach(Shell& shell, const std::string& message)
{
    shell.saver.SaverMessage.fill(0);
    std::copy(message.begin(), message.end(), shell.saver.SaverMessage.begin());
    shell.saver.saverMessageAttached = 1;
}

RunEnd runDialog(TestMachine& machine)
{
    return machine
        .run([](Shell& shell) {
            shell.video.CurrentAttr = WORK_ATTR;
            fillBox(shell, 0, 0, 25, 80, WORK_ATTR, ' ');
            showSaverSettings(shell);
        })
        .how;
}

std::string message(const Shell& shell)
{
    const auto& m = shell.saver.SaverMessage;
    // The text ends at the first zero byte, or at the end of the buffer if it holds none.
    return std::string(m.begin(), std::find(m.begin(), m.end(), 0));
}

TEST(SaverSettings, ShowsTheSettingsAndTheAttachedMessage)
{
    TestMachine machine;
    machine.settings().saverEnabled = 1;
    machine.settings().saverMinutes = 3;
    attach(machine.shell(), "Gone fishing");
    EXPECT_EQ(runDialog(machine), RunEnd::ScriptUsedUp);
    const Pc& pc = machine.pc();
    EXPECT_EQ(textAt(pc, 1, 33, 14), " Screen Saver ");
    EXPECT_TRUE(attrsAre(pc, 1, 33, 14, 0x07));
    EXPECT_EQ(textAt(pc, 8, 21, 36), "\xFB  T - Toggle Screen Saver     [ON ]");
    // The number has two cells, and with one digit the second stays a zero byte. The s suffix is
    // needed here: as a plain literal the expected text would end at that byte.
    EXPECT_EQ(textAt(pc, 9, 23, 34), "\x18\x19 - Keyboard Inactivity Time [3\0]"s);
    EXPECT_EQ(textAt(pc, 10, 21, 37), "\xFB  A - Attach Message to Screen Saver");
    // The highlighted cells are the keys themselves: T, the two arrows, and A.
    for (auto [row, column] : {std::pair{8, 24}, {9, 23}, {9, 24}, {10, 24}})
        EXPECT_EQ(attrAt(pc, row, column), WORK_ATTR | 0x08) << row << "," << column;
    EXPECT_EQ(attrAt(pc, 8, 21), 0x1E);
    // The message field stays empty until A; its underline below it.
    EXPECT_EQ(textAt(pc, 15, 27, 26), std::string(26, '\0'));
    EXPECT_TRUE(attrsAre(pc, 15, 27, 26, 0x07));
    EXPECT_EQ(textAt(pc, 16, 27, 26), std::string(26, '\xC4'));
    EXPECT_EQ(textAt(pc, 24, 18, 43), "    Press Hi-Lited Key to make Selection   ");
    // The buffer for the number's digits must be all zero again once the minutes have been drawn.
    EXPECT_EQ(machine.shell().screen.NumberText, decltype(machine.shell().screen.NumberText){});
}

// Each case starts from a stored value, and one "t" must change the setting, the ON or OFF text
// and the check mark in column 21 together.
TEST(SaverSettings, ToggleSwitchesTheSaverAndMarksTheChange)
{
    struct Case {
        uint8_t stored;
        uint8_t result;
        std::string line;
    };
    // Only 1 counts as on, so a damaged value switches the saver on.
    const Case cases[] = {{0, 1, "\xFB  T - Toggle Screen Saver     [ON ]"},
                          {1, 0, "   T - Toggle Screen Saver     [OFF]"},
                          {2, 1, "\xFB  T - Toggle Screen Saver     [ON ]"}};
    for (const Case& c : cases) {
        TestMachine machine;
        machine.settings().saverEnabled = c.stored;
        machine.type("t");
        runDialog(machine);
        EXPECT_EQ(machine.settings().saverEnabled, c.result) << int(c.stored);
        EXPECT_EQ(machine.shell().settings.SettingsChanged, 1) << int(c.stored);
        EXPECT_EQ(textAt(machine.pc(), 8, 21, 36), c.line) << int(c.stored);
    }
}

// The minutes run round 1..59; a value a damaged block brought comes back into that range.
TEST(SaverSettings, UpAndDownStepTheMinutesRound)
{
    struct Case {
        uint8_t stored;
        uint8_t key;
        uint8_t result;
        std::string shown;
    };
    // 59 goes up to 1 and 1 goes down to 59. A stored 75 is above the range, so Up gives 1 at
    // once, while Down gives 74 and approaches the range step by step. The pairs 9 and 10 check
    // that the second digit cell is filled and emptied again.
    const Case cases[] = {
        {59, scan::UP, 1, "1\0"s}, {1, scan::DOWN, 59, "59"},  {0, scan::UP, 1, "1\0"s}, {0, scan::DOWN, 59, "59"},
        {75, scan::UP, 1, "1\0"s}, {75, scan::DOWN, 74, "74"}, {9, scan::UP, 10, "10"},  {10, scan::DOWN, 9, "9\0"s},
    };
    for (const Case& c : cases) {
        TestMachine machine;
        machine.settings().saverMinutes = c.stored;
        machine.press(namedKey(c.key));
        runDialog(machine);
        EXPECT_EQ(machine.settings().saverMinutes, c.result) << int(c.stored);
        EXPECT_EQ(textAt(machine.pc(), 9, 53, 4), "[" + c.shown + "]") << int(c.stored);
        EXPECT_EQ(machine.shell().settings.SettingsChanged, 1) << int(c.stored);
    }
}

TEST(SaverSettings, EscAndF2LeaveWithoutAChange)
{
    for (auto [key, leaveMenuBar] : {std::pair{namedKey(scan::ESC), 0}, std::pair{functionKey(2), 1}}) {
        TestMachine machine;
        // "x" is no key of this dialog and must have no effect before the leaving key arrives.
        machine.type("x").press(key);
        EXPECT_EQ(runDialog(machine), RunEnd::Returned);
        EXPECT_EQ(machine.shell().settings.SettingsChanged, 0);
        EXPECT_EQ(machine.shell().flags.leaveMenuBar, leaveMenuBar);
        EXPECT_EQ(textAt(machine.pc(), 24, 0, 80), std::string(80, '\0'));
    }
}

// The message is typed in the field's cells; what Enter takes is what the field shows.
TEST(SaverMessageEntry, EnterTakesTheTypedTextAndEscKeepsTheOld)
{
    struct Case {
        const char* name;
        std::string before;  // "" for none attached
        std::string typed;   // \b for Backspace
        bool confirm;
        std::string after;
        uint8_t attached;
    };
    // "}" is the highest character accepted; "~" and 0x7F are dropped without ending the entry.
    // The literal is split after \x7F because the "c" is a hexadecimal digit and would otherwise
    // be read as part of the escape. Confirming an empty field clears the attached flag, while Esc
    // after the same erasing keeps "Hi".
    const Case cases[] = {
        {"new message", "", "Lunch", true, "Lunch", 1},
        {"appended", "Back ", "soon", true, "Back soon", 1},
        {"corrected", "", "Hellp\bo", true, "Hello", 1},
        {"erased detaches", "Hi", "\b\b", true, "", 0},
        {"escaped", "Hi", "\b\bNew", false, "Hi", 1},
        {"tilde and above refused", "",
         "a~b\x7F"
         "c}",
         true, "abc}", 1},
        {"at most 25", "", std::string(30, 'x'), true, std::string(25, 'x'), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMachine machine;
        if (!c.before.empty()) attach(machine.shell(), c.before);
        machine.type("a");
        // Every character is sent with the same scan code, so the field has to go by the character
        // byte. Backspace is sent as the named key instead.
        for (char ch : c.typed) {
            if (ch == '\b')
                machine.press(namedKey(scan::BACKSPACE));
            else
                machine.press(Keystroke{0x29, static_cast<uint8_t>(ch), 0});
        }
        machine.press(namedKey(c.confirm ? scan::ENTER : scan::ESC));
        // Enter and Esc have both been used up by the field, so the dialog behind it is still open
        // when the script ends.
        EXPECT_EQ(runDialog(machine), RunEnd::ScriptUsedUp);
        Shell& shell = machine.shell();
        EXPECT_EQ(message(shell), c.after);
        EXPECT_EQ(shell.saver.saverMessageAttached, c.attached);
        // A new or removed message does not count as a change of the settings.
        EXPECT_EQ(shell.settings.SettingsChanged, 0);
        const Pc& pc = machine.pc();
        EXPECT_EQ(textAt(pc, 10, 21, 1), c.attached ? "\xFB" : " ");
        // Back in the dialog: field and heading wiped, the legends gone, the selection legend back.
        EXPECT_EQ(textAt(pc, 15, 27, 26), std::string(26, '\0'));
        EXPECT_EQ(textAt(pc, 14, 33, 13), std::string(13, '\0'));
        // The key legends in the bottom border are replaced by the line that was there before the
        // entry opened.
        EXPECT_EQ(textAt(pc, 22, 52, 5), std::string(5, '\xC4'));
        EXPECT_EQ(textAt(pc, 24, 18, 43), "    Press Hi-Lited Key to make Selection   ");
    }
}

TEST(SaverMessageEntry, FieldShowsTheMessageWithItsBlinkingCursor)
{
    TestMachine machine;
    attach(machine.shell(), "Hi");
    machine.type("a");
    runDialog(machine);
    const Pc& pc = machine.pc();
    EXPECT_EQ(textAt(pc, 14, 33, 13), "Enter Message");
    EXPECT_EQ(textAt(pc, 15, 27, 3), "Hi\x16");
    EXPECT_TRUE(attrsAre(pc, 15, 27, 2, 0x07));
    // The cell after the text holds the field's own cursor character, in the field's 0x07 with the
    // blink bit 0x80 added. It explains why the field has 26 cells for at most 25 letters.
    EXPECT_EQ(attrAt(pc, 15, 29), 0x87);
    EXPECT_EQ(textAt(pc, 22, 6, 3), "Esc");
    EXPECT_EQ(textAt(pc, 22, 57, 18), " - Confirm Action ");
    // While the field is open the selection legend is wiped, because the dialog's highlighted keys
    // are ordinary text then.
    EXPECT_EQ(textAt(pc, 24, 0, 80), std::string(80, '\0'));
}

}  // namespace
}  // namespace vexta
