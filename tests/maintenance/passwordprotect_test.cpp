#include "maintenance/passwordprotect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <new>
#include <string>

#include "platform/pc.h"
#include "services/passwordform.h"
#include "shell.h"
#include "support/casename.h"
#include "support/dialogscript.h"
#include "support/executablecopy.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using namespace std::string_literals;
using test::attrAt;
using test::attrsAre;
using test::ExecutableCopy;
using test::key;
using test::RunEnd;
using test::Steps;
using test::TestMachine;
using test::textAt;
using test::times;
using test::typed;

PasswordForm formOf(std::string_view text)
{
    std::optional<PasswordForm> form = encodePassword({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    EXPECT_TRUE(form.has_value());
    return form.value_or(PasswordForm{});
}

std::span<const uint8_t> recordBytes(const SettingsBlock& block)
{
    return block.bytes().subspan(PASSWORD_RECORD_OFFSET, PASSWORD_RECORD_SIZE);
}

const Steps YES = typed("y");
const Steps NO = typed("n");
// From the entry through all seven flags to "Save Password (Y/N)".
const Steps TO_SAVE = times(8, scan::ENTER);

// The flags in the order of the questions: DOS prompt, Switch Sys, A, B, C, Quit, Make Bat.
using Flags = std::array<uint8_t, 7>;
Flags flagsOf(const PasswordRecord& r)
{
    return {r.protectDosPrompt, r.protectSwitchSys, r.protectCommandA, r.protectCommandB,
            r.protectCommandC,  r.protectQuit,      r.makeBat};
}

// A top or bottom line of the warning box: its corners and the double line between them.
std::string boxLine(char left, char right)
{
    std::string line(28, '\xCD');
    line.front() = left;
    line.back() = right;
    return line;
}

TEST(PasswordProtect, ShowsTheWarningTheEntryAndTheQuestions)
{
    TestMachine machine;
    machine.settings().PasswordRecord.protectQuit = 1;
    ASSERT_EQ(machine.run(runPasswordProtect).how, RunEnd::ScriptUsedUp);
    const Pc& pc = machine.pc();
    EXPECT_EQ(textAt(pc, 1, 31, 18), " PassWord Protect ");
    EXPECT_TRUE(attrsAre(pc, 1, 31, 18, 0x07));
    EXPECT_EQ(textAt(pc, 5, 26, 28), boxLine('\xC9', '\xBB'));
    EXPECT_EQ(textAt(pc, 6, 26, 28), "\xBA      !! WARNING !!       \xBA");
    EXPECT_EQ(textAt(pc, 7, 26, 28), "\xBA   Password Protection    \xBA");
    EXPECT_EQ(textAt(pc, 8, 26, 28), "\xBA Prevent Changes to vEXTA \xBA");
    EXPECT_EQ(textAt(pc, 10, 26, 28), boxLine('\xC8', '\xBC'));
    for (int row = 5; row <= 8; ++row) EXPECT_TRUE(attrsAre(pc, row, 26, 28, 0x47)) << row;
    EXPECT_TRUE(attrsAre(pc, 10, 26, 28, 0x47));
    EXPECT_TRUE(attrsAre(pc, 9, 26, 8, 0x47) && attrsAre(pc, 9, 45, 9, 0x47));
    EXPECT_TRUE(attrsAre(pc, 9, 34, 2, 0x70) && attrsAre(pc, 9, 37, 8, 0x70));
    EXPECT_EQ(textAt(pc, 9, 36, 1), "\x16");
    EXPECT_EQ(attrAt(pc, 9, 36), 0xF0);
    EXPECT_EQ(textAt(pc, 12, 15, 32), "Acknowledge Password For:  (Y/N)");
    EXPECT_EQ(textAt(pc, 13, 30, 15), "DOS Prompt    N");
    EXPECT_EQ(textAt(pc, 14, 30, 15), "Switch Sys    N");
    EXPECT_EQ(textAt(pc, 15, 29, 16), "Command \"A\"    N");
    EXPECT_EQ(textAt(pc, 16, 29, 16), "Command \"B\"    N");
    EXPECT_EQ(textAt(pc, 17, 29, 16), "Command \"C\"    N");
    EXPECT_EQ(textAt(pc, 18, 30, 15), "Quit vEXTA    Y");
    EXPECT_EQ(textAt(pc, 20, 57, 13), "Make Bat    N");
    EXPECT_EQ(textAt(pc, 21, 52, 19), "Save Password (Y/N)");
    EXPECT_EQ(textAt(pc, 24, 17, 43), "          Please Enter Your PassWord       ");
    EXPECT_EQ(textAt(pc, 22, 2, 76), std::string(76, '\xC4'));
}

// Each typed character shows as "x" with the mark after it; Backspace to nothing brings the
// prompt back.
TEST(PasswordProtect, TheEntryShowsAnXForEachCharacter)
{
    TestMachine machine;
    machine.type("aB");
    ASSERT_EQ(machine.run(runPasswordProtect).how, RunEnd::ScriptUsedUp);
    EXPECT_EQ(textAt(machine.pc(), 9, 36, 3), "xx\x16");
    EXPECT_TRUE(attrsAre(machine.pc(), 9, 36, 2, 0x70));
    EXPECT_EQ(attrAt(machine.pc(), 9, 38), 0xF0);
    EXPECT_EQ(textAt(machine.pc(), 24, 21, 36), " Use BackSpace Key to Correct Input ");

    TestMachine removed;
    removed.type("aB")
        .press(namedKey(scan::BACKSPACE))
        .press(namedKey(scan::BACKSPACE))
        .press(namedKey(scan::BACKSPACE));
    ASSERT_EQ(removed.run(runPasswordProtect).how, RunEnd::ScriptUsedUp);
    EXPECT_EQ(textAt(removed.pc(), 9, 36, 3), "\x16\0\0"s);
    EXPECT_EQ(textAt(removed.pc(), 24, 17, 43), "          Please Enter Your PassWord       ");
}

// The questions are walked with a blinking mark; Up from the first goes back to the entry.
TEST(PasswordProtect, TheQuestionMarkWalksTheQuestions)
{
    struct Case {
        Steps steps;
        int markRow, markColumn;  // the one blinking 0x16 of the screen
        uint8_t attr;
    } cases[] = {
        {typed("ab") + times(1, scan::ENTER), 13, 46, 0x97},
        {typed("ab") + times(1, scan::TAB) + times(1, scan::DOWN), 14, 46, 0x97},
        {typed("ab") + times(8, scan::ENTER), 21, 71, 0x97},
        {typed("ab") + times(8, scan::ENTER) + times(1, scan::UP), 20, 71, 0x97},
        {typed("ab") + times(1, scan::ENTER) + times(1, scan::UP), 9, 38, 0xF0},
        // Enter with nothing typed stays in the entry.
        {times(1, scan::ENTER), 9, 36, 0xF0},
    };
    for (const Case& c : cases) {
        TestMachine machine;
        test::script(machine, c.steps);
        ASSERT_EQ(machine.run(runPasswordProtect).how, RunEnd::ScriptUsedUp);
        const Pc& pc = machine.pc();
        EXPECT_EQ(textAt(pc, c.markRow, c.markColumn, 1), "\x16") << c.markRow;
        EXPECT_EQ(attrAt(pc, c.markRow, c.markColumn), c.attr) << c.markRow;
        int marks = 0;
        for (int row = 2; row < 22; ++row)
            for (int column = 2; column < 78; ++column) marks += pc.video.character(row, column) == 0x16;
        EXPECT_EQ(marks, 1) << c.markRow;
    }
}

struct SaveCase {
    const char* name;
    Steps steps;
    std::string password;  // as it must match
    Flags flags;
};

class SavePassword : public ::testing::TestWithParam<SaveCase> {};

// Y at "Save Password (Y/N)": the hash of the whole typed text goes into the record, protection
// goes on, and the record reaches the executable at once.
TEST_P(SavePassword, WritesTheRecordWithTheStoredFormOfTheTypedText)
{
    const SaveCase& c = GetParam();
    TestMachine machine;
    ExecutableCopy copy(machine);
    test::script(machine, c.steps);
    ASSERT_EQ(machine.run(runPasswordProtect).how, RunEnd::Returned);

    Shell& shell = machine.shell();
    const PasswordRecord& record = shell.settings.block.PasswordRecord;
    EXPECT_EQ(record.passwordOn, 1);
    EXPECT_TRUE(sameForm(record.password, formOf(c.password)));
    EXPECT_EQ(flagsOf(record), c.flags);
    EXPECT_EQ(copy.content(), copy.originalWith(recordBytes(shell.settings.block), PASSWORD_RECORD_OFFSET));
    EXPECT_EQ(shell.settings.SettingsChanged, 0);
    EXPECT_EQ(shell.flags.leaveMenuBar, 0);
    EXPECT_EQ(shell.maintenance.TypedCount, 0);

    // The main screen is back, with the check marks of the protected commands.
    const Pc& pc = machine.pc();
    for (int i = 0; i < 3; ++i) {
        bool marked = c.flags[static_cast<size_t>(2 + i)] == 1;
        EXPECT_EQ(textAt(pc, 5 + i, 4, 1), marked ? "\xFB" : " ") << i;
    }
    EXPECT_EQ(textAt(pc, 24, 0, 80), std::string(80, '\0'));
    // The characters of the password were not left in the keyboard ring.
    const BiosDataArea& bda = pc.bda;
    for (uint16_t at = bda::KEYBOARD_RING; at < bda::KEYBOARD_RING_END; at = static_cast<uint16_t>(at + 2)) {
        auto character = static_cast<char>(bda.word(at) & 0xFF);
        EXPECT_EQ(c.password.find(static_cast<char>(std::toupper(character))), std::string::npos) << std::hex << at;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Saves, SavePassword,
    ::testing::Values(
        SaveCase{"Typed", typed("secret") + TO_SAVE + YES, "SECRET", {}},
        SaveCase{"SeventhIgnored", typed("secrets") + TO_SAVE + YES, "SECRET", {}},
        SaveCase{"OutsideCharactersIgnored", typed("se c{r~et") + TO_SAVE + YES, "SECRET", {}},
        SaveCase{"Corrected", typed("secrex") + times(1, scan::BACKSPACE) + typed("t") + TO_SAVE + YES, "SECRET", {}},
        SaveCase{"UpFromTheFirstQuestion", typed("abc") + times(1, scan::ENTER) + times(1, scan::UP) + typed("d") +
                                               TO_SAVE + YES,
                 "ABCD", {}},
        SaveCase{"TabFromSavePassword", typed("abc") + TO_SAVE + times(1, scan::TAB) + typed("d") + TO_SAVE + YES, "ABCD",
                 {}},
        SaveCase{"Flags", typed("pw") + times(1, scan::ENTER) + YES + times(2, scan::DOWN) + YES +
                              times(1, scan::TAB) + YES + NO + times(2, scan::ENTER) + YES + times(2, scan::ENTER) + YES,
                 "PW", {1, 0, 1, 0, 0, 1, 0}},
        SaveCase{"UpFromSavePassword", typed("pw") + TO_SAVE + times(1, scan::UP) + YES + times(1, scan::ENTER) + YES,
                 "PW", {0, 0, 0, 0, 0, 0, 1}},
        SaveCase{"YThenNThenY", typed("pw") + times(3, scan::ENTER) + YES + NO + YES + times(6, scan::ENTER) + YES, "PW",
                 {0, 0, 1, 0, 0, 0, 0}}),
    test::ByName{});
// clang-format on

struct LeaveCase {
    const char* name;
    Steps steps;
    bool f2;
    Flags flags;  // in memory afterwards
};

class LeaveUnprotected : public ::testing::TestWithParam<LeaveCase> {};

// Every other way out leaves protection off and the file as it was; answered flags stay in memory.
TEST_P(LeaveUnprotected, LeavesProtectionOffAndTheFileUntouched)
{
    const LeaveCase& c = GetParam();
    TestMachine machine;
    ExecutableCopy copy(machine);
    test::script(machine, c.steps);
    ASSERT_EQ(machine.run(runPasswordProtect).how, RunEnd::Returned);
    const PasswordRecord& record = machine.shell().settings.block.PasswordRecord;
    EXPECT_EQ(record.passwordOn, 0);
    EXPECT_EQ(record.password, PasswordForm{});
    EXPECT_EQ(flagsOf(record), c.flags);
    EXPECT_EQ(copy.content(), copy.original());
    EXPECT_EQ(machine.shell().flags.leaveMenuBar, c.f2 ? 1 : 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Leaves, LeaveUnprotected,
    ::testing::Values(
        LeaveCase{"NAtSavePassword", typed("secret") + TO_SAVE + NO, false, {}},
        LeaveCase{"EscInTheEntry", typed("secret") + times(1, scan::ESC), false, {}},
        LeaveCase{"EscInAQuestion", typed("pw") + times(1, scan::ENTER) + YES + times(1, scan::ESC), false,
                  {1, 0, 0, 0, 0, 0, 0}},
        LeaveCase{"EscAtSavePassword", typed("pw") + TO_SAVE + times(1, scan::ESC), false, {}},
        LeaveCase{"F2InTheEntry", typed("pw") + times(1, test::F2), true, {}},
        LeaveCase{"F2InAQuestion", typed("pw") + times(2, scan::ENTER) + YES + times(1, test::F2), true,
                  {0, 1, 0, 0, 0, 0, 0}},
        LeaveCase{"F2AtSavePassword", typed("pw") + TO_SAVE + times(1, test::F2), true, {}},
        // Enter with nothing typed does not reach the questions: the Y is typed into the password.
        LeaveCase{"EnterWithNothingTyped", times(1, scan::ENTER) + YES + times(1, scan::ESC), false, {}}),
    test::ByName{});
// clang-format on

// The typed text lives in the screen's own buffer, and nothing of it is left there once the
// screen lets it go, whichever way it was left.
TEST(TypedPassword, NothingOfTheTypedTextOutlivesIt)
{
    alignas(TypedPassword) std::array<unsigned char, sizeof(TypedPassword)> storage{};
    auto* typed = new (storage.data()) TypedPassword;
    const std::string_view text = "SECRET";
    std::copy(text.begin(), text.end(), typed->text.begin());
    ASSERT_NE(std::search(storage.begin(), storage.end(), text.begin(), text.end()), storage.end());
    typed->~TypedPassword();
    EXPECT_EQ(std::count(storage.begin(), storage.end(), 0), static_cast<std::ptrdiff_t>(storage.size()));
}

// Entering the screen with protection on removes it at once, in memory and in the file; the
// flags keep their values.
TEST(PasswordProtect, EnteringWithProtectionOnRemovesItAtOnce)
{
    TestMachine machine;
    ExecutableCopy copy(machine);
    PasswordRecord& record = machine.settings().PasswordRecord;
    record.password = formOf("SECRET");
    record.passwordOn = 1;
    record.protectCommandB = 1;
    machine.press(namedKey(scan::ESC));
    ASSERT_EQ(machine.run(runPasswordProtect).how, RunEnd::Returned);
    EXPECT_EQ(record.password, PasswordForm{});
    EXPECT_EQ(record.passwordOn, 0);
    EXPECT_EQ(record.protectCommandB, 1);
    EXPECT_EQ(copy.content(), copy.originalWith(recordBytes(machine.settings()), PASSWORD_RECORD_OFFSET));
    EXPECT_EQ(copy.block()[PASSWORD_RECORD_OFFSET + 7], 0);
    EXPECT_EQ(textAt(machine.pc(), 6, 4, 1), " ");
}

}  // namespace
}  // namespace vexta
