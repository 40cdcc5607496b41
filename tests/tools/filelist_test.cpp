/*
 * Runs the file list tool on a simulated machine and judges it by what the text screen holds. A
 * test puts files on the machine's drive, queues keystrokes and then starts runFileList, so the
 * script has to be laid down before the run. The run ends as Returned when the tool comes back by
 * itself, or as ScriptUsedUp when it waits for a key the script no longer has. The FileList
 * fixture keeps the pages that were answered and wiped, while the last page is read from the
 * screen afterwards.
 */
#include "tools/filelist.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "platform/strings/joined.h"
#include "screen/text.h"
#include "screen/video.h"
#include "shell.h"
#include "support/casename.h"
#include "support/testmachine.h"
#include "tools/toolsmenu.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::attrAt;
using test::attrsAre;
using test::RunEnd;
using test::TestMachine;
using test::textAt;

// 43 cells, exactly the stretch read from row 24, column 18. The blanks on both sides take part in
// the comparison, so remains of a longer text there would fail it.
const std::string PAGE_PROMPT = "    Press Space Bar To Continue Search     ";
const std::string SELECTION_LEGEND = "    Press Hi-Lited Key to make Selection   ";

// A list line as the screen shows it: the text from column 4 to 72, and the letters at 73-76.
struct Line {
    std::string text;
    std::string flags;
    // Lets whole vectors of lines be compared with one EXPECT_EQ.
    bool operator==(const Line&) const = default;
};

// GoogleTest prints differing lines through this; the brackets make blanks among the letters
// visible, as in "C:\READ.ME [A   ]".
std::ostream& operator<<(std::ostream& out, const Line& line) { return out << line.text << " [" << line.flags << "]"; }

// Cleared cells read as '\0' and others as spaces, so both count as blank at either end, while
// blanks inside the text stay. A text of nothing but blanks is emptied by the first loop, which
// leaves the second nothing to do.
std::string trimmed(std::string text)
{
    auto blank = [](char c) { return c == ' ' || c == '\0'; };
    while (!text.empty() && blank(text.back())) text.pop_back();
    size_t first = 0;
    while (first < text.size() && blank(text[first])) ++first;
    return text.substr(first);
}

// Empty rows are dropped, so an index is the row less 4 as long as the page has no gaps. Trimming
// also hides whether a line began at column 4 or 6; tests that care read the cells themselves.
std::vector<Line> pageLines(const Pc& pc)
{
    std::vector<Line> lines;
    // Rows 4 to 20 are the 17 lines of a page.
    for (int row = 4; row <= 20; ++row) {
        std::string text = trimmed(textAt(pc, row, 4, 69));
        if (!text.empty()) lines.push_back({text, textAt(pc, row, 73, 4)});
    }
    return lines;
}

std::vector<std::string> textsOf(const std::vector<Line>& lines)
{
    std::vector<std::string> texts;
    for (const Line& line : lines) texts.push_back(line.text);
    return texts;
}

// Looks beyond the list rows and across the full width, so that a path left just above or below
// the list is found too.
bool anyPathShown(const Pc& pc)
{
    for (int row = 2; row <= 21; ++row)
        if (textAt(pc, row, 0, 80).find("C:\\") != std::string::npos) return true;
    return false;
}

class FileList : public ::testing::Test {
protected:
    Shell& shell() { return machine.shell(); }
    const Pc& pc() { return machine.pc(); }
    const fs::path& root() const { return machine.drive().root(); }
    // The files are empty, since the checks concern names, letters and dates, not contents.
    void write(const std::string& path) { machine.drive().write(path, ""); }

    // Answers the page prompts with Space, keeping what each page showed; the run then stops at
    // the end message, which waits for Esc.
    RunEnd list(FileListMode mode, int pagePrompts)
    {
        // The answers are queued behind whatever the test has typed already and are played once
        // the run below starts. The idle second lets the page fill before it is read, and holds
        // Space back until the prompt is up, because a key typed earlier is thrown away.
        for (int i = 0; i < pagePrompts; ++i) {
            machine.idle(1s).act([this] {
                pages.push_back(pageLines(pc()));
                prompts.push_back(textAt(pc(), 24, 18, 43));
            });
            machine.press(namedKey(scan::SPACE));
        }
        return machine
            .run([mode](Shell& s) {
                // Must come before the list, in the same run. The File Today tests go through
                // here; the tests that call runFileList directly are File Find ones and do without
                // it.
                packTodayDate(s);
                runFileList(s, mode);
            })
            .how;
    }

