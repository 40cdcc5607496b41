/*
 * Runs the file strip tool on a simulated machine and compares the files it leaves on the drive,
 * and the screen it shows, with what is expected. The tool takes a typed file name and writes a
 * plain seven-bit copy with the extension STP next to the source. Most tests go through strip(),
 * which queues the name and Enter before it starts the run; loops over several inputs build a
 * machine for each pass, so that no output of an earlier pass is mistaken for a new one.
 */
#include "tools/filestrip.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "platform/strings/joined.h"
#include "shell.h"
#include "support/casename.h"
#include "support/dostree.h"
#include "support/testmachine.h"
#include "tools/toolchecks.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;
using test::attrAt;
using test::attrsAre;
using test::RunEnd;
using test::TestMachine;
using test::textAt;

const std::string SELECTION_LEGEND = "    Press Hi-Lited Key to make Selection   ";

// Appending byte by byte keeps zeros, at which a string made from a plain literal would end, and
// lets values above 0x7F be written as numbers.
std::string bytes(std::initializer_list<unsigned> values)
{
    std::string text;
    for (unsigned v : values) text.push_back(static_cast<char>(v));
    return text;
}

class FileStrip : public ::testing::Test {
protected:
    const fs::path& root() const { return machine.drive().root(); }
    void write(const std::string& path, const std::string& content) { machine.drive().write(path, content); }
    // Takes the path as the host spells it, with slashes and exact case, unlike the names typed
    // into the tool.
    std::string content(const std::string& path) { return test::contentOf(root() / path); }
    // The tool has to end by itself after Enter: it finds no further key in the script, so a wait
    // for one would give ScriptUsedUp.
    RunEnd strip(const std::string& typed)
    {
        machine.type(typed).press(namedKey(scan::ENTER));
        return machine.run(runFileStrip).how;
    }
    // Lists directories as well as files, which the counts in the tests must allow for. Directory
    // iteration has no fixed order, hence the sort.
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(root()))
            found.push_back(entry.path().lexically_relative(root()).string());
        std::sort(found.begin(), found.end());
        return found;
    }

    TestMachine machine;
};

TEST_F(FileStrip, ClearsTheTopBitAndBlanksControlsTildeAndDel)
{
    // The top bit goes first and the result is judged after that: 0xFF becomes 0x7F and then a
    // blank, while 0x8D and 0x8A become CR and LF and stay. 0x1A turns into a blank like other
    // controls and does not end the copy.
    write("LETTER.TXT", bytes({0x41, 0xC1, 0x09, 0x0D, 0x0A, 0x7E, 0xFF, 0x8D, 0x8A, 0x1A, 0x0C, 0x7D, 0x20, 0x00}));
    ASSERT_EQ(strip("LETTER.TXT"), RunEnd::Returned);
    EXPECT_EQ(content("LETTER.STP"),
              bytes({0x41, 0x41, 0x20, 0x0D, 0x0A, 0x20, 0x20, 0x0D, 0x0A, 0x20, 0x20, 0x7D, 0x20, 0x20}));
    EXPECT_EQ(content("LETTER.TXT").size(), 14u) << "the source stays as it was";
}

TEST_F(FileStrip, TheCopyHasTheSourcesByteCountAcrossBlocks)
{
    // An empty file, one byte short of 1000, exactly 1000, twice that, and a size with a part left
    // over.
    for (size_t size : {size_t{0}, size_t{999}, size_t{1000}, size_t{2000}, size_t{2500}}) {
        SCOPED_TRACE(size);
        TestMachine run;
        // 0xE1 without its top bit is 0x61, the letter a, so each byte shows that it was
        // converted.
        std::string source(size, '\xE1');
        run.drive().write("LETTER.TXT", source);
        run.type("LETTER.TXT").press(namedKey(scan::ENTER));
        ASSERT_EQ(run.run(runFileStrip).how, RunEnd::Returned);
        EXPECT_EQ(test::contentOf(run.drive().root() / "LETTER.STP"), std::string(size, 'a'));
    }
}

struct NameCase {
    const char* name;
    // Typed the DOS way, with backslashes and perhaps a drive; source and output are host paths
    // below the root.
    const char* typed;
    const char* source;
    const char* output;
};

class StripNames : public FileStrip, public ::testing::WithParamInterface<NameCase> {};

TEST_P(StripNames, TheCopyLiesNextToTheSourceWithoutItsLastExtension)
{
    // Only the last extension is replaced, so notes.2026.tar gives notes.2026.STP. A leading dot
    // does not begin an extension, so .profile gives .profile.STP. Blanks before the name are
    // skipped and those inside it kept.
    const NameCase& c = GetParam();
    write(c.source, "text");
    ASSERT_EQ(strip(c.typed), RunEnd::Returned);
    EXPECT_EQ(content(c.output), "text");
    // Source and copy make two entries; the directory DOCS is the third where there is one.
    EXPECT_EQ(names().size(), fs::path(c.output).has_parent_path() ? 3u : 2u);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Names, StripNames,
    ::testing::Values(NameCase{"extension", "LETTER.TXT", "LETTER.TXT", "LETTER.STP"},
                      NameCase{"noExtension", "README", "README", "README.STP"},
                      NameCase{"inADirectory", "DOCS\\MAIN.H", "DOCS/MAIN.H", "DOCS/MAIN.STP"},
                      NameCase{"withDrive", "C:\\DOCS\\MAIN.H", "DOCS/MAIN.H", "DOCS/MAIN.STP"},
                      NameCase{"leadingBlanks", "   LETTER.TXT", "LETTER.TXT", "LETTER.STP"},
                      NameCase{"twoDots", "notes.2026.tar", "notes.2026.tar", "notes.2026.STP"},
                      NameCase{"dotFile", ".profile", ".profile", ".profile.STP"},
                      NameCase{"longNameWithBlanks", "a long name of a report.text", "a long name of a report.text", "a long name of a report.STP"}),
    test::ByName{});
