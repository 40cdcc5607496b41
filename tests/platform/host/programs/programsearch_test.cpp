/*
 * Checks how a command name becomes the path of a program: splitting PATH into folders, searching
 * them, and rebuilding a path in the case the disk holds. The searches run against real files in a
 * temporary drive, whose names differ in case and whose entries include some that cannot be
 * started. The file system must tell upper and lower case apart, since "Tool" and "tool" have to
 * be different names.
 */
#include "platform/host/programs/programsearch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/casename.h"
#include "support/tempdrive.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;

// Two PATH folders and a folder off PATH, with programs, a file that cannot be started and a
// folder where a program might be.
struct Folders {
    // The drive must stay the first member: members are initialised in the order they are
    // declared, and the two paths below use its root.
    test::TempDrive drive;
    fs::path first = drive.root() / "first";
    fs::path second = drive.root() / "second";

    Folders()
    {
        program("first/Tool");
        program("second/tool");
        // Written without execute permission, so the search has to pass over it to second/plain.
        drive.write("first/plain", "#!/bin/sh\n");
        program("second/plain");
        fs::create_directories(first / "folder");
        program("second/folder");
        program("second/MiXed");
        program("off/hidden");
    }
    void program(const std::string& relative) const
    {
        // This replaces the file's permissions with read, write and execute for the owner.
        fs::permissions(drive.write(relative, "#!/bin/sh\n"), fs::perms::owner_all);
    }
    // The folder "off" is left out on purpose, so "hidden" exists but must not be found.
    std::string path() const { return first.string() + ":" + second.string(); }
};

struct SearchCase {
    const char* name;
    std::string command;
    std::optional<std::string> found;  // relative to the drive's root
};

class PathSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(PathSearch, FindsWhatTheShellWouldStart)
{
    Folders folders;
    std::optional<fs::path> found = findOnPath(GetParam().command, folders.path());
    std::optional<fs::path> expected;
    // The table holds paths relative to the drive, because its root is known only once the drive
    // is made.
    if (GetParam().found) expected = folders.drive.root() / *GetParam().found;
    EXPECT_EQ(found, expected);
}

// For "tool", first/Tool comes earlier on the path but matches only without regard to case, and
// second/tool must win. An exact match in any folder therefore goes before every inexact one.
// "MIXED" has no exact match and falls back to second/MiXed.
INSTANTIATE_TEST_SUITE_P(
    Names, PathSearch,
    ::testing::Values(SearchCase{"as_written_in_any_folder_before_another_case", "tool", "second/tool"},
                      SearchCase{"as_written_in_the_first_folder", "Tool", "first/Tool"},
                      SearchCase{"without_regard_to_case", "MIXED", "second/MiXed"},
                      SearchCase{"past_a_file_that_cannot_start", "plain", "second/plain"},
                      SearchCase{"past_a_folder_of_that_name", "folder", "second/folder"},
                      SearchCase{"not_on_the_path", "hidden", std::nullopt},
                      SearchCase{"nowhere", "vexta-no-such-program", std::nullopt}),
    test::ByName{});

TEST(ProgramSearch, ReadsPathAsTheShellDoes)
{
    struct Case {
        const char* name;
        std::string path;
        std::vector<fs::path> folders;
    };
    const Case cases[] = {
        {"folders in order", "/a:/b", {"/a", "/b"}},
        {"an empty entry is the current directory", "/a::/b", {"/a", ".", "/b"}},
        {"so are empty ends", ":/a:", {".", "/a", "."}},
        {"and an empty value", "", {"."}},
    };
    // Each colon separates two entries, so ":/a:" has three, the first and last of them empty.
    for (const Case& c : cases) EXPECT_EQ(pathFolders(c.path), c.folders) << c.name;

    EXPECT_EQ(pathOf({"HOME=/root", "PATH=/x:/y"}), "/x:/y");
    // MYPATH ends in PATH, so this also shows that the name is compared from the start of the
    // entry.
    EXPECT_EQ(pathOf({"HOME=/root", "MYPATH=/z"}), DEFAULT_PATH) << "no PATH: the host's default";
}

TEST(ProgramSearch, AHostPathIsRebuiltWithTheCaseTheFoldersHold)
{
    Folders folders;
    const fs::path& root = folders.drive.root();
    EXPECT_EQ(locateIgnoringCase(root / "second" / "MiXed"), root / "second" / "MiXed");
    // The folder and the file both differ in case, so each part of the path has to be looked up in
    // turn.
    EXPECT_EQ(locateIgnoringCase(root / "SECOND" / "mixed"), root / "second" / "MiXed");
    EXPECT_EQ(locateIgnoringCase(root / "OFF" / "HIDDEN"), root / "off" / "hidden");
    EXPECT_EQ(locateIgnoringCase(root / "second" / "absent"), std::nullopt);
    EXPECT_TRUE(startable(root / "second" / "MiXed"));
    EXPECT_FALSE(startable(root / "first" / "plain"));
    // A folder carries execute permission too, so startable must look at the kind of entry and not
    // at the permission alone.
    EXPECT_FALSE(startable(root / "first" / "folder"));
}

}  // namespace
}  // namespace vexta