    // pagePrompts has to match the number of full pages the search brings: with too few, the run
    // stops at a page prompt and the end message is not there to check.
    RunEnd find(const std::string& pattern, int pagePrompts = 0)
    {
        machine.type(pattern).press(namedKey(scan::ENTER));
        return list(FileListMode::FileFind, pagePrompts);
    }

    // Row 24 is shared: while a page prompt is up, these cells hold a part of it instead.
    std::string endMessage() { return textAt(pc(), 24, 33, 13); }
    std::string endCount() { return trimmed(textAt(pc(), 24, 49, 20)); }

    TestMachine machine;
    // One entry for each prompt answered through list(), in order. The page still on the screen at
    // the end is not among them.
    std::vector<std::vector<Line>> pages;
    std::vector<std::string> prompts;
};

// --- File Find -----------------------------------------------------------------------------

struct PatternCase {
    const char* name;
    const char* pattern;
    // In screen order, which is compared too: a directory's own files come before those of its
    // subdirectories, and case does not count, so pipe stands between AUTOEXEC.BAT and READ.ME.
    std::vector<Line> lines;
};

class FindPatterns : public FileList, public ::testing::WithParamInterface<PatternCase> {
protected:
    void SetUp() override
    {
        // The directory READY fits READ* but its notes.txt does not, so a search that listed
        // directories, or matched on the whole path, would give itself away in the prefix case.
        for (const char* name : {"AUTOEXEC.BAT", "READ.ME", "README", "readme.bat", ".profile", ".config/settings.bat",
                                 "READY/notes.txt", "sub/READER.DOC", "sub/x.BAT", "sub/.hidden"})
            write(name);
        // With owner_read alone the file can't be written, which earns it the R.
        fs::permissions(machine.drive().write("README.TXT", ""), fs::perms::owner_read);
        // A FIFO is neither a regular file nor a directory. It is listed under * with the letter S
        // alone.
        ASSERT_EQ(::mkfifo((root() / "pipe").c_str(), 0644), 0);
    }
};

TEST_P(FindPatterns, ListsTheMatchingFilesOfEveryDirectoryWithTheirLetters)
{
    // No page prompt is expected: the longest case has 12 lines, and it takes 17 to fill a page.
    ASSERT_EQ(find(GetParam().pattern), RunEnd::ScriptUsedUp);
    EXPECT_EQ(pageLines(pc()), GetParam().lines);
    EXPECT_EQ(endMessage(), "END OF SEARCH");
    EXPECT_EQ(endCount(), std::to_string(GetParam().lines.size()) + " FILE(S)");
    EXPECT_EQ(textAt(pc(), 2, 4, 4), "    ") << "Wait is gone";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Patterns, FindPatterns,
    ::testing::Values(
        PatternCase{"everything", "*",
                    {{"C:\\.profile", "AH  "},
                     {"C:\\AUTOEXEC.BAT", "A   "},
                     {"C:\\pipe", "   S"},
                     {"C:\\READ.ME", "A   "},
                     {"C:\\README", "A   "},
                     {"C:\\readme.bat", "A   "},
                     {"C:\\README.TXT", "A R "},
                     {"C:\\.config\\settings.bat", "A   "},
                     {"C:\\READY\\notes.txt", "A   "},
                     {"C:\\sub\\.hidden", "AH  "},
                     {"C:\\sub\\READER.DOC", "A   "},
                     {"C:\\sub\\x.BAT", "A   "}}},
        PatternCase{"prefix", "READ*",
                    {{"C:\\READ.ME", "A   "},
                     {"C:\\README", "A   "},
                     {"C:\\readme.bat", "A   "},
                     {"C:\\README.TXT", "A R "},
                     {"C:\\sub\\READER.DOC", "A   "}}},
        PatternCase{"noExtension", "README", {{"C:\\README", "A   "}}},
        PatternCase{"extension", "*.BAT",
                    {{"C:\\AUTOEXEC.BAT", "A   "},
                     {"C:\\readme.bat", "A   "},
                     {"C:\\.config\\settings.bat", "A   "},
                     {"C:\\sub\\x.BAT", "A   "}}}),
    test::ByName{});
