/*
 * Checks how DOS path strings become host paths and how the current directory and drive follow
 * changes, with each test building its own machine and host tree. A table drives the mapping test:
 * each row makes a directory current, maps one path, and expects either a place below the root or
 * a path-not-found error. The other tests take one Dos object through a sequence of calls, so
 * later expectations rest on what earlier calls left current or on disk. Links have their own
 * test, since they are listed but refused as directories.
 */
#include "platform/dos/paths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dos/dos.h"
#include "support/casename.h"
#include "support/dostree.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;
using test::TestMachine;

struct MappingCase {
    const char* name;
    const char* current;  // made current first
    const char* dos;
    const char* host;  // below the root; nullptr: path not found
};

class PathMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(PathMapping, DosPathsBecomeHostPathsBelowTheRoot)
{
    TestMachine machine;
    machine.drive().write("Docs/Letter.txt", "x");
    // The empty file is there so that Docs/Sub exists as a directory for the rows that pass
    // through it.
    machine.drive().write("Docs/Sub/keep", "");
    fs::create_directory(machine.drive().root() / "Work");
    Dos& dos = machine.pc().dos;
    const MappingCase& c = GetParam();
    ASSERT_TRUE(dos.changeDirectory(c.current).ok());

    HostPathResult mapped = dos.hostPath(c.dos);
    // With DOCS current, "..\\.." reaches the root at its first part and leaves it at the second,
    // so the row expects an error; "SUB\\..\\LETTER.TXT" goes down and up again and stays inside.
    if (!c.host) {
        EXPECT_EQ(mapped.error, DOS_ERROR_PATH_NOT_FOUND) << c.dos << " gave " << mapped.path;
        return;
    }
    ASSERT_TRUE(mapped.ok()) << c.dos;
    // An empty host string means the root itself. Joining it with the slash operator would add a
    // trailing separator, and the comparison would fail.
    fs::path expected = *c.host ? machine.drive().root() / c.host : machine.drive().root();
    EXPECT_EQ(mapped.path, expected) << c.dos;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, PathMapping,
    ::testing::Values(MappingCase{"upperCase", "\\", "C:\\DOCS\\LETTER.TXT", "Docs/Letter.txt"},
                      MappingCase{"lowerCase", "\\", "c:\\docs\\letter.txt", "Docs/Letter.txt"},
                      MappingCase{"trailingBackslash", "\\", "C:\\Docs\\", "Docs"},
                      MappingCase{"forwardSlashes", "\\", "C:/Docs/Sub", "Docs/Sub"},
                      MappingCase{"dotParts", "\\", ".\\DOCS\\.\\SUB", "Docs/Sub"},
                      MappingCase{"newFile", "\\", "C:\\NEW.TXT", "NEW.TXT"},
                      MappingCase{"root", "\\", "C:\\", ""},
                      MappingCase{"aboveTheRoot", "\\", "C:\\..", nullptr},
                      MappingCase{"relativeAboveTheRoot", "\\", "..\\Docs", nullptr},
                      MappingCase{"otherDrive", "\\", "D:\\DOCS", nullptr},
                      MappingCase{"missingDirectory", "\\", "C:\\NOWHERE\\FILE", nullptr},
                      MappingCase{"relative", "DOCS", "LETTER.TXT", "Docs/Letter.txt"},
                      MappingCase{"driveRelative", "DOCS", "C:NEW.TXT", "Docs/NEW.TXT"},
                      MappingCase{"downAndUp", "DOCS", "SUB\\..\\LETTER.TXT", "Docs/Letter.txt"},
                      MappingCase{"parentIsTheRoot", "DOCS", "..", ""},
                      MappingCase{"twoUpIsAboveTheRoot", "DOCS", "..\\..", nullptr},
                      MappingCase{"absoluteFromADirectory", "DOCS", "\\WORK", "Work"},
                      MappingCase{"upTwoAndDown", "docs\\sub", "..\\..\\work\\", "Work"}),
    test::ByName{});
// clang-format on

