/*
 * Builds real directory trees on the test machine's drive and checks which directories the walker
 * reaches and in what order. A walk is set up with a drive letter and resetWalker; each
 * walkNextDirectory call then moves to one more directory, and appendWalkPath gives its path
 * relative to the start. The walker's state lives in the shell between calls, so a test can delete
 * directories or run its own searches between two steps. Further tests cover the depth limit, the
 * mode in which the caller supplies the search path, and short buffers.
 */
#include "tools/walker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "screen/furniture.h"
#include "screen/text.h"
#include "shell.h"
#include "support/casename.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;
using test::TestMachine;

class Walker : public ::testing::Test {
protected:
    Shell& shell() { return machine.shell(); }
    DirectoryWalker& walker() { return shell().tools.walker; }
    const fs::path& root() const { return machine.drive().root(); }

    // Parents are created as needed, so "A/B/C" makes three directories. Paths use the host's
    // slash and are relative to the drive's root.
    void makeDirectories(const std::vector<std::string>& paths)
    {
        for (const std::string& path : paths) fs::create_directories(root() / path);
    }

    void startAtRoot()
    {
        // The current drive counts from 0, so drive 2 becomes 'C'. The letter is in place before
        // resetWalker is called.
        walker().driveLetter = static_cast<uint8_t>('A' + machine.pc().dos.currentDrive());
        resetWalker(shell());
    }

    // The path of the directory just reached, as appendWalkPath gives it.
    std::string reachedPath()
    {
        WalkText text{};
        EXPECT_TRUE(appendWalkPath(shell(), text));
        return std::string(textOf(text));
    }

    // Goes on from wherever the walk stands and does not reset it, so it also collects the
    // remainder after single steps. The search text has to be empty after each successful step.
    std::vector<std::string> walkAll()
    {
        std::vector<std::string> reached;
        while (walkNextDirectory(shell())) {
            reached.push_back(reachedPath());
            EXPECT_EQ(textLength(walker().searchSpec), 0u);
        }
        return reached;
    }

    TestMachine machine;
};

// The directories are written with '/', as the host creates them; the order is written with
// backslashes, as the walker reports it.
struct OrderCase {
    const char* name;
    std::vector<std::string> directories;
    std::vector<std::string> order;
};

class WalkerOrder : public Walker, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(WalkerOrder, ParentsBeforeChildrenSiblingsInFindOrder)
{
    makeDirectories(GetParam().directories);
    // One file inside the first tree and one in the root: neither may turn up in the order.
    machine.drive().write(GetParam().directories.front() + "/FILE.TXT", "");
    machine.drive().write("ROOT.BAT", "");
    startAtRoot();
    EXPECT_EQ(walkAll(), GetParam().order) << GetParam().name;
    EXPECT_EQ(walker().tooDeep, 0);
}

// The host's DOS returns the names of a directory sorted without regard to case.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Trees, WalkerOrder,
    ::testing::Values(
        OrderCase{"first sibling has a child",
                  {"ONE/SIX/TEN", "ONE/TWO"},
                  {"ONE", "ONE\\SIX", "ONE\\SIX\\TEN", "ONE\\TWO"}},
        OrderCase{"second sibling has a child",
                  {"ONE/TWO/TEN", "ONE/SIX"},
                  {"ONE", "ONE\\SIX", "ONE\\TWO", "ONE\\TWO\\TEN"}},
        OrderCase{"climbs several levels back to the root",
                  {"A/B/C/D", "E"},
                  {"A", "A\\B", "A\\B\\C", "A\\B\\C\\D", "E"}},
        OrderCase{"long names and names with dots",
                  {std::string(200, 'x') + "/...", "a.b/.cache"},
                  {"a.b", "a.b\\.cache", std::string(200, 'x'), std::string(200, 'x') + "\\..."}}),
    test::ByName{});
// clang-format on