// clang-format on

TEST_F(FileList, FindShowsTheFieldAndEditsThePatternInIt)
{
    drawToolsItems(shell());
    // Backspace takes the B, and the blank, backslash, slash and colon are refused. That leaves A
    // and C to M, 12 characters, which fill the field, so N, O and P are dropped.
    machine.type("AB").press(namedKey(scan::BACKSPACE)).type("C D\\/:EFGHIJKLMNOP");
    ASSERT_EQ(list(FileListMode::FileFind, 0), RunEnd::ScriptUsedUp);
    EXPECT_EQ(textAt(pc(), 14, 21, 9), "File Find");
    EXPECT_EQ(textAt(pc(), 15, 19, 13), "ACDEFGHIJKLM\x16");
    EXPECT_TRUE(attrsAre(pc(), 15, 19, 12, 0x07));
    // The cursor stands right behind the text, at column 19 + 12 = 31. 0x87 is the field's 0x07
    // with the blink bit 0x80 added.
    EXPECT_EQ(attrAt(pc(), 15, 31), 0x87);
    EXPECT_EQ(textAt(pc(), 16, 19, 13), std::string(13, '\xC4'));
    EXPECT_EQ(textAt(pc(), 5, 6, 22), "J - Toggle Julian Date") << "the items stay while the pattern is typed";
}

TEST_F(FileList, BackspaceBlanksTheCursorCellAndStepsBack)
{
    // Two backspaces undo AB. The third meets an empty field, where the cursor must stay at column
    // 19 instead of stepping out to the left.
    machine.type("AB")
        .press(namedKey(scan::BACKSPACE))
        .press(namedKey(scan::BACKSPACE))
        .press(namedKey(scan::BACKSPACE));
    ASSERT_EQ(list(FileListMode::FileFind, 0), RunEnd::ScriptUsedUp);
    EXPECT_EQ(textAt(pc(), 15, 19, 3), "\x16  ");
    EXPECT_EQ(attrAt(pc(), 15, 19), 0x87);
}

TEST(FileListEntry, EnterOnAnEmptyFieldOrEscReturnsWithoutSearching)
{
    for (Keystroke key : {namedKey(scan::ENTER), namedKey(scan::ESC)}) {
        TestMachine machine;
        machine.drive().write("README", "");
        Shell& s = machine.shell();
        s.video.CurrentAttr = 0x17;
        clearWorkArea(s);
        drawToolsItems(s);
        // Esc follows two typed letters, to show that a started pattern is given up; Enter comes
        // with nothing typed.
        machine.type(key == namedKey(scan::ESC) ? "RE" : "").press(key);
        // The script holds no further key, so Returned also shows that the tool did not go on to
        // an end message and wait there.
        ASSERT_EQ(machine.run([](Shell& sh) { runFileList(sh, FileListMode::FileFind); }).how, RunEnd::Returned);
        const Pc& p = machine.pc();
        EXPECT_EQ(textAt(p, 5, 43, 13), "F - File Find");
        // Zero cells, not spaces: the field and its title are cleared away.
        EXPECT_EQ(textAt(p, 15, 19, 13), std::string(13, '\0'));
        EXPECT_EQ(textAt(p, 14, 21, 9), std::string(9, '\0'));
        EXPECT_EQ(textAt(p, 2, 4, 4), "    ");
        EXPECT_EQ(textAt(p, 22, 2, 76), std::string(76, '\xC4'));
        EXPECT_EQ(textAt(p, 24, 18, 43), SELECTION_LEGEND);
        EXPECT_EQ(s.screen.FileNameText, decltype(s.screen.FileNameText){});
    }
}

