// DOS's internal commands typed at the interpreter, on real files of a test machine's drive.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/bios/scancodes.h"
#include "platform/command/interpreter.h"
#include "platform/pc.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;
using test::TestMachine;

std::string contentOf(const fs::path& file)
{
    // Binary mode leaves the bytes alone, so tests can tell "\r\n" from "\n". A file that cannot
    // be opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Local time, as the DOS file services pack it.
void stamp(const fs::path& path, int year, int month, int day, int hour, int minute)
{
    std::tm local{};
    // std::tm counts years from 1900 and months from 0. The -1 for tm_isdst lets mktime find out
    // whether summer time applies on that day.
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_isdst = -1;
    // The first entry is the time of access, the second that of the last change; both get the same
    // value.
    timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// Types lines at the interpreter of one machine that lives as long as the object, so the current
// folder, the environment and the error level carry over from one run to the next.
struct Lines {
    TestMachine machine;
    std::string run(std::initializer_list<std::string_view> lines)
    {
        machine.run([&](Shell& shell) {
            for (std::string_view line : lines) shell.pc.interpreter.runLine(line);
        });
        // Reads OUT.TXT in the root of the drive whatever the current folder is, which is why
        // lines run inside WORK redirect to \OUT.TXT. After lines that do not redirect there, this
        // is the text an earlier run left.
        return contentOf(machine.drive().root() / "OUT.TXT");
    }
    fs::path at(const std::string& relative) const { return machine.drive().root() / relative; }
    int errorLevel() { return machine.pc().interpreter.errorLevel(); }
};

// The tree every listing test reads: WORK with three files and a folder.
void makeTree(Lines& lines)
{
    lines.machine.drive().write("WORK/A.TXT", "abc");
    lines.machine.drive().write("WORK/readme", "12345");
    lines.machine.drive().write("WORK/notes.markdown", std::string(1234, 'n'));
    // No listing may show this file or count it.
    lines.machine.drive().write("WORK/.hidden", "h");
    fs::create_directory(lines.at("WORK/SUB"));
    // The stamps follow after the files and the folder are made, because a new entry changes the
    // time of the folder that holds it.
    stamp(lines.at("WORK/A.TXT"), 2026, 12, 22, 10, 8);
    stamp(lines.at("WORK/readme"), 2026, 1, 5, 15, 30);
    stamp(lines.at("WORK/notes.markdown"), 1999, 7, 4, 0, 1);
    stamp(lines.at("WORK/SUB"), 2026, 12, 22, 12, 0);
    stamp(lines.at("WORK"), 2026, 12, 21, 23, 59);
    stamp(lines.machine.drive().root(), 2026, 12, 20, 9, 0);
}

const std::string HEADER = "\r\n Volume in drive C has no label\r\n Directory of  C:\\WORK\r\n\r\n";

std::string withoutFreeBytes(const std::string& listing)
{
    // The number of free bytes depends on the host's disk, so the text is cut behind " File(s)",
    // which is 8 characters long. Without that line the listing comes back whole.
    size_t files = listing.rfind(" File(s)");
    return files == std::string::npos ? listing : listing.substr(0, files + 8);
}

TEST(DosDir, ListsNamesSizesAndStampsInColumns)
{
    Lines lines;
    makeTree(lines);
    std::string listing = lines.run({"CD WORK", "DIR > \\OUT.TXT"});
    // The entries . and .. count as files, which makes 6 with the three files and SUB. Hours run
    // from 12 to 11: one minute past midnight is 12:01a, noon is 12:00p. A name too long for the 8
    // and 3 columns is written whole, running on into the space before the size.
    EXPECT_EQ(withoutFreeBytes(listing), HEADER +
                                             ".            <DIR>     12-21-26  11:59p\r\n"
                                             "..           <DIR>     12-20-26   9:00a\r\n"
                                             "A        TXT         3 12-22-26  10:08a\r\n"
                                             "notes.markdown      1234 07-04-99  12:01a\r\n"
                                             "readme               5 01-05-26   3:30p\r\n"
                                             "SUB          <DIR>     12-22-26  12:00p\r\n"
                                             "        6 File(s)");
    EXPECT_TRUE(listing.ends_with(" bytes free\r\n"));
    EXPECT_EQ(lines.errorLevel(), 0);
}

TEST(DosDir, WideListsFiveNamesToALineWithFoldersInBrackets)
{
    Lines lines;
    makeTree(lines);
    std::string listing = lines.run({"DIR \\WORK /W > OUT.TXT"});
    EXPECT_EQ(withoutFreeBytes(listing),
              HEADER +
                  "[.]             [..]            A.TXT           notes.markdown  readme\r\n"
                  "[SUB]\r\n"
                  "        6 File(s)");
}

// Host names are UTF-8; DIR writes them in the code page as File Find shows them, one byte a
// character, so the columns hold and the console shows each character's glyph ("?" where the
// code page has none).
TEST(DosDir, HostNamesAreListedInTheCodePage)
{
    Lines lines;
    // The literal is split because a hexadecimal escape takes in as many hex digits as follow, and
    // the b of "bung" is one.
    lines.machine.drive().write(
        "NAMES/\xC3\x9C"
        "bung.txt",
        "12");
    // One character of two bytes that the code page has, and two of three bytes each that it
    // lacks: they become 8Bh and two question marks, so the name fills exactly its 8 columns.
    lines.machine.drive().write("NAMES/na\xC3\xAFve_\xE6\x97\xA5\xE6\x9C\xAC.txt", "123");
    stamp(lines.at("NAMES/\xC3\x9C"
                   "bung.txt"),
          2026, 12, 22, 10, 8);
    stamp(lines.at("NAMES/na\xC3\xAFve_\xE6\x97\xA5\xE6\x9C\xAC.txt"), 2026, 12, 22, 10, 9);
    struct Case {
        const char* line;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"DIR NAMES\\*.TXT > OUT.TXT",
         {"na\x8Bve_?? txt         3 12-22-26  10:09a\r\n",
          "\x9A"
          "bung    txt         2 12-22-26  10:08a\r\n"}},
        {"DIR NAMES\\*.TXT /W > OUT.TXT",
         {"na\x8Bve_??.txt    \x9A"
          "bung.txt\r\n"}},
    };
    for (const Case& c : cases) {
        std::string listing = lines.run({c.line});
        for (const std::string& name : c.names) EXPECT_NE(listing.find(name), std::string::npos) << c.line << listing;
        // C3h begins the UTF-8 form of both accented letters here, so finding none shows that no
        // name went through unconverted.
        EXPECT_EQ(listing.find("\xC3"), std::string::npos) << c.line;
    }
    lines.run({"CLS", "DIR NAMES\\*.TXT"});
    // After CLS the heading takes rows 0 to 3 and the other file row 4, so this one stands in row
    // 5. Its 12 columns are five letters of the name, three blanks to fill eight, one blank
    // between and the extension.
    EXPECT_EQ(test::textAt(lines.machine.pc(), 5, 0, 12),
              "\x9A"
              "bung    txt");

    // The heading names the current folder in the code page too.
    std::filesystem::create_directory(
        lines.at("NAMES/\xC3\x9C"
                 "bungen"));
    // The folder is entered through the DOS services with its UTF-8 name, not by a typed CD line;
    // the heading must still come out in the code page.
    ASSERT_TRUE(lines.machine.pc()
                    .dos
                    .changeDirectory("C:\\NAMES\\\xC3\x9C"
                                     "bungen")
                    .ok());
    std::string heading = lines.run({"DIR > \\OUT.TXT"});
    EXPECT_NE(heading.find(" Directory of  C:\\NAMES\\\x9A"
                           "bungen\r\n"),
              std::string::npos)
        << heading;
    EXPECT_EQ(heading.find("\xC3"), std::string::npos);
}

TEST(DosDir, APatternListsWhatMatchesAndNothingSaysSo)
{
    Lines lines;
    makeTree(lines);
    // The pattern is matched against the files in WORK without making it the current folder, so
    // OUT.TXT lands in the root.
    std::string listing = lines.run({"DIR WORK\\*.TXT > OUT.TXT"});
    EXPECT_NE(listing.find("A        TXT         3"), std::string::npos);
    EXPECT_EQ(listing.find("readme"), std::string::npos);
    std::string none = lines.run({"DIR WORK\\*.XYZ > OUT.TXT"});
    EXPECT_TRUE(none.ends_with("File not found\r\n"));
    EXPECT_EQ(lines.errorLevel(), 1);
}

TEST(DosDir, PagedWaitsForAKeyEvery23Lines)
{
    Lines lines;
    for (int i = 0; i < 30; ++i) lines.machine.drive().write("MANY/F" + std::to_string(i), "x");
    // The key is pressed beforehand, since run returns only after DIR has finished and nobody
    // could answer the pause.
    lines.machine.press(typedCharacter(' '));
    std::string listing = lines.run({"DIR MANY /P > OUT.TXT"});
    // The first empty line after text ends the heading, and the 4 skips its two line ends, so the
    // count below starts at the first entry.
    size_t entries = listing.find("\r\n\r\n") + 4;
    size_t pause = listing.find("Press any key to continue . . . ");
    ASSERT_NE(pause, std::string::npos);
    EXPECT_EQ(std::count(listing.begin() + entries, listing.begin() + pause, '\n'), 23)
        << "the pause follows the 23rd line";
    // The folder has 30 files and the two dot entries, 32 lines. After 23 of them 9 are left, too
    // few for a second pause.
    EXPECT_EQ(listing.find("Press any key", pause + 1), std::string::npos);
    // The waiting key was used up by the pause and not left for the next command.
    EXPECT_FALSE(lines.machine.pc().keyboard.ready());
}

TEST(DosType, ShowsTheFileUpToCtrlZ)
{
    Lines lines;
    // Split like the names above: the a of "after" would be read as a further digit of the escape.
    lines.machine.drive().write("T.TXT",
                                "line one\r\nline two\r\n\x1A"
                                "after the end");
    EXPECT_EQ(lines.run({"TYPE T.TXT > OUT.TXT"}), "line one\r\nline two\r\n");
    // The message goes where the output goes, so the redirection catches it in place of the file's
    // text.
    EXPECT_EQ(lines.run({"TYPE NONE.TXT > OUT.TXT"}), "File not found - NONE.TXT\r\n");
    EXPECT_EQ(lines.errorLevel(), 1);
}

TEST(DosCopy, CopiesOneFileOrManyIntoAFolder)
{
    Lines lines;
    makeTree(lines);
    lines.machine.drive().write("WORK/B.TXT", "bee");
    // A single named file is copied without being listed; with a pattern each name is printed
    // before the count.
    EXPECT_EQ(lines.run({"CD WORK", "COPY A.TXT C.TXT > \\OUT.TXT"}), "        1 file(s) copied\r\n");
    EXPECT_EQ(contentOf(lines.at("WORK/C.TXT")), "abc");
    // C.TXT comes from the copy just made, so the pattern now finds three files.
    EXPECT_EQ(lines.run({"COPY *.TXT SUB > \\OUT.TXT"}), "A.TXT\r\nB.TXT\r\nC.TXT\r\n        3 file(s) copied\r\n");
    EXPECT_EQ(contentOf(lines.at("WORK/SUB/B.TXT")), "bee");
    // Refusing the copy sets the error level, and the count line still appears, with 0.
    EXPECT_EQ(lines.run({"COPY A.TXT A.TXT > \\OUT.TXT"}),
              "File cannot be copied onto itself\r\n        0 file(s) copied\r\n");
    EXPECT_EQ(lines.errorLevel(), 1);
    // The star in the target takes over the name of each source, so B.TXT becomes B.BAK.
    EXPECT_EQ(lines.run({"COPY *.TXT *.BAK > \\OUT.TXT"}), "A.TXT\r\nB.TXT\r\nC.TXT\r\n        3 file(s) copied\r\n");
    EXPECT_EQ(contentOf(lines.at("WORK/B.BAK")), "bee");
}

TEST(DosDel, DeletesWhatThePatternMatchesAndAsksForAll)
{
    Lines lines;
    makeTree(lines);
    lines.machine.drive().write("WORK/X.BAK", "1");
    lines.machine.drive().write("WORK/Y.BAK", "2");
    // No key is waiting here: a pattern narrower than *.* deletes without asking.
    lines.run({"CD WORK", "DEL *.BAK"});
    EXPECT_FALSE(fs::exists(lines.at("WORK/X.BAK")) || fs::exists(lines.at("WORK/Y.BAK")));
    EXPECT_TRUE(fs::exists(lines.at("WORK/A.TXT")));
    // The answer has to be in the keyboard before the command runs. With n nothing is deleted, and
    // the y further down lets the same pattern through.
    lines.machine.press(typedCharacter('n'));
    lines.run({"ERASE *.*"});
    EXPECT_TRUE(fs::exists(lines.at("WORK/readme")));
    lines.machine.press(typedCharacter('y'));
    lines.run({"DEL *.*"});
    EXPECT_FALSE(fs::exists(lines.at("WORK/readme")) || fs::exists(lines.at("WORK/A.TXT")));
    EXPECT_TRUE(fs::exists(lines.at("WORK/SUB"))) << "folders are no files";
    EXPECT_TRUE(fs::exists(lines.at("WORK/.hidden"))) << "hidden files are not matched";
    EXPECT_EQ(lines.run({"DEL NONE.TXT > \\OUT.TXT"}), "File not found\r\n");
}

TEST(DosFolders, MakeRemoveAndRename)
{
    Lines lines;
    makeTree(lines);
    lines.run({"MD NEW", "MKDIR NEW\\DEEPER"});
    EXPECT_TRUE(fs::is_directory(lines.at("NEW/DEEPER")));
    // NEW still holds DEEPER. A folder has to be empty to be removed, so the next run starts from
    // the inside.
    EXPECT_EQ(lines.run({"RD NEW > OUT.TXT"}), "Invalid path, not directory,\r\nor directory not empty\r\n");
    lines.run({"RD NEW\\DEEPER", "RMDIR NEW"});
    EXPECT_FALSE(fs::exists(lines.at("NEW")));
    EXPECT_EQ(lines.run({"MD WORK > OUT.TXT"}), "Unable to create directory\r\n");

    // The new name has no folder and stays in that of the old one. The star keeps the part before
    // the dot, so notes.markdown becomes notes.md.
    lines.run({"REN WORK\\A.TXT FIRST.TXT", "RENAME WORK\\*.markdown *.md"});
    EXPECT_EQ(contentOf(lines.at("WORK/FIRST.TXT")), "abc");
    EXPECT_TRUE(fs::exists(lines.at("WORK/notes.md")));
    // FIRST.TXT exists since the rename above, and REN must not write over it; readme keeps its
    // name.
    EXPECT_EQ(lines.run({"REN WORK\\readme FIRST.TXT > OUT.TXT"}), "Duplicate file name or file not found\r\n");
    EXPECT_TRUE(fs::exists(lines.at("WORK/readme")));
}

TEST(DosSetAndVer, TheEnvironmentOfLaterProgramsAndTheVersion)
{
    Lines lines;
    // The $ sends the second line to the host's shell, which finds the variable in its
    // environment. That is also why the text ends in "\n" and not in the "\r\n" of DOS.
    lines.run({"SET VX_GREETING=hello there", "echo $VX_GREETING > from-shell.txt"});
    EXPECT_EQ(contentOf(lines.at("from-shell.txt")), "hello there\n");
    EXPECT_NE(lines.run({"SET > OUT.TXT"}).find("\r\nVX_GREETING=hello there\r\n"), std::string::npos);
    // Nothing after the equals sign clears the variable, and the host's shell then puts nothing
    // between the brackets.
    lines.run({"SET VX_GREETING=", "echo \"[$VX_GREETING]\" > from-shell.txt"});
    EXPECT_EQ(contentOf(lines.at("from-shell.txt")), "[]\n");
    // A name without an equals sign is refused, not taken as a question for its value.
    EXPECT_EQ(lines.run({"SET NONAME > OUT.TXT"}), "Syntax error\r\n");
    EXPECT_EQ(lines.run({"VER > OUT.TXT"}), "\r\nvexta DOS Version 2.07\r\n\r\n");
}

}  // namespace
}  // namespace vexta