TEST_F(Walker, StartingDirectoryWithoutSubdirectoriesFinishesAtOnce)
{
    machine.drive().write("ONLY.TXT", "");
    machine.drive().write(".profile", "");
    startAtRoot();
    EXPECT_FALSE(walkNextDirectory(shell()));
    // Level 0 is the starting directory itself. The walk ends there without descending, so the
    // reached path is still empty.
    EXPECT_EQ(walker().levels[0].exhausted, 1);
    EXPECT_EQ(reachedPath(), "");
}

TEST_F(Walker, AFinishedWalkStartsAgainFromTheBeginning)
{
    makeDirectories({"A/B"});
    startAtRoot();
    EXPECT_EQ(walkAll(), (std::vector<std::string>{"A", "A\\B"}));
    // There is no resetWalker in between: the step that returned false has itself put the walk
    // back to its beginning.
    EXPECT_EQ(walkAll(), (std::vector<std::string>{"A", "A\\B"}));
}

TEST_F(Walker, FourteenLevelsAreReachedAndTheFifteenthOnlyDetected)
{
    std::string chain;
    std::vector<std::string> expected;
    // The chain is 16 deep, two more than can be reached, and only the first 14 paths are
    // expected, with each '/' turned into a backslash.
    for (int depth = 1; depth <= 16; ++depth) {
        if (depth > 1) chain += '/';
        chain += 'D' + std::to_string(depth);
        if (depth <= 14) {
            std::string dos = chain;
            for (char& c : dos)
                if (c == '/') c = '\\';
            expected.push_back(dos);
        }
    }
    makeDirectories({chain});
    startAtRoot();
    std::vector<std::string> reached;
    while (walkNextDirectory(shell())) {
        reached.push_back(reachedPath());
        // Reaching the 14th level does not set the flag yet. It is set by the following step,
        // which finds D15 below and ends the walk.
        EXPECT_EQ(walker().tooDeep, 0) << "set before the probe below the 14th: " << reached.back();
    }
    EXPECT_EQ(reached, expected);
    EXPECT_EQ(walker().tooDeep, 1);
}

TEST_F(Walker, FourteenLevelsWithNothingBelowAreNotTooDeep)
{
    std::string chain = "D1";
    // Exactly 14 levels, with a file in the deepest one: neither the depth itself nor a file there
    // may raise the flag.
    for (int depth = 2; depth <= 14; ++depth) chain += "/D" + std::to_string(depth);
    makeDirectories({chain});
    machine.drive().write(chain + "/FILE.TXT", "");
    startAtRoot();
    EXPECT_EQ(walkAll().size(), 14u);
    EXPECT_EQ(walker().tooDeep, 0);
}

TEST_F(Walker, ADirectoryRemovedRightAfterItWasReachedIsPassedOver)
{
    makeDirectories({"A/INNER/DEEPER", "B", "C"});
    machine.drive().write("A/INNER/FILE.TXT", "");
    startAtRoot();
    ASSERT_TRUE(walkNextDirectory(shell()));
    ASSERT_EQ(reachedPath(), "A");
    ASSERT_TRUE(walkNextDirectory(shell()));
    ASSERT_EQ(reachedPath(), "A\\INNER");
    // INNER vanishes while the walk stands in it, before DEEPER was looked for, and B before it
    // was reached. The walk has to climb out through A and carry on with C.
    fs::remove_all(root() / "A" / "INNER");
    fs::remove_all(root() / "B");
    EXPECT_EQ(walkAll(), (std::vector<std::string>{"C"}));
}

TEST_F(Walker, HiddenAndSystemDirectoriesAreReachedFilesNever)
{
    makeDirectories({".config/app", "Visible"});
    machine.drive().write(".hidden", "");
    machine.drive().write("Visible/.hiddenfile", "");
    // A pipe and a symbolic link to a directory are neither files nor true directories on the
    // host. Both must be missing from the result, so Visible is not reached a second time through
    // Link.
    ASSERT_EQ(::mkfifo((root() / "pipe").c_str(), 0644), 0);
    fs::create_directory_symlink(root() / "Visible", root() / "Link");
    startAtRoot();
    EXPECT_EQ(walkAll(), (std::vector<std::string>{".config", ".config\\app", "Visible"}));
}