// "." and ".." would name a directory, never a file: below x\y, ".." would search the root for
// the name "x" and list the file X there as if it were in x\y.
TEST(FileListEntry, NothingFoundNamesThePatternInTheMiddleOfRowTen)
{
    for (std::string pattern : {"NOPE*.X", ".", ".."}) {
        TestMachine machine;
        machine.drive().write("X", "");
        machine.drive().write("x/y/inner.txt", "");
        machine.type(pattern).press(namedKey(scan::ENTER));
        ASSERT_EQ(machine.run([](Shell& s) { runFileList(s, FileListMode::FileFind); }).how, RunEnd::ScriptUsedUp);
        std::string message = pattern + " Not Found";
        // Rounds to the left for odd lengths: "NOPE*.X Not Found" has 17 characters, and (80 - 17)
        // / 2 gives column 31.
        int column = (80 - static_cast<int>(message.size())) / 2;
        EXPECT_EQ(textAt(machine.pc(), 10, column, static_cast<int>(message.size())), message);
        EXPECT_FALSE(anyPathShown(machine.pc())) << pattern;
        EXPECT_EQ(trimmed(textAt(machine.pc(), 24, 49, 20)), "0 FILE(S)");
    }
}

// --- Pages ---------------------------------------------------------------------------------

TEST_F(FileList, TheSeventeenthLineBringsThePromptAndSpaceAnEmptyPage)
{
    // The numbers all have three digits, so name order and number order agree.
    for (int i = 0; i < 17; ++i) write(joined({"F", std::to_string(100 + i), ".TXT"}));
    // The prompt follows the seventeenth line even though no eighteenth comes, so after Space the
    // end message stands below an empty page.
    ASSERT_EQ(find("*.TXT", 1), RunEnd::ScriptUsedUp);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].size(), 17u);
    EXPECT_EQ(pages[0].front().text, "C:\\F100.TXT");
    EXPECT_EQ(pages[0].back().text, "C:\\F116.TXT");
    EXPECT_EQ(prompts[0], PAGE_PROMPT);
    EXPECT_TRUE(pageLines(pc()).empty());
    EXPECT_EQ(endMessage(), "END OF SEARCH");
    EXPECT_EQ(endCount(), "17 FILE(S)");
}

TEST_F(FileList, EveryOtherLineIsStripedFromTheFirstOfEachPage)
{
    for (int i = 0; i < 20; ++i) write(joined({"F", std::to_string(100 + i), ".TXT"}));
    std::vector<bool> striped;
    // Queued by hand instead of through find(), because the attributes must be read while the
    // first page is up; the Space that follows wipes it. The vector is captured by reference and
    // filled during the run.
    machine.type("*.*").press(namedKey(scan::ENTER)).idle(1s).act([&] {
        for (int row = 4; row <= 20; ++row) striped.push_back(attrsAre(pc(), row, 2, 76, 0x70));
    });
    machine.press(namedKey(scan::SPACE));
    ASSERT_EQ(list(FileListMode::FileFind, 0), RunEnd::ScriptUsedUp);
    ASSERT_EQ(striped.size(), 17u);
    // Index 0 is row 4, so rows 4, 6 and on to 20 are striped.
    for (size_t i = 0; i < striped.size(); ++i) EXPECT_EQ(striped[i], i % 2 == 0) << i;
    // A page has an odd number of lines. If the stripes simply alternated on, the eighteenth line
    // would come out plain here, so this proves that they start afresh.
    EXPECT_TRUE(attrsAre(pc(), 4, 2, 76, 0x70)) << "the second page starts striped";
    EXPECT_TRUE(attrsAre(pc(), 5, 2, 76, 0x17));
    EXPECT_TRUE(attrsAre(pc(), 6, 2, 76, 0x70));
    EXPECT_EQ(textsOf(pageLines(pc())), (std::vector<std::string>{"C:\\F117.TXT", "C:\\F118.TXT", "C:\\F119.TXT"}));
    EXPECT_EQ(endCount(), "20 FILE(S)");
}

