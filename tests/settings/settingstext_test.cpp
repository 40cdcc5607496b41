/*
 * Checks the text form of the settings block in both directions: settingsText writes a block out
 * as lines, and readSettingsText applies such lines over a block that already holds values and
 * returns the problems it met. Round trips compare blocks byte for byte, so a single altered byte
 * fails. mergedChanges is checked with one common base and two edited copies. The last test holds
 * the field table to the block's layout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screen/fields.h"
#include "settings/settingsblock.h"
#include "settings/settingsfields.h"
#include "settings/settingstext.h"
#include "support/casename.h"

namespace vexta {
namespace {

std::vector<uint8_t> bytesOf(const SettingsBlock& block) { return {block.bytes().begin(), block.bytes().end()}; }

// Every kind of byte a field can hold: quotes, backslashes, controls, the upper half, zeros
// inside a text, flags that are neither 0 nor 1.
SettingsBlock cleared()
{
    SettingsBlock block{};
    // The reader takes minutes from 1 to 59 only, so a block of nothing but zeros could not be
    // read back; 1 is the lowest value that can.
    block.saverMinutes = 1;
    return block;
}

SettingsBlock unusualBlock()
{
    SettingsBlock block{};
    for (size_t i = 0; i < 50; ++i) block.headerText[i] = static_cast<uint8_t>(0x80 + i);
    block.headerDesigned = 1;
    const std::string command = "ECHO \"C:\\\" \x01\x1F\x7F\xFF";
    std::copy(command.begin(), command.end(), block.commands[0].begin());
    block.commands[5] = {'A', 0, 'B', 0, 0, 'C'};  // bytes after a zero are kept too
    // Outside quotes an equals sign ends the name and a number sign starts a comment, so a full
    // field of both shows that quotes take that meaning away.
    for (size_t i = 0; i < 50; ++i) block.commands[21][i] = static_cast<uint8_t>(i % 2 ? '#' : '=');
    setText(block.descriptions[3], "Lohn \x84nderung");
    block.julianEnabled = 255;
    // Seven bytes give 14 hex digits, 009AFF10017E00; the zeros at both ends must survive.
    block.PasswordRecord.password = {0x00, 0x9A, 0xFF, 0x10, 0x01, 0x7E, 0x00};
    block.PasswordRecord.passwordOn = 1;
    block.PasswordRecord.reserved = 0xA5;
    block.PasswordRecord.protectCommandC = 1;
    block.PasswordRecord.makeBat = 1;
    block.saverEnabled = 1;
    block.saverMinutes = 59;
    return block;
}

TEST(SettingsText, GivesBackEveryByteOfTheBlock)
{
    for (const SettingsBlock& original : {unusualBlock(), shippedSettings(), cleared()}) {
        std::string text = settingsText(original);
        // Each text is read over two different blocks, because a field missing from the text would
        // keep the value below it, and that goes unseen when both values happen to be the same.
        for (SettingsBlock below : {SettingsBlock{}, shippedSettings()}) {
            EXPECT_TRUE(readSettingsText(text, below).empty()) << text;
            EXPECT_EQ(bytesOf(below), bytesOf(original)) << text;
        }
    }
}

TEST(SettingsText, NamesEachFieldOnALineOfItsOwn)
{
    std::string text = settingsText(unusualBlock());
    // The newlines on both sides make each entry match a whole line. Zeros at the end of a text
    // are not written, as command.F stops at C, and an empty field still gets its line.
    for (const char* line : {
             "\nheader.designed = 1\n",
             "\ncommand.A = \"ECHO \\\"C:\\\\\\\" \\x01\\x1F\\x7F\\xFF\"\n",
             "\ncommand.F = \"A\\x00B\\x00\\x00C\"\n",
             "\ncommand.V = \"=#=#=#=#=#=#=#=#=#=#=#=#=#=#=#=#=#=#=#=#=#=#=#=#=#\"\n",
             "\ncommand.B = \"\"\n",
             "\ndescription.D = \"Lohn \\x84nderung\"\n",
             "\njulian = 255\n",
             "\npassword.record = 009AFF10017E00\n",
             "\npassword.on = 1\n",
             "\nprotect.dosPrompt = 0\n",
             "\nreserved = 165\n",
             "\nprotect.commandC = 1\n",
             "\nmakeBat = 1\n",
             "\nsaver.enabled = 1\n",
             "\nsaver.minutes = 59\n",
         })
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_EQ(text.find("command.W"), std::string::npos);
    // 59 fields take one line each, and two more lines belong to none of them.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + 59);
}

TEST(SettingsText, TakesBlanksCommentsAndAnyOrder)
{
    SettingsBlock block = shippedSettings();
    const char* file =
        "# the accounts menu\n"
        "\n"
        "   saver.minutes=12   # a quarter hour, nearly\n"
        "command.B\t=\t\"CD \\\\LEDGER\"  # the ledger\r\n"
        "header = \"# not a comment\"\n"
        "command.B = \"later lines win\"\n";
    // None of this counts as a problem, not even naming command.B twice: lines are applied in
    // order, so the last one stays.
    EXPECT_TRUE(readSettingsText(file, block).empty());
    EXPECT_EQ(block.saverMinutes, 12);
    EXPECT_EQ(textOf(block.commands[1]), "later lines win");
    EXPECT_EQ(textOf(block.headerText), "# not a comment");
    EXPECT_EQ(textOf(block.descriptions[0]), "Command Description......");
}

// One faulty text and the report it must give. The message is the part after the path and line
// number; unknownName sets a name that fits no field apart from a bad value.
struct BadFile {
    const char* name;
    std::string text;
    int line;
    std::string message;
    bool unknownName = false;
};

class BadSettingsFile : public ::testing::TestWithParam<BadFile> {};

// A bad line leaves its field as it was below, the lines around it are taken.
TEST_P(BadSettingsFile, IsToldByLineAndLeavesTheFieldAsItWas)
{
    const BadFile& bad = GetParam();
    SettingsBlock block = shippedSettings();
    setText(block.commands[2], "below");
    std::string text = "command.A = \"before\"\n" + bad.text + "\ndescription.A = \"after\"\n";
    std::vector<SettingsProblem> problems = readSettingsText(text, block);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].line, bad.line);
    EXPECT_EQ(problemText("/etc/vexta/settings", problems[0]),
              "/etc/vexta/settings:" + std::to_string(bad.line) + ": " + bad.message);
    EXPECT_EQ(problems[0].unknownName, bad.unknownName);
    EXPECT_EQ(textOf(block.commands[0]), "before");
    EXPECT_EQ(textOf(block.commands[2]), "below");
    EXPECT_EQ(textOf(block.descriptions[0]), "after");
    EXPECT_EQ(block.saverMinutes, 3);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lines, BadSettingsFile, ::testing::Values(
    BadFile{"UnknownName", "command.W = \"DIR\"", 2, "unknown name \"command.W\" ignored", true},
    BadFile{"BadEscape", "command.C = \"DIR \\q\"", 2,
            "bad escape in the text of command.C: only \\xNN, \\\\ and \\\" are known"},
    BadFile{"ShortEscape", "command.C = \"DIR \\x4\"", 2,
            "bad escape in the text of command.C: only \\xNN, \\\\ and \\\" are known"},
    BadFile{"TextTooLong", "command.C = \"" + std::string(51, 'x') + "\"", 2,
            "the text of command.C is too long: at most 50 characters"},
    BadFile{"DescriptionTooLong", "description.C = \"" + std::string(26, 'x') + "\"", 2,
            "the text of description.C is too long: at most 25 characters"},
    BadFile{"TruncatedLine", "command.C = \"CD \\\\LED", 2, "the text of command.C has no closing quote"},
    BadFile{"TruncatedName", "comma", 2, "not a \"name = value\" line"},
    BadFile{"BinaryJunk", std::string("\x7f" "ELF\x02\x01\x01\x00\x00=\x9c\x03", 13), 2, "not a \"name = value\" line"},
    BadFile{"ControlInText", "command.C = \"a\tb\"", 2,
            "the text of command.C holds a control byte; write it as \\xNN"},
    BadFile{"NotQuoted", "command.C = DIR", 2, "command.C takes a text in double quotes"},
    BadFile{"TextAfterQuote", "command.C = \"DIR\" /W", 2, "unexpected text after the value of command.C"},
    BadFile{"MinutesZero", "saver.minutes = 0", 2, "saver.minutes takes a number from 1 to 59"},
    BadFile{"MinutesSixty", "saver.minutes = 60", 2, "saver.minutes takes a number from 1 to 59"},
    BadFile{"FlagTooLarge", "julian = 256", 2, "julian takes a number from 0 to 255"},
    BadFile{"NegativeFlag", "makeBat = -1", 2, "makeBat takes a number from 0 to 255"},
    BadFile{"HexTooShort", "password.record = 9A9B", 2, "password.record takes 14 hex digits"},
    BadFile{"HexNotHex", "password.record = 9A9B9C9D9E9FZZ", 2, "password.record takes 14 hex digits"}),
    test::ByName{});
// clang-format on

TEST(SettingsText, JunkOnManyLinesIsToldLineByLine)
{
    SettingsBlock block = shippedSettings();
    std::string junk;
    // 37 is odd, so the first 256 steps give every byte value once. The newline comes at i = 194,
    // where 7178 % 256 is 10, and splits the junk into two lines.
    for (int i = 0; i < 300; ++i) junk.push_back(static_cast<char>((i * 37) % 256));
    std::vector<SettingsProblem> problems = readSettingsText(junk, block);
    EXPECT_FALSE(problems.empty());
    // Strictly rising numbers mean at most one problem for a line, told in file order.
    for (size_t i = 1; i < problems.size(); ++i) EXPECT_GT(problems[i].line, problems[i - 1].line);
    EXPECT_EQ(bytesOf(block), bytesOf(shippedSettings()));
}

// Two runs read the same block; each saves what it changed over what the other saved.
TEST(MergedChanges, KeepsTheOtherRunsFieldsAndTakesThisRunsChanges)
{
    // Comparing with base tells a change from a value merely carried along. Both copies change
    // command C, where mine must win; only theirs changes B and the minutes, only mine changes D.
    SettingsBlock base = shippedSettings();
    SettingsBlock theirs = base;
    setText(theirs.commands[1], "theirs B");
    setText(theirs.commands[2], "theirs C");
    theirs.saverMinutes = 7;
    SettingsBlock mine = base;
    setText(mine.commands[2], "mine C");
    setText(mine.commands[3], "mine D");

    SettingsBlock merged = mergedChanges(base, mine, theirs);
    EXPECT_EQ(textOf(merged.commands[1]), "theirs B");
    EXPECT_EQ(textOf(merged.commands[2]), "mine C");
    EXPECT_EQ(textOf(merged.commands[3]), "mine D");
    EXPECT_EQ(merged.saverMinutes, 7);

    // Only the fields of the range are written: the password record alone.
    mine.PasswordRecord.passwordOn = 1;
    // The offset and size limit what is taken from mine: command C lies outside, so theirs stays
    // even though mine changed it, and D stays empty as in theirs.
    SettingsBlock record = mergedChanges(base, mine, theirs, PASSWORD_RECORD_OFFSET, PASSWORD_RECORD_SIZE);
    EXPECT_EQ(record.PasswordRecord.passwordOn, 1);
    EXPECT_EQ(textOf(record.commands[2]), "theirs C");
    EXPECT_EQ(textOf(record.commands[3]), "");
}

TEST(SettingsFields, CoverEveryByteOfTheBlockOnce)
{
    std::vector<int> covered(SETTINGS_BLOCK_SIZE, 0);
    // Counts how many fields claim each byte. at() throws for a field reaching past the block's
    // end, which fails the test.
    for (const SettingsField& field : settingsFields())
        for (size_t i = 0; i < field.width; ++i) ++covered.at(field.offset + i);
    // A count of 0 would be a byte that no field carries, a count of 2 one that two fields write.
    EXPECT_TRUE(std::all_of(covered.begin(), covered.end(), [](int n) { return n == 1; }));
    EXPECT_EQ(settingsFields().size(), 59u);
}

}  // namespace
}  // namespace vexta