TEST_F(Walker, ANameWithABackslashIsNotWalkedIntoAnotherDirectory)
{
    // "x\y" as a DOS path names the directory y inside x, not this one.
    makeDirectories({"x\\y", "x/y"});
    machine.drive().write("x\\y/SECRET.TXT", "");
    startAtRoot();
    // The host accepts a backslash inside a name, so two different directories now share one DOS
    // spelling. The path may appear once, for the y inside x.
    EXPECT_EQ(walkAll(), (std::vector<std::string>{"x", "x\\y"}));
}

TEST_F(Walker, CallersSearchBetweenStepsWithTheirOwnRecord)
{
    makeDirectories({"A/B", "C"});
    machine.drive().write("A/one.txt", "");
    machine.drive().write("A/two.txt", "");
    startAtRoot();
    std::array<uint8_t, LONG_FIND_RECORD_SIZE> own{};
    std::vector<std::string> reached;
    while (walkNextDirectory(shell())) {
        reached.push_back(reachedPath());
        Dos& dos = machine.pc().dos;
        // Moves the DTA to the caller's record, and the loop then exhausts a search of its own.
        // The next step must still continue the walker's search, not this one.
        dos.setDta(own);
        for (DosResult r = dos.findFirst("C:\\" + reached.back() + "\\*.*", 0x16); r.ok(); r = dos.findNext()) {}
    }
    EXPECT_EQ(reached, (std::vector<std::string>{"A", "A\\B", "C"}));
}

TEST_F(Walker, CallerSpecModeWalksFromTheCallersDirectory)
{
    makeDirectories({"START/ONE/TWO", "START/SIX", "OTHER"});
    walker().driveLetter = 'C';
    walker().callerSpecMode = 1;
    resetWalker(shell());
    std::string handled = "C:\\START";
    std::vector<std::string> reached;
    for (;;) {
        // The caller has to refill the text before each step, because the walker hands it back
        // empty. After C:\START\ONE was reached, the next spec is C:\START\ONE\*.*, which leads to
        // TWO.
        WalkText& spec = walker().searchSpec;
        clearBuffer(spec);
        ASSERT_TRUE(appendWhole(spec, handled + "\\*.*"));
        if (!walkNextDirectory(shell())) break;
        EXPECT_EQ(textLength(walker().searchSpec), 0u);
        // The reached path is relative to START, so the full path is put together from the fixed
        // start and not from the previous one.
        handled = "C:\\START\\" + reachedPath();
        reached.push_back(handled);
    }
    EXPECT_EQ(reached, (std::vector<std::string>{"C:\\START\\ONE", "C:\\START\\ONE\\TWO", "C:\\START\\SIX"}));
}

TEST_F(Walker, APathTooLongForTheCallersBufferIsLeftOut)
{
    makeDirectories({"LONGER/NAMES"});
    startAtRoot();
    ASSERT_TRUE(walkNextDirectory(shell()));
    ASSERT_TRUE(walkNextDirectory(shell()));
    // The full path C:\LONGER\NAMES has 15 characters plus the closing zero and cannot fit in 12
    // bytes. The text must then stay as it was, with no part of the path appended.
    std::array<uint8_t, 12> text{'C', ':', '\\', 0};
    EXPECT_FALSE(appendWalkPath(shell(), text));
    EXPECT_EQ(textOf(text), "C:\\");
    std::array<uint8_t, 17> exact{'C', ':', '\\', 0};
    EXPECT_TRUE(appendWalkPath(shell(), exact));
    EXPECT_EQ(textOf(exact), "C:\\LONGER\\NAMES");
}

}  // namespace
}  // namespace vexta