TEST_F(FileList, EscAtThePagePromptEndsWithoutTheEndMessage)
{
    // Forty files would make pages of 17, 17 and 6 lines; a single Esc has to end the whole search
    // at the first prompt.
    for (int i = 0; i < 40; ++i) write(joined({"F", std::to_string(100 + i), ".TXT"}));
    machine.type("*.TXT").press(namedKey(scan::ENTER)).idle(1s).press(namedKey(scan::ESC));
    ASSERT_EQ(machine.run([](Shell& s) { runFileList(s, FileListMode::FileFind); }).how, RunEnd::Returned);
    EXPECT_FALSE(anyPathShown(pc()));
    EXPECT_EQ(textAt(pc(), 5, 43, 13), "F - File Find");
    EXPECT_EQ(textAt(pc(), 24, 18, 43), SELECTION_LEGEND);
    // The mark lives in the shell and would outlast this run if it stayed set.
    EXPECT_EQ(shell().tools.list.userAborted, 0);
}

TEST_F(FileList, KeysTypedBeforeThePromptAreThrownAway)
{
    for (int i = 0; i < 17; ++i) write(joined({"F", std::to_string(100 + i), ".TXT"}));
    // The Space typed with the pattern lands in the keyboard buffer before the prompt.
    machine.type("*.TXT").press(namedKey(scan::ENTER)).press(namedKey(scan::SPACE));
    // Had the early Space been accepted, the page would be wiped and row 24 would show the end
    // message. Instead the run stops with the prompt still waiting.
    ASSERT_EQ(machine.run([](Shell& s) { runFileList(s, FileListMode::FileFind); }).how, RunEnd::ScriptUsedUp);
    EXPECT_EQ(textAt(pc(), 24, 18, 43), PAGE_PROMPT);
    EXPECT_EQ(pageLines(pc()).size(), 17u);
}

// --- Lines ---------------------------------------------------------------------------------

TEST_F(FileList, LongLinesStartFurtherInAndTooLongOnesShowTheirEnd)
{
    // With "C:\" this makes a line of 43 characters. The three files stand for three layouts:
    // shown whole, shown from column 6 without the first 10 characters, and cut to the last 67.
    std::string fortyName = std::string(36, 'n') + ".TXT";
    std::string name70 = std::string(61, 'e') + ".TXT";  // "C:\" + dir "a" + "\" + 65 = 70
    std::string deep;
    // Three nested directories of 60 letters each, p, q and r, with two slashes between them: 182
    // characters.
    for (int i = 0; i < 3; ++i) deep += (i ? "/" : "") + std::string(60, static_cast<char>('p' + i));
    // 200 less 3 for "C:\", 182 for the directories, 1 for the last separator and 4 for the
    // extension leaves 10 letters.
    std::string name200 = std::string(200 - 3 - 182 - 1 - 4, 'z') + ".TXT";
    write(fortyName);
    write("a/" + name70);
    write(deep + "/" + name200);
    // The R tells this line's letters from those of the lines around it.
    fs::permissions(root() / "a" / name70, fs::perms::owner_read);
    ASSERT_EQ(find("*.TXT"), RunEnd::ScriptUsedUp);

    std::string line40 = "C:\\" + fortyName;
    EXPECT_EQ(textAt(pc(), 4, 4, static_cast<int>(line40.size())), line40) << "listed whole from column 4";

    std::string line70 = "C:\\a\\" + name70;
    ASSERT_EQ(line70.size(), 70u);
    EXPECT_EQ(textAt(pc(), 5, 4, 2), "  ");
    // Characters 10 to 69 of the path, in columns 6 to 65.
    EXPECT_EQ(textAt(pc(), 5, 6, 60), line70.substr(10));
    EXPECT_EQ(textAt(pc(), 5, 73, 4), "A R ");

    std::string dosDeep = deep;
    for (char& c : dosDeep)
        if (c == '/') c = '\\';
    std::string line200 = "C:\\" + dosDeep + "\\" + name200;
    ASSERT_EQ(line200.size(), 200u);
    EXPECT_EQ(textAt(pc(), 6, 6, 67), line200.substr(200 - 67)) << "shown by its end";
    EXPECT_EQ(textAt(pc(), 6, 73, 4), "A   ");
    // The third line of the page is striped across columns 2 to 77, the letters included.
    EXPECT_TRUE(attrsAre(pc(), 6, 2, 76, 0x70));
}