// clang-format on

TEST_F(FileStrip, AnExistingOutputIsReplaced)
{
    write("LETTER.TXT", "new");
    // Longer than the new text, so an output that was overwritten without being cut would keep its
    // tail.
    write("LETTER.STP", "an older and longer copy");
    ASSERT_EQ(strip("LETTER.TXT"), RunEnd::Returned);
    EXPECT_EQ(content("LETTER.STP"), "new");
}

TEST_F(FileStrip, AReadOnlyOutputStopsItWithNothingWritten)
{
    write("LETTER.TXT", "new");
    write("LETTER.STP", "kept");
    // Write permission is taken away from owner, group and others alike, which makes the file
    // read-only.
    fs::permissions(root() / "LETTER.STP", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    ASSERT_EQ(strip("LETTER.TXT"), RunEnd::Returned);
    EXPECT_EQ(content("LETTER.STP"), "kept");
}

TEST_F(FileStrip, ASourceThatIsItsOwnOutputIsLeftIntact)
{
    // The second spelling differs in case but finds the same file, so comparing the names letter
    // by letter would not be enough.
    for (const char* typed : {"LETTER.STP", "letter.stp"}) {
        SCOPED_TRACE(typed);
        TestMachine run;
        // The first two bytes would change if they were stripped, so equal content shows that
        // nothing was converted in place.
        std::string source = bytes({0xC1, 0x09, 0x42});
        run.drive().write("LETTER.STP", source);
        run.type(typed).press(namedKey(scan::ENTER));
        ASSERT_EQ(run.run(runFileStrip).how, RunEnd::Returned);
        EXPECT_EQ(test::contentOf(run.drive().root() / "LETTER.STP"), source);
    }
}

TEST_F(FileStrip, NothingIsWrittenForPatternsMissingFilesOrDirectories)
{
    write("LETTER.TXT", "text");
    fs::create_directory(root() / "DOCS.D");
    // The last entry leads back to the root directory and ends in a dot, which as a file name
    // would give ".STP".
    for (const char* typed : {"*.TXT", "LETTER.?XT", "MISSING.TXT", "DOCS.D", "DOCS.D\\..\\."}) {
        SCOPED_TRACE(typed);
        TestMachine run;
        run.drive().write("LETTER.TXT", "text");
        fs::create_directory(run.drive().root() / "DOCS.D");
        run.type(typed).press(namedKey(scan::ENTER));
        ASSERT_EQ(run.run(runFileStrip).how, RunEnd::Returned);
        EXPECT_FALSE(fs::exists(run.drive().root() / "LETTER.STP"));
        EXPECT_FALSE(fs::exists(run.drive().root() / "DOCS.STP"));
        EXPECT_FALSE(fs::exists(run.drive().root() / ".STP"));
    }
}

TEST_F(FileStrip, ShowsItsFieldAndTakesSpacesUpToSixtySevenCharacters)
{
    // Unlike the pattern field of File Find, this one takes blanks, even in front. Backspace
    // removes the A, and of the 70 letters 66 fit behind the blank; the other four are dropped.
    machine.type(" A").press(namedKey(scan::BACKSPACE)).type(std::string(70, 'x'));
    ASSERT_EQ(machine.run(runFileStrip).how, RunEnd::ScriptUsedUp);
    const Pc& pc = machine.pc();
    EXPECT_EQ(textAt(pc, 16, 9, 5), "Strip");
    EXPECT_EQ(textAt(pc, 17, 8, 68), joined({" ", std::string(66, 'x'), "\x16"}));
    EXPECT_TRUE(attrsAre(pc, 17, 8, 67, 0x07));
    // The blinking cursor stands behind the 67 characters, at column 8 + 67 = 75.
    EXPECT_EQ(attrAt(pc, 17, 75), 0x87);
    EXPECT_EQ(textAt(pc, 18, 7, 70), std::string(70, '\xC4'));
}

TEST_F(FileStrip, EscOrAnEmptyEntryEndsWithTheScreenRestored)
{
    for (Keystroke key : {namedKey(scan::ESC), namedKey(scan::ENTER)}) {
        TestMachine run;
        run.drive().write("LETTER.TXT", "text");
        // Sets the mark beforehand, so that its removal by the tool can be seen.
        putToolCheck(run.shell(), STRIP_CHECK);
        // Esc must discard a complete, valid name, while Enter is pressed on an empty field.
        run.type(key == namedKey(scan::ESC) ? "LETTER.TXT" : "").press(key);
        ASSERT_EQ(run.run(runFileStrip).how, RunEnd::Returned);
        EXPECT_FALSE(fs::exists(run.drive().root() / "LETTER.STP"));
        const Pc& pc = run.pc();
        EXPECT_EQ(textAt(pc, 6, 41, 1), " ") << "the S mark goes";
        EXPECT_EQ(textAt(pc, 17, 8, 68), std::string(68, '\0')) << "the prompt area is cleared";
        EXPECT_EQ(textAt(pc, 24, 18, 43), SELECTION_LEGEND);
        EXPECT_EQ(textAt(pc, 2, 4, 4), "    ");
    }
}

}  // namespace
}  // namespace vexta
