/*
 * Plays keystrokes into askPassword on a test machine and checks what it leaves behind. Each test
 * of the question queues its keys first; run then plays them and reports how it ended: Returned
 * once the question is answered, ScriptUsedUp if the keys run out in the middle of it. The outcome
 * is read afterwards from the shell's flags, the screen cells, the recorded tones, the cursor and
 * the BIOS keyboard ring. The last test leaves the question aside and checks the port writes
 * behind the wrong-answer tones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "screen/furniture.h"
#include "services/password.h"
#include "services/passwordform.h"
#include "shell.h"
#include "support/casename.h"
#include "support/testmachine.h"

namespace vexta {
namespace {
using namespace std::string_literals;

using test::attrAt;
using test::attrsAre;
using test::RunEnd;
using test::TestMachine;
using test::textAt;

// Stores the encoded form, not the text, and turns the password on. Call it before the run, so
// that the question finds a form to compare with.
void storePassword(TestMachine& machine, std::string_view text)
{
    auto form = encodePassword({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    ASSERT_TRUE(form.has_value());
    machine.settings().PasswordRecord.password = *form;
    machine.settings().PasswordRecord.passwordOn = 1;
}

// A script step: typed text, or one named key.
struct Step {
    std::string text;
    // Zero means the step is typed text; any other value is pressed as a key and the text is
    // ignored.
    uint8_t key = 0;
};

void script(TestMachine& machine, const std::vector<Step>& steps)
{
    for (const Step& step : steps) {
        if (step.key)
            machine.press(namedKey(step.key));
        else
            machine.type(step.text);
    }
}

// The vector is compared whole, so the order, the number and the length of the tones all count.
std::vector<Tone> wrongTones()
{
    return {{WRONG_TONE_1_HZ, Pc::delayLength(WRONG_TONE_UNITS)}, {WRONG_TONE_2_HZ, Pc::delayLength(WRONG_TONE_UNITS)}};
}

struct AnswerCase {
    const char* name;
    // What counts is the text left after filtering and correction: "SEC{RET~" loses '{' and '~'
    // and matches SECRET, while SECRET followed by Backspace is SECRE and fails.
    std::vector<Step> steps;
    bool accepted;
    // Separate from accepted because Esc and an empty Enter are refused without a sound.
    bool tones;
};

class AskPassword : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AskPassword, AcceptsOnlyTheStoredPasswordAndSoundsTwoTonesForAWrongOne)
{
    const AnswerCase& c = GetParam();
    TestMachine machine;
    storePassword(machine, "SECRET");
    script(machine, c.steps);
    Shell& shell = machine.shell();
    // The day and the cell cursor get known values before the run: the day must be replaced by
    // DATE_REDRAW, the cursor must come back to the same cell.
    shell.flags.DateShownDay = 3;
    shell.video.CellCursor = {cellOffset(7, 9), 0};
    EXPECT_EQ(machine.run(askPassword).how, RunEnd::Returned);

    EXPECT_EQ(shell.flags.PasswordAccepted, c.accepted ? 1 : 0);
    EXPECT_EQ(machine.pc().ports.tones(), c.tones ? wrongTones() : std::vector<Tone>{});
    // The rows it used are blank again, the date line is due for a redraw, nothing is left over.
    EXPECT_EQ(textAt(machine.pc(), 23, 30, 20), std::string(20, '\0'));
    EXPECT_TRUE(attrsAre(machine.pc(), 23, 30, 20, shell.video.CurrentAttr));
    EXPECT_EQ(textAt(machine.pc(), 24, 0, 80), std::string(80, '\0'));
    EXPECT_EQ(shell.flags.DateShownDay, DATE_REDRAW);
    EXPECT_EQ(shell.video.CellCursor.offset, cellOffset(7, 9));
    EXPECT_EQ(shell.maintenance.TypedCount, 0);
    EXPECT_EQ(shell.screen.TextScratch, decltype(shell.screen.TextScratch){});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Answers, AskPassword,
    ::testing::Values(
        AnswerCase{"right", {{"SECRET"}, {"", scan::ENTER}}, true, false},
        AnswerCase{"lowerCase", {{"secret"}, {"", scan::ENTER}}, true, false},
        AnswerCase{"seventhIgnored", {{"SECRETS"}, {"", scan::ENTER}}, true, false},
        AnswerCase{"spaceIgnored", {{"SEC RET"}, {"", scan::ENTER}}, true, false},
        AnswerCase{"outOfRangeIgnored", {{"SEC{RET~"}, {"", scan::ENTER}}, true, false},
        AnswerCase{"correctedWithBackspace", {{"SECREX"}, {"", scan::BACKSPACE}, {"T"}, {"", scan::ENTER}}, true, false},
        AnswerCase{"backspaceOnNothing", {{"", scan::BACKSPACE}, {"SECRET"}, {"", scan::ENTER}}, true, false},
        AnswerCase{"wrong", {{"WRONG"}, {"", scan::ENTER}}, false, true},
        AnswerCase{"prefix", {{"SECRE"}, {"", scan::ENTER}}, false, true},
        AnswerCase{"removedCharacterCounts", {{"SECRET"}, {"", scan::BACKSPACE}, {"", scan::ENTER}}, false, true},
        AnswerCase{"esc", {{"", scan::ESC}}, false, false},
        AnswerCase{"escAfterRightText", {{"SECRET"}, {"", scan::ESC}}, false, false},
        AnswerCase{"emptyEnter", {{"", scan::ENTER}}, false, false}),
    test::ByName{});
// clang-format on

TEST(AskPasswordWithoutPassword, AnEntryNeverMatchesNoPassword)
{
    // passwordOn is set here without storePassword, so there is no form to match. Each entry gets
    // a new machine, which keeps the tones of one out of the other's record.
    for (const char* typed : {"A", "SECRET"}) {
        TestMachine machine;
        machine.settings().PasswordRecord.passwordOn = 1;
        machine.type(typed).press(namedKey(scan::ENTER));
        machine.run(askPassword);
        EXPECT_EQ(machine.shell().flags.PasswordAccepted, 0);
        EXPECT_EQ(machine.pc().ports.tones(), wrongTones());
    }
}

TEST(AskPasswordScreen, ShowsArrowsMarkAndPromptAndNeverTheTypedCharacters)
{
    TestMachine machine;
    storePassword(machine, "SECRET");
    // No Enter follows, so the run stops with the question still open and its rows can be examined
    // before they are blanked.
    machine.type("Se");
    Shell& shell = machine.shell();
    EXPECT_EQ(machine.run(askPassword).how, RunEnd::ScriptUsedUp);
    const Pc& pc = machine.pc();
    // The field is the seven cells from column 37 to 43: an x for each of the two characters, the
    // mark at 39, then four zeros. Six characters would push the mark to 43. The s suffix keeps
    // the text whole past its embedded zeros.
    EXPECT_EQ(textAt(pc, 23, 33, 15), "\x10\x10  xx\xDC\0\0\0\0  \x11\x11"s);
    EXPECT_TRUE(attrsAre(pc, 23, 33, 2, 0x9D) && attrsAre(pc, 23, 46, 2, 0x9D));
    EXPECT_TRUE(attrsAre(pc, 23, 37, 2, 0x07));
    // 0x07 with bit 7 added, the blink bit of a text-mode attribute.
    EXPECT_EQ(attrAt(pc, 23, 39), 0x87);
    EXPECT_TRUE(attrsAre(pc, 23, 40, 4, 0x07));
    EXPECT_EQ(textAt(pc, 24, 17, 43), "          Please Enter Your PassWord       ");
    EXPECT_EQ(textAt(pc, 22, 2, 76), std::string(76, '\xC4'));
    // The run ended in the middle of the question: the typed text went with it.
    EXPECT_EQ(shell.screen.TextScratch, decltype(shell.screen.TextScratch){});
}

// The terminal's cursor stands on the input mark while the question waits, and is parked off
// the screen once it is answered, right or wrong.
TEST(AskPasswordScreen, TheCursorStandsOnTheMarkUntilTheAnswer)
{
    for (const char* answer : {"SECRET", "wrong"}) {
        TestMachine machine;
        storePassword(machine, "SECRET");
        CursorPosition whileTyping{};
        machine.type(answer).idle(std::chrono::milliseconds(200));
        // The cursor is sampled between the typing and Enter; after Enter it is already hidden.
        // With SECRET it should stand in column 37 + 6 = 43, with wrong in 42.
        machine.act([&] { whileTyping = machine.pc().video.cursor(); }).press(namedKey(scan::ENTER));
        EXPECT_EQ(machine.run(askPassword).how, RunEnd::Returned);
        EXPECT_EQ(whileTyping.row, 23) << answer;
        EXPECT_EQ(whileTyping.column, 37 + std::string_view(answer).size()) << answer;
        EXPECT_FALSE(machine.pc().video.cursorVisible()) << answer;
    }
}

TEST(AskPasswordMemory, NoTypedCharacterIsLeftInTheKeyboardRing)
{
    TestMachine machine;
    storePassword(machine, "SECRET");
    machine.type("secret").press(namedKey(scan::ENTER));
    machine.run([](Shell& shell) { askPassword(shell); });
    // Acceptance proves the keys really went through, so the zeros found below are not those of a
    // ring that was never used.
    ASSERT_EQ(machine.shell().flags.PasswordAccepted, 1);
    const BiosDataArea& bda = machine.pc().bda;
    // Goes over the whole ring, one two-byte key entry at a time, whatever its head and tail say:
    // taking a key from a BIOS ring moves the head but does not erase the entry.
    for (uint16_t at = bda::KEYBOARD_RING; at < bda::KEYBOARD_RING_END; at = static_cast<uint16_t>(at + 2))
        EXPECT_EQ(bda.word(at), 0) << std::hex << at;
    EXPECT_EQ(std::string(machine.shell().screen.TextScratch.begin(), machine.shell().screen.TextScratch.end()),
              std::string(machine.shell().screen.TextScratch.size(), '\0'));
}

TEST(PlayTone, ProgramsTimerTwoAndGatesTheSpeaker)
{
    TestMachine machine;
    Shell& shell = machine.shell();
    // Read before any tone, so the expected values can show that the other bits of the port are
    // kept.
    uint8_t before = machine.pc().ports.in(port::SYSTEM_CONTROL);
    machine.run([](Shell& s) {
        playTone(s, WRONG_TONE_1_HZ, WRONG_TONE_UNITS);
        playTone(s, WRONG_TONE_2_HZ, WRONG_TONE_UNITS);
    });
    // Other ports are dropped but the order stays, as the sequence itself is under test.
    std::vector<PortWrite> sound;
    for (const PortWrite& w : machine.pc().ports.writes())
        if (w.port == port::SYSTEM_CONTROL || w.port == port::TIMER_CONTROL || w.port == port::TIMER_2)
            sound.push_back(w);
    // Bit 0 gates timer 2 and bit 1 lets its output through to the speaker.
    auto on = static_cast<uint8_t>(before | 0x03);
    auto off = static_cast<uint8_t>(before & ~0x03);
    // 1193180 / 702 = 1699 (06A3h), 1193180 / 800 = 1491 (05D3h).
    std::vector<PortWrite> expected = {{0x61, on}, {0x43, 0xB6}, {0x42, 0xA3}, {0x42, 0x06}, {0x61, off},
                                       {0x61, on}, {0x43, 0xB6}, {0x42, 0xD3}, {0x42, 0x05}, {0x61, off}};
    // B6h selects timer 2, low byte then high byte, square wave, which is why A3h goes out before
    // 06h.
    EXPECT_EQ(sound, expected);
    EXPECT_EQ(machine.pc().ports.tones(), wrongTones());
    // Each tone holds the caller for its full length, and nothing else moves the clock.
    EXPECT_EQ(machine.now(), 2 * Pc::delayLength(WRONG_TONE_UNITS));
    (void)shell;
}

}  // namespace
}  // namespace vexta