// Host names are UTF-8: a line shows each character as its glyph, one cell each, and "?" where
// the code page has none.
TEST_F(FileList, HostNamesShowByTheirGlyphs)
{
    // The accented e and u take two bytes each on the host but one cell each on the screen, 0x82
    // and 0x81 in code page 437.
    write("caf\xC3\xA9/men\xC3\xBC.txt");
    write("\xE6\x97\xA5.txt");
    ASSERT_EQ(find("*.TXT"), RunEnd::ScriptUsedUp);
    std::vector<std::string> texts = textsOf(pageLines(pc()));
    // Sorted so that the order of the lines plays no part in this test.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"C:\\?.txt", "C:\\caf\x82\\men\x81.txt"}));
}

TEST_F(FileList, LinesOfSixtySevenAndSeventySevenCharactersFitTheirRows)
{
    std::string name67 = std::string(60, 'a') + ".TXT";  // "C:\" + 64 = 67
    std::string name77 = std::string(70, 'b') + ".TXT";  // "C:\" + 74 = 77
    write(name67);
    write(name77);
    // Both lines just fit. From column 4, 67 characters end at column 70; 77 without the first 10
    // are 67 again, from column 6 to 72, right before the letters at 73.
    ASSERT_EQ(find("*.TXT"), RunEnd::ScriptUsedUp);
    EXPECT_EQ(textAt(pc(), 4, 4, 67), "C:\\" + name67);
    EXPECT_EQ(textAt(pc(), 5, 6, 67), ("C:\\" + name77).substr(10));
    EXPECT_EQ(textAt(pc(), 5, 73, 4), "A   ");
}

// --- File Today and Directories ------------------------------------------------------------

std::time_t localTime(int year, int month, int day, int hour, int minute)
{
    // tm counts years from 1900 and months from 0, so June 2025 goes in as 125 and 5. The seconds
    // stay zero.
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    // Leaves it to mktime to find out whether daylight saving time applies on that date; a fixed 0
    // could shift a summer time by an hour, and 23:59 into the next day.
    when.tm_isdst = -1;
    return std::mktime(&when);
}