TEST(CurrentDirectory, KeepsTheHostSpellingAndRefusesWhatIsNotADirectory)
{
    TestMachine machine;
    machine.drive().write("Docs/Sub/file.txt", "");
    Dos& dos = machine.pc().dos;
    // The path comes without drive letter or leading backslash, so at the root it is empty.
    EXPECT_EQ(dos.currentDirectory().path, "");

    ASSERT_TRUE(dos.changeDirectory("c:\\DOCS\\sub").ok());
    // Drive 0 means the current drive here and 3 means C:, so both give the same path; 4 would be
    // D:, which this machine lacks.
    EXPECT_EQ(dos.currentDirectory(0).path, "Docs\\Sub");
    EXPECT_EQ(dos.currentDirectory(3).path, "Docs\\Sub");
    EXPECT_EQ(dos.currentDirectory(4).error, DOS_ERROR_INVALID_DRIVE);
    EXPECT_EQ(dos.currentHostDirectory(), machine.drive().root() / "Docs" / "Sub");

    // From Docs\Sub, FILE.TXT exists but is a file, and the third ".." steps above the root.
    for (const char* refused : {"FILE.TXT", "MISSING", "..\\..\\..", "D:\\"})
        EXPECT_EQ(dos.changeDirectory(refused).error, DOS_ERROR_PATH_NOT_FOUND) << refused;
    EXPECT_EQ(dos.currentDirectory().path, "Docs\\Sub");

    ASSERT_TRUE(dos.changeDirectory("\\").ok());
    EXPECT_EQ(dos.currentDirectory().path, "");
    EXPECT_EQ(dos.currentDrive(), DRIVE_C);
    // selectDrive counts from A: as 0, unlike currentDirectory above. Asking for A: still answers
    // 3 and leaves C: current.
    EXPECT_EQ(dos.selectDrive(0), 3);
    EXPECT_EQ(dos.currentDrive(), DRIVE_C);
}

// Links are files: not a way into a directory, in or out of the drive.
TEST(HostDrive, LinksAreNeverEntered)
{
    TestMachine machine;
    test::TempDrive outside;
    outside.write("secret.txt", "outside");
    const fs::path& root = machine.drive().root();
    machine.drive().write("inside/own.txt", "inside");
    fs::create_directory_symlink(outside.root(), root / "Escape");
    fs::create_directory_symlink(root / "inside", root / "Loop");
    fs::create_symlink(root / "nowhere", root / "Broken");
    Dos& dos = machine.pc().dos;

    for (const char* link : {"ESCAPE", "LOOP", "BROKEN"}) {
        EXPECT_EQ(dos.changeDirectory(link).error, DOS_ERROR_PATH_NOT_FOUND) << link;
        EXPECT_EQ(dos.findFirst(std::string(link) + "\\*.*", 0x17).error, DOS_ERROR_PATH_NOT_FOUND) << link;
    }
    EXPECT_EQ(dos.openFile("ESCAPE\\SECRET.TXT", 0).error, DOS_ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(dos.createFile("LOOP\\NEW.TXT").error, DOS_ERROR_PATH_NOT_FOUND);
    // As the last part of a path, the link's own directory is found, so the error is about the
    // file and not the path.
    EXPECT_EQ(dos.openFile("BROKEN", 0).error, DOS_ERROR_FILE_NOT_FOUND);

    std::vector<test::Found> found = test::searchAll(dos, "*.*", 0x17);
    // The links carry the archive bit 0x20 and not the directory bit 0x10, even where their target
    // is a directory.
    EXPECT_EQ(found, (std::vector<test::Found>{{"Broken", 0x20}, {"Escape", 0x20}, {"inside", 0x10}, {"Loop", 0x20}}));

    EXPECT_TRUE(dos.deleteFile("BROKEN").ok());
    EXPECT_TRUE(dos.deleteFile("ESCAPE").ok());
    // symlink_status looks at the link itself; following it could report a leftover link as gone
    // if its target were missing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / "Escape")));
    EXPECT_EQ(test::contentOf(outside.root() / "secret.txt"), "outside");
}

}  // namespace
}  // namespace vexta