void setWritten(const fs::path& file, std::time_t when)
{
    // The first entry is the access time, the second the modification time.
    struct timespec times[2] = {{when, 0}, {when, 0}};
    // A failed ASSERT leaves only this helper: the test is marked as failed but goes on.
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

TEST_F(FileList, TodayListsOnlyFilesWrittenTodayWithoutThePattern)
{
    machine.setClock({2025, 6, 15, 0, 14, 30, 0, 0});
    // The first and the last minute of the day both count as today, while 23:59 of the day before
    // does not.
    setWritten(machine.drive().write("early.txt", ""), localTime(2025, 6, 15, 0, 0));
    setWritten(machine.drive().write("late.txt", ""), localTime(2025, 6, 15, 23, 59));
    setWritten(machine.drive().write("yesterday.txt", ""), localTime(2025, 6, 14, 23, 59));
    // Same day and month, so the year has to be compared as well.
    setWritten(machine.drive().write("lastyear.txt", ""), localTime(2024, 6, 15, 12, 0));
    setWritten(machine.drive().write("deep/.today", ""), localTime(2025, 6, 15, 9, 0));
    fs::create_directory(root() / "newdir");  // a directory written today is no file
    // Nothing is typed beforehand: this mode starts its search without asking for a pattern.
    ASSERT_EQ(list(FileListMode::FileToday, 0), RunEnd::ScriptUsedUp);
    EXPECT_EQ(pageLines(pc()),
              (std::vector<Line>{{"C:\\early.txt", "A   "}, {"C:\\late.txt", "A   "}, {"C:\\deep\\.today", "AH  "}}));
    EXPECT_EQ(endCount(), "3 FILE(S)");
}

TEST_F(FileList, TodayWithNothingWrittenTodaySaysSo)
{
    machine.setClock({2025, 6, 15, 0, 14, 30, 0, 0});
    setWritten(machine.drive().write("old.txt", ""), localTime(2025, 6, 14, 23, 59));
    ASSERT_EQ(list(FileListMode::FileToday, 0), RunEnd::ScriptUsedUp);
    // The message names *.* because no pattern was typed; 13 characters centre at column 33.
    EXPECT_EQ(textAt(pc(), 10, 33, 13), "*.* Not Found");
    EXPECT_EQ(endCount(), "0 FILE(S)");
}

TEST_F(FileList, DirectoriesStartWithTheRootAndCountIt)
{
    // create_directories makes ONE along the way, so there are four directories, and the root
    // brings the count to 5.
    for (const char* dir : {"ONE/TWO", "ONE/.git", "SIX"}) fs::create_directories(root() / dir);
    write("ONE/FILE.TXT");
    // Sets the attribute that the rows are compared with below.
    shell().video.CurrentAttr = 0x17;
    ASSERT_EQ(list(FileListMode::Directories, 0), RunEnd::ScriptUsedUp);
    // Each directory is followed by its own subdirectories before its next neighbour, so both
    // entries of ONE come before SIX. FILE.TXT must not show up.
    EXPECT_EQ(textsOf(pageLines(pc())),
              (std::vector<std::string>{"C:\\", "C:\\ONE", "C:\\ONE\\.git", "C:\\ONE\\TWO", "C:\\SIX"}));
    for (int row = 4; row <= 8; ++row) {
        EXPECT_TRUE(attrsAre(pc(), row, 2, 76, 0x17)) << "no stripes, row " << row;
        EXPECT_EQ(textAt(pc(), row, 73, 4), "    ") << "no letters, row " << row;
    }
    EXPECT_EQ(endCount(), "5 FILE(S)");
}

TEST_F(FileList, DirectoriesPageAfterSeventeenLinesWithTheRootOnTheFirst)
{
    for (int i = 0; i < 20; ++i) fs::create_directory(root() / joined({"D", std::to_string(10 + i)}));
    ASSERT_EQ(list(FileListMode::Directories, 1), RunEnd::ScriptUsedUp);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].front().text, "C:\\");
    // The root takes one of the 17 lines, which leaves 16 for D10 to D25; the other four
    // directories go to the second page.
    EXPECT_EQ(pages[0].back().text, "C:\\D25");
    EXPECT_EQ(textsOf(pageLines(pc())), (std::vector<std::string>{"C:\\D26", "C:\\D27", "C:\\D28", "C:\\D29"}));
    EXPECT_EQ(endCount(), "21 FILE(S)");
}

// --- The end -------------------------------------------------------------------------------

TEST_F(FileList, EscAfterTheEndPutsTheToolsMenuBackAndLeavesNothingBehind)
{
    write("README");
    std::array<uint8_t, 64> callersDta{};
    // The caller's disk transfer area must be in force again after the run. Its address is
    // compared below, so the array has to live until then.
    machine.pc().dos.setDta(callersDta);
    // The idle second makes Esc arrive at the end message instead of lying in the buffer ahead of
    // it.
    machine.type("README").press(namedKey(scan::ENTER)).idle(1s).press(namedKey(scan::ESC));
    ASSERT_EQ(machine.run([](Shell& s) { runFileList(s, FileListMode::FileFind); }).how, RunEnd::Returned);
    EXPECT_FALSE(anyPathShown(pc()));
    EXPECT_EQ(textAt(pc(), 7, 43, 14), "T - File Today");
    EXPECT_EQ(textAt(pc(), 24, 18, 43), SELECTION_LEGEND);
    EXPECT_EQ(textAt(pc(), 22, 2, 76), std::string(76, '\xC4'));
    EXPECT_EQ(machine.pc().dos.dta().data(), callersDta.data());
    // From here on the checks concern shell state that outlives the run: the walker's drive, the
    // mark that has the date redrawn, and the texts of the last search.
    EXPECT_EQ(shell().tools.walker.driveLetter, 'A');
    EXPECT_EQ(shell().flags.DateShownDay, DATE_REDRAW);
    EXPECT_EQ(shell().screen.FileNameText, decltype(shell().screen.FileNameText){});
    EXPECT_EQ(textOf(shell().tools.list.lineText), "");
    EXPECT_EQ(textOf(shell().tools.walker.searchSpec), "");
}

}  // namespace
}  // namespace vexta
