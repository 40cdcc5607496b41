/*
 * Runs the tool that erases a directory branch against a temporary host directory standing in as
 * drive C:, and checks both what goes and that everything beside the branch stays. A test builds a
 * tree, takes a snapshot of what must survive, queues the path and the answer as keys, runs the
 * tool and compares a second snapshot. The recorded drive calls show the order of the work: one
 * walk deletes files, then repeated passes remove directories until the branch goes or a pass
 * removes nothing. Separate tests cover links, mounts, refused paths, the screen and the resolving
 * of typed paths.
 */
#include "tools/erasebranch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "screen/text.h"
#include "shell.h"
#include "support/dostree.h"
#include "support/privatemount.h"
#include "support/tempdrive.h"
#include "support/testmachine.h"
#include "tools/toolchecks.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::attrAt;
using test::attrsAre;
using test::RunEnd;
using test::TestMachine;
using test::textAt;

// 43 cells with its padding, the width read back from row 24 at column 18.
const std::string SELECTION_LEGEND = "    Press Hi-Lited Key to make Selection   ";

// Every entry below a directory: its kind, permissions and content or link target.
using Snapshot = std::map<std::string, std::string>;

// Two equal snapshots mean the same names, modes, contents and link targets. Times and link counts
// are not recorded, so a change in those has to be checked separately.
Snapshot snapshot(const fs::path& top)
{
    Snapshot entries;
    // The iterator's default options do not follow links to directories, so a link is one entry
    // and what it points to is not listed through it.
    for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& path = it->path();
        struct stat st {};
        ::lstat(path.c_str(), &st);
        // The mode number holds both file type and permission bits. A regular file with mode 0644
        // holding "plain" becomes "33188 plain"; a directory has the number alone.
        std::string what = std::to_string(st.st_mode);
        if (S_ISLNK(st.st_mode))
            what.append(" -> ").append(fs::read_symlink(path).string());
        else if (S_ISREG(st.st_mode))
            what.append(" ").append(test::contentOf(path));
        entries[path.lexically_relative(top).string()] = what;
    }
    return entries;
}

using test::DriveCallKind;

// The directory removals asked of the drive, in turn, each with whether it went.
std::vector<std::string> directoryAttempts(const TestMachine& machine)
{
    std::vector<std::string> attempts;
    // Recorded paths start below the drive's root and use backslashes, as in "WORK\BRANCH
    // removed".
    for (const test::DriveCall& call : machine.driveCalls())
        if (call.kind == DriveCallKind::RemoveDirectory)
            attempts.push_back(call.path + (call.ok ? " removed" : " stays"));
    return attempts;
}

// The file deletions that came after the first directory removal: none when one walk emptied
// the branch before the passes began.
size_t filesDeletedDuringThePasses(const TestMachine& machine)
{
    const auto& calls = machine.driveCalls();
    // If no directory removal was recorded, the search gives end() and the count is 0, so a zero
    // means something only together with a check of the removals. Deletions that failed are
    // counted too.
    auto firstRemoval = std::find_if(calls.begin(), calls.end(),
                                     [](const auto& c) { return c.kind == DriveCallKind::RemoveDirectory; });
    return static_cast<size_t>(std::count_if(firstRemoval, calls.end(),
                                             [](const auto& c) { return c.kind == DriveCallKind::DeleteFile; }));
}

// Takes the write bit from owner, group and others and leaves the other bits alone. The directory
// holding the file is not changed.
void makeReadOnly(const fs::path& path)
{
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

// Gives each test a fresh machine and drive with files around the place where the branch will be.
// Tests add the branch under WORK/BRANCH, then call erase() for a path that gets the question or
// refused() for one that must not.
class EraseBranch : public ::testing::Test {
protected:
    EraseBranch()
    {
        write("KEEP.TXT", "beside the branch");
        write("WORK/NOTES.TXT", "next to the branch");
        // BRANCHES begins with the branch's own name, so comparing paths by prefix without the
        // separator would take it for part of the branch.
        write("WORK/BRANCHES/SAME.TXT", "a branch of a similar name");
    }
    const fs::path& root() const { return machine.drive().root(); }
    void write(const std::string& path, const std::string& content) { machine.drive().write(path, content); }
    void makeDirectory(const std::string& path) { fs::create_directories(root() / path); }
    Dos& dos() { return machine.pc().dos; }
    // The path comes without drive letter and leading backslash: the root reads as an empty
    // string, C:\WORK as "WORK".
    std::string currentDirectory() { return dos().currentDirectory(0).path; }

    // Types the path and answers the question, after the other keys given.
    RunEnd erase(const std::string& typed, Keystroke answer = typedCharacter('y'), std::vector<Keystroke> first = {})
    {
        // Some tests erase several times on one machine; clearing keeps an earlier question from
        // passing as the new one.
        question.clear();
        // The text is read from the screen by a step in the key script, after the path is entered
        // and before the answer, because the question is gone by the time the tool returns.
        machine.type(typed).press(namedKey(scan::ENTER)).idle(1s).act([this] {
            question = textAt(machine.pc(), 14, 8, 19);
        });
        for (Keystroke key : first) machine.press(key);
        machine.press(answer);
        return machine.run(runEraseBranch).how;
    }
    // Types a path that is refused: the tool ends without a question.
    RunEnd refused(const std::string& typed)
    {
        // No answer is queued, so a tool that did ask would use up the script and end as
        // ScriptUsedUp. Returned therefore proves that no question was waiting.
        machine.type(typed).press(namedKey(scan::ENTER));
        return machine.run(runEraseBranch).how;
    }
    // Everything but the branch, as it was before the erase.
    Snapshot outside(const std::string& branch)
    {
        Snapshot all = snapshot(root());
        // Drops the branch itself and what starts with its name plus a slash. For WORK/BRANCH that
        // removes WORK/BRANCH/A but keeps WORK/BRANCHES.
        std::erase_if(all, [&](const auto& entry) {
            return entry.first == branch || entry.first.rfind(branch + "/", 0) == 0;
        });
        return all;
    }

    TestMachine machine;
    // Holds the 19 cells read where the question stands, from the latest erase().
    std::string question;
};

TEST_F(EraseBranch, ABranchWithoutSubdirectoriesGoesWithItsReadOnlyHiddenAndDotFiles)
{
    write("WORK/BRANCH/PLAIN.TXT", "plain");
    write("WORK/BRANCH/LOCKED.TXT", "read-only");
    makeReadOnly(root() / "WORK/BRANCH/LOCKED.TXT");
    write("WORK/BRANCH/.hidden", "hidden");
    write("WORK/BRANCH/.profile.bak", "dot file");
    write("WORK/BRANCH/a long host name.markdown", "long");
    Snapshot before = outside("WORK/BRANCH");
    ASSERT_EQ(erase("C:\\WORK\\BRANCH"), RunEnd::Returned);
    EXPECT_EQ(question, " Are You Sure (Y/N)");
    EXPECT_FALSE(fs::exists(root() / "WORK/BRANCH"));
    // The earlier snapshot left the branch out and this one takes the whole drive, so equality
    // shows both that the branch is gone and that nothing else changed.
    EXPECT_EQ(snapshot(root()), before);
    EXPECT_EQ(currentDirectory(), "");
    // Without subdirectories the first pass finds the branch already empty, so a single removal is
    // recorded.
    EXPECT_EQ(directoryAttempts(machine), std::vector<std::string>{"WORK\\BRANCH removed"}) << "at the first attempt";
}

// The walker reaches a parent before its children, so each pass removes the deepest level left.
TEST_F(EraseBranch, ThreeLevelsGoInOneWalkAndThreePassesThenTheBranch)
{
    for (const char* file :
         {"WORK/BRANCH/TOP.TXT", "WORK/BRANCH/A/A.TXT", "WORK/BRANCH/A/B/B.TXT", "WORK/BRANCH/A/B/C/C.TXT"})
        write(file, file);
    ASSERT_EQ(erase("C:\\WORK\\BRANCH"), RunEnd::Returned);
    EXPECT_FALSE(fs::exists(root() / "WORK/BRANCH"));
    // The removals compared next are not empty, so zero here does mean that the walk had deleted
    // the files beforehand.
    EXPECT_EQ(filesDeletedDuringThePasses(machine), 0u);
    // A directory that still holds another cannot be removed. The passes try four, three and two
    // directories, each losing its last one, and then the branch alone goes: ten attempts in all.
    EXPECT_EQ(directoryAttempts(machine), (std::vector<std::string>{
                                              "WORK\\BRANCH stays",
                                              "WORK\\BRANCH\\A stays",
                                              "WORK\\BRANCH\\A\\B stays",
                                              "WORK\\BRANCH\\A\\B\\C removed",
                                              "WORK\\BRANCH stays",
                                              "WORK\\BRANCH\\A stays",
                                              "WORK\\BRANCH\\A\\B removed",
                                              "WORK\\BRANCH stays",
                                              "WORK\\BRANCH\\A removed",
                                              "WORK\\BRANCH removed",
                                          }));
}

// Mixes siblings at one depth, dot names, a read-only file far down and directories that hold no
// file. The path is typed relative to the root, the current directory at the start.
TEST_F(EraseBranch, NestedDirectoriesGoDeepestFirstAndNothingBesideThem)
{
    for (const char* file : {"WORK/BRANCH/TOP.TXT", "WORK/BRANCH/ONE/ONE.TXT", "WORK/BRANCH/ONE/TWO/TWO.TXT",
                             "WORK/BRANCH/ONE/TWO/TEN/TEN.TXT", "WORK/BRANCH/ONE/SIX/.six", "WORK/BRANCH/.dots/.file"})
        write(file, file);
    makeDirectory("WORK/BRANCH/EMPTY/ALSO");
    makeReadOnly(root() / "WORK/BRANCH/ONE/TWO/TEN/TEN.TXT");
    Snapshot before = outside("WORK/BRANCH");
    ASSERT_EQ(erase("WORK\\BRANCH"), RunEnd::Returned);
    EXPECT_FALSE(fs::exists(root() / "WORK/BRANCH"));
    EXPECT_EQ(snapshot(root()), before);
}

TEST_F(EraseBranch, NoOrEscAtTheQuestionDeletesNothingAndGoesBack)
{
    write("WORK/BRANCH/ONE/FILE.TXT", "kept");
    // The branch is typed relative to WORK, so the test also shows that the tool comes back to a
    // directory other than the root.
    ASSERT_TRUE(dos().changeDirectory("C:\\WORK").ok());
    for (Keystroke answer : {typedCharacter('n'), namedKey(scan::ESC)}) {
        Snapshot before = snapshot(root());
        // Other keys are no answer.
        ASSERT_EQ(erase("BRANCH\\ONE", answer, {typedCharacter('x'), namedKey(scan::ENTER)}), RunEnd::Returned);
        EXPECT_EQ(question, " Are You Sure (Y/N)");
        EXPECT_EQ(snapshot(root()), before);
        EXPECT_EQ(currentDirectory(), "WORK");
        EXPECT_EQ(std::string(textOf(machine.shell().screen.CurrentDirText)), "C:\\WORK");
    }
}

// The directory to go back to is held whole, however deep it lies.
TEST_F(EraseBranch, ALongCurrentDirectoryIsTheOneGoneBackTo)
{
    // 4 + 3 × 41 makes 127 characters, well over the 67 that can be typed for a branch, so a
    // buffer of that size could not hold the way back.
    const std::string deep = "WORK/" + std::string(40, 'D') + "/" + std::string(40, 'E') + "/" + std::string(40, 'F');
    makeDirectory(deep);
    std::string dosDeep = deep;
    // The host path uses slashes; the DOS side takes and reports backslashes.
    std::replace(dosDeep.begin(), dosDeep.end(), '/', '\\');
    for (Keystroke answer : {typedCharacter('n'), typedCharacter('y')}) {
        // Written again in each round, so the branch is there whichever answer comes next.
        write("OTHER/BRANCH/FILE.TXT", "goes on Y");
        ASSERT_TRUE(dos().changeDirectory("C:\\" + dosDeep).ok());
        ASSERT_EQ(erase("C:\\OTHER\\BRANCH", answer), RunEnd::Returned);
        EXPECT_EQ(question, " Are You Sure (Y/N)");
        EXPECT_EQ(currentDirectory(), dosDeep);
        EXPECT_EQ(fs::exists(root() / "OTHER/BRANCH"), answer == typedCharacter('n'));
    }
}

TEST_F(EraseBranch, ShowsTheQuestionInItsBarWithABlinkingMark)
{
    makeDirectory("WORK/BRANCH");
    machine.type("WORK\\BRANCH").press(namedKey(scan::ENTER)).idle(1s).act([this] {
        const Pc& pc = machine.pc();
        EXPECT_TRUE(attrsAre(pc, 14, 8, 19, 0x70));
        EXPECT_EQ(textAt(pc, 14, 27, 1), "\xDC");
        // 0x80 is the blink bit of a text attribute; the other bits are left out of the
        // comparison.
        EXPECT_EQ(attrAt(pc, 14, 27) & 0x80, 0x80);
        EXPECT_EQ(textAt(pc, 17, 8, 12), std::string(12, '\0')) << "the field is gone";
    });
    // No answer is queued, so the run ends with the question still waiting.
    ASSERT_EQ(machine.run(runEraseBranch).how, RunEnd::ScriptUsedUp);
}

TEST_F(EraseBranch, ShowsItsFieldAndRefusesSpaces)
{
    // The refused space leaves AB, Backspace leaves A, and CD makes ACD. Had the space been taken,
    // Backspace would have removed only the B and the field would show "A CD".
    machine.type("A B").press(namedKey(scan::BACKSPACE)).type("CD");
    ASSERT_EQ(machine.run(runEraseBranch).how, RunEnd::ScriptUsedUp);
    const Pc& pc = machine.pc();
    EXPECT_EQ(textAt(pc, 16, 9, 25), "Erase Subdirectory branch");
    // The length is given because the expected text ends in a NUL: after the three letters come
    // the cursor mark and one untouched cell.
    EXPECT_EQ(textAt(pc, 17, 8, 5), std::string("ACD\x16\0", 5));
    EXPECT_EQ(attrAt(pc, 17, 11), 0x87);
    EXPECT_EQ(textAt(pc, 18, 7, 70), std::string(70, '\xC4'));
}

TEST_F(EraseBranch, OneCharacterDoesNothingAndSixtySevenAreTheMost)
{
    // The directory exists, so the refusal comes from the length of the typed path and not from a
    // missing branch.
    makeDirectory("X");
    Snapshot before = snapshot(root());
    ASSERT_EQ(refused("X"), RunEnd::Returned) << "no question for one character";
    EXPECT_EQ(snapshot(root()), before);

    std::string longest = "C:\\" + std::string(64, 'L');
    makeDirectory(std::string(64, 'L') + "/INSIDE");
    // "C:\" and 64 letters make 67 characters. If MORE were taken as well, the path would name a
    // directory that does not exist and the one made here would stay.
    ASSERT_EQ(erase(longest + "MORE"), RunEnd::Returned) << "what is typed past 67 characters is not taken";
    EXPECT_FALSE(fs::exists(root() / std::string(64, 'L')));
    EXPECT_TRUE(fs::exists(root() / "X"));
}

TEST_F(EraseBranch, RootsFilesMissingPathsPatternsAndOtherDrivesAreRefused)
{
    makeDirectory("WORK/BRANCH");
    Snapshot before = snapshot(root());
    // The first five end at the root or above it: from the root, WORK\BRANCH\..\.. goes down two
    // levels and back up two. The rest name a file, a missing directory, patterns, another drive,
    // and a pattern below a path relative to the drive's current directory.
    for (const char* typed :
         {"C:\\", "\\.", "C:\\WORK\\..", "WORK\\BRANCH\\..\\..", "\\WORK\\..\\..", "C:\\KEEP.TXT", "C:\\MISSING",
          "C:\\WORK\\BRAN*", "C:\\WORK\\BRANC?", "D:\\WORK\\BRANCH", "C:WORK\\BRANCH\\*.*"}) {
        SCOPED_TRACE(typed);
        ASSERT_EQ(refused(typed), RunEnd::Returned);
        EXPECT_EQ(snapshot(root()), before);
    }
}

TEST_F(EraseBranch, LinksGoAsLinksAndWhatTheyPointToStays)
{
    write("OUTSIDE/DIR/DEEP.TXT", "outside the branch");
    write("OUTSIDE/LOCKED.TXT", "read-only outside");
    makeReadOnly(root() / "OUTSIDE/LOCKED.TXT");
    makeDirectory("WORK/BRANCH/SUB");
    fs::create_directory_symlink(root() / "OUTSIDE/DIR", root() / "WORK/BRANCH/DIRLINK");
    // Relative to SUB, three steps up lead through BRANCH and WORK to the root, so this link also
    // reaches OUTSIDE.
    fs::create_directory_symlink("../../../OUTSIDE", root() / "WORK/BRANCH/SUB/UP");
    // The target is read-only. Clearing that through the link would change the mode of the file
    // outside, and the snapshot would show it.
    fs::create_symlink(root() / "OUTSIDE/LOCKED.TXT", root() / "WORK/BRANCH/FILELINK");
    fs::create_symlink(root() / "NOWHERE", root() / "WORK/BRANCH/SUB/DANGLING");
    Snapshot before = outside("WORK/BRANCH");
    ASSERT_EQ(erase("C:\\WORK\\BRANCH"), RunEnd::Returned);
    // symlink_status looks at the entry itself, so a link left under this name would be found even
    // if its target were gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root() / "WORK/BRANCH")));
    EXPECT_EQ(snapshot(root()), before);
}

TEST_F(EraseBranch, ALinkTypedAsTheBranchIsRefused)
{
    write("OUTSIDE/DIR/DEEP.TXT", "outside the branch");
    fs::create_directory_symlink(root() / "OUTSIDE/DIR", root() / "WORK/LINKED");
    Snapshot before = snapshot(root());
    // The queued y would confirm the erase if the question came up, so an unchanged drive shows
    // that the link was refused.
    ASSERT_EQ(erase("C:\\WORK\\LINKED"), RunEnd::Returned);
    EXPECT_EQ(snapshot(root()), before);
}

TEST_F(EraseBranch, AFileThatCannotBeDeletedEndsThePassesWithTheRestGone)
{
    write("WORK/BRANCH/FREE/ONE/FILE.TXT", "goes");
    write("WORK/BRANCH/TOP.TXT", "goes");
    write("WORK/BRANCH/SHUT/STUCK.TXT", "stays");
    write("WORK/BRANCH/SHUT/INNER/GOES.TXT", "goes");
    Snapshot before = outside("WORK/BRANCH");
    // Removing an entry needs write permission on the directory that holds it. STUCK.TXT and INNER
    // therefore stay, while INNER, still writable, can lose its own file.
    fs::permissions(root() / "WORK/BRANCH/SHUT",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    {
        // A root process on Linux passes over missing write permission, which would let STUCK.TXT
        // go. The object lives just for the erase.
        test::WithoutFileOverride asAUser;
        ASSERT_EQ(erase("C:\\WORK\\BRANCH"), RunEnd::Returned) << "the passes end";
    }
    fs::permissions(root() / "WORK/BRANCH/SHUT", fs::perms::owner_write, fs::perm_options::add);
    Snapshot after = outside("WORK/BRANCH");
    EXPECT_EQ(after, before);
    Snapshot left = snapshot(root() / "WORK/BRANCH");
    // The three entries are SHUT, STUCK.TXT and INNER; GOES.TXT and all of FREE are gone.
    ASSERT_EQ(left.size(), 3u);
    EXPECT_TRUE(left.count("SHUT"));
    EXPECT_TRUE(left.count("SHUT/STUCK.TXT"));
    EXPECT_TRUE(left.count("SHUT/INNER")) << "a directory in a directory that cannot change stays";

    // Two passes remove something; the third removes nothing and is the last.
    std::vector<std::string> attempts = directoryAttempts(machine);
    // A pass tries the branch first, so its failures count the passes. The first removes FREE\ONE,
    // the second FREE, and the third nothing.
    EXPECT_EQ(std::count(attempts.begin(), attempts.end(), "WORK\\BRANCH stays"), 3);
    auto lastBranchAttempt = std::find(attempts.rbegin(), attempts.rend(), "WORK\\BRANCH stays");
    // base() of the reverse iterator points just past the entry found, so the list holds what the
    // last pass tried after the branch itself.
    std::vector<std::string> lastPass(lastBranchAttempt.base(), attempts.end());
    std::sort(lastPass.begin(), lastPass.end());
    EXPECT_EQ(lastPass, (std::vector<std::string>{"WORK\\BRANCH\\SHUT stays", "WORK\\BRANCH\\SHUT\\INNER stays"}));
}

// The walker visits 14 levels below the branch: what lies deeper is neither deleted nor lets
// its ancestors go, and the passes end.
TEST_F(EraseBranch, ABranchDeeperThanFourteenLevelsKeepsItsDeepestPartAndEnds)
{
    std::string path = "WORK/BRANCH";
    // Builds one chain, L1 to L16, with a file at each level whose content is the level's number.
    for (int level = 1; level <= 16; ++level) {
        path += "/L" + std::to_string(level);
        write(path + "/FILE.TXT", std::to_string(level));
    }
    write("WORK/BRANCH/SHALLOW/FILE.TXT", "goes");
    Snapshot before = outside("WORK/BRANCH");
    ASSERT_EQ(erase("WORK\\BRANCH"), RunEnd::Returned);
    EXPECT_EQ(outside("WORK/BRANCH"), before);
    Snapshot left = snapshot(root() / "WORK/BRANCH");
    std::vector<std::string> files;
    for (const auto& [name, what] : left)
        if (name.ends_with("FILE.TXT")) files.push_back(what.substr(what.find(' ') + 1));
    EXPECT_EQ(files, (std::vector<std::string>{"15", "16"})) << "only the files below the 14th level stay";
    EXPECT_FALSE(fs::exists(root() / "WORK/BRANCH/SHALLOW"));
}

TEST_F(EraseBranch, EscBetweenFilesStopsTheRun)
{
    write("WORK/BRANCH/A.TXT", "a");
    write("WORK/BRANCH/B.TXT", "b");
    write("WORK/BRANCH/SUB/C.TXT", "c");
    machine.type("WORK\\BRANCH").press(namedKey(scan::ENTER)).press(typedCharacter('y')).press(namedKey(scan::ESC));
    ASSERT_EQ(machine.run(runEraseBranch).how, RunEnd::Returned);
    // The four entries are A.TXT, B.TXT, SUB and SUB/C.TXT. Esc is already waiting when the walk
    // begins, so it stops before the first file is deleted.
    EXPECT_EQ(snapshot(root() / "WORK/BRANCH").size(), 4u);
    EXPECT_EQ(currentDirectory(), "");
}

// The drive must be opened in the namespace that has the mount, so the machine comes after it.
TEST(EraseMountedBranch, AFileSystemMountedInsideTheBranchKeepsWhatItHolds)
{
    if (!test::ownMountNamespace()) GTEST_SKIP() << "no private mount here";
    TestMachine machine;
    const fs::path& root = machine.drive().root();
    machine.drive().write("WORK/BRANCH/FILE.TXT", "goes");
    fs::create_directories(root / "WORK/BRANCH/SUB/MOUNTED");
    // Declared after the machine and so destroyed before it, while the drive below the mount still
    // exists.
    test::PrivateMount mount("size=1m", root / "WORK/BRANCH/SUB/MOUNTED");
    ASSERT_TRUE(mount.ok());
    // Written once the mount is in place, so these files land on the mounted file system and not
    // in the directory it covers.
    machine.drive().write("WORK/BRANCH/SUB/MOUNTED/THEIRS.TXT", "on the other file system");
    machine.drive().write("WORK/BRANCH/SUB/MOUNTED/EMPTY/.keep", "");
    // An empty directory could be removed at the first try, so it would be the first to go if a
    // pass entered the mount.
    fs::create_directory(root / "WORK/BRANCH/SUB/MOUNTED/BARE");
    Snapshot held = snapshot(root / "WORK/BRANCH/SUB/MOUNTED");
    machine.type("C:\\WORK\\BRANCH").press(namedKey(scan::ENTER)).press(typedCharacter('y'));
    ASSERT_EQ(machine.run(runEraseBranch).how, RunEnd::Returned);
    EXPECT_EQ(snapshot(root / "WORK/BRANCH/SUB/MOUNTED"), held);
    EXPECT_FALSE(fs::exists(root / "WORK/BRANCH/FILE.TXT"));
    EXPECT_TRUE(fs::exists(root / "WORK/BRANCH/SUB/MOUNTED")) << "the mount point itself stays";
    // The prefix matches the mount point too, so not even its own removal may be asked of the
    // drive.
    for (const test::DriveCall& call : machine.driveCalls())
        EXPECT_FALSE(call.path.starts_with("WORK\\BRANCH\\SUB\\MOUNTED")) << "the mount is not entered: " << call.path;
}

// A file system mounted on the typed branch itself lies outside the drive's tree as much as one
// mounted below it: the branch is refused as a path that is not there is, without a question.
TEST(EraseMountedBranch, ABranchThatIsItselfAMountPointIsRefused)
{
    if (!test::ownMountNamespace()) GTEST_SKIP() << "no private mount here: mounting is not permitted";
    test::TempDrive outside;
    outside.write("SENTINEL.TXT", "kept outside drive C:");
    outside.write("DEEP/MORE.TXT", "kept as well");
    struct Case {
        const char* name;
        bool bind;  // the outside folder bound on the branch, else a fresh tmpfs there
    };
    for (const Case& c : {Case{"bind mount", true}, Case{"tmpfs", false}}) {
        SCOPED_TRACE(c.name);
        TestMachine machine;
        const fs::path& root = machine.drive().root();
        machine.drive().write("WORK/KEEP.TXT", "beside the branch");
        fs::create_directories(root / "WORK/BRANCH");
        // The two kinds of mount need different constructor arguments, and the optional lets one
        // variable hold either. It goes out of scope before the machine in each round.
        std::optional<test::PrivateMount> mount;
        if (c.bind)
            mount.emplace(test::PrivateMount::Bind{outside.root()}, root / "WORK/BRANCH");
        else
            mount.emplace("size=1m", root / "WORK/BRANCH");
        if (!mount->ok()) GTEST_SKIP() << "mounting is not permitted here";
        // The bind mount already shows the outside folder's files; the fresh tmpfs is empty and
        // gets its own to lose.
        if (!c.bind) {
            machine.drive().write("WORK/BRANCH/SENTINEL.TXT", "kept on the other file system");
            machine.drive().write("WORK/BRANCH/DEEP/MORE.TXT", "kept as well");
        }
        Snapshot mounted = snapshot(root / "WORK/BRANCH");
        Snapshot everything = snapshot(root);
        std::string question;
        machine.type("C:\\WORK\\BRANCH").press(namedKey(scan::ENTER)).act([&] {
            question = textAt(machine.pc(), 14, 8, 19);
        });
        // A tool that asked after all would get a yes here, and the snapshots would then show the
        // loss.
        machine.press(typedCharacter('y'));
        ASSERT_EQ(machine.run(runEraseBranch).how, RunEnd::Returned);
        EXPECT_EQ(question, std::string(19, '\0')) << "no question for a refused branch";
        EXPECT_EQ(snapshot(root / "WORK/BRANCH"), mounted);
        EXPECT_EQ(snapshot(root), everything);
        EXPECT_EQ(machine.pc().dos.currentDirectory(0).path, "");
        // Read through the outside folder's own path, so the check does not depend on what the
        // mount shows.
        EXPECT_EQ(test::contentOf(outside.root() / "SENTINEL.TXT"), "kept outside drive C:");
    }
}

// A hard link shares its mode with the file's other names: clearing read-only to delete it would
// make a read-only file outside the branch writable. The link goes; the file outside is as it was.
TEST_F(EraseBranch, AHardLinkToAReadOnlyFileOutsideGoesWithoutChangingItsMode)
{
    write("OUTSIDE/LOCKED.TXT", "read-only outside");
    // The mode is set outright rather than by removing bits, so that it can be compared exactly at
    // the end.
    fs::permissions(root() / "OUTSIDE/LOCKED.TXT",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    write("OUTSIDE/OPEN.TXT", "writable outside");
    makeDirectory("WORK/BRANCH/SUB");
    fs::create_hard_link(root() / "OUTSIDE/LOCKED.TXT", root() / "WORK/BRANCH/LOCKED LINK.TXT");
    fs::create_hard_link(root() / "OUTSIDE/OPEN.TXT", root() / "WORK/BRANCH/SUB/OPEN.LNK");
    write("WORK/BRANCH/SUB/OWN.TXT", "only here");
    // This file has no other name, so clearing its read-only state to delete it affects nothing
    // outside the branch.
    makeReadOnly(root() / "WORK/BRANCH/SUB/OWN.TXT");
    Snapshot before = outside("WORK/BRANCH");
    ASSERT_EQ(erase("C:\\WORK\\BRANCH"), RunEnd::Returned);
    EXPECT_EQ(question, " Are You Sure (Y/N)");
    EXPECT_FALSE(fs::exists(root() / "WORK/BRANCH"));
    EXPECT_EQ(snapshot(root()), before);
    EXPECT_EQ(fs::status(root() / "OUTSIDE/LOCKED.TXT").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Snapshots hold no link counts. A count of 1 shows that the name inside the branch is gone
    // and the one outside remains.
    EXPECT_EQ(fs::hard_link_count(root() / "OUTSIDE/LOCKED.TXT"), 1u);
}

TEST_F(EraseBranch, EndsWithThePromptAreaClearAndNoToolMarks)
{
    makeDirectory("WORK/BRANCH");
    // Puts the mark on the screen first, so the blank at row 8, column 4 shows that the tool took
    // it away.
    putToolCheck(machine.shell(), ERASE_CHECK);
    ASSERT_EQ(erase("WORK\\BRANCH"), RunEnd::Returned);
    const Pc& pc = machine.pc();
    EXPECT_EQ(textAt(pc, 8, 4, 1), " ");
    for (int row = 13; row <= 18; ++row) EXPECT_EQ(textAt(pc, row, 7, 71), std::string(71, '\0')) << row;
    EXPECT_EQ(textAt(pc, 24, 18, 43), SELECTION_LEGEND);
    EXPECT_EQ(textAt(pc, 2, 4, 4), "    ") << "no Wait";
    // The walker's state belongs to the shell and outlives the tool, so its search pattern and
    // mode must be back at their empty values.
    EXPECT_EQ(textOf(machine.shell().tools.walker.searchSpec).size(), 0u);
    EXPECT_EQ(machine.shell().tools.walker.callerSpecMode, 0);
}

TEST(EraseFullPath, TypedPathsResolveAsDosResolvesThem)
{
    TestMachine machine;
    // Only WORK\DEEP is created. Results such as C:\A\B name nothing on the drive, so resolving
    // does not require the path to exist.
    fs::create_directories(machine.drive().root() / "WORK/DEEP");
    ASSERT_TRUE(machine.pc().dos.changeDirectory("C:\\WORK\\DEEP").ok());
    struct Case {
        const char* typed;
        // Null where the path must be refused.
        const char* full;
    };
    // From C:\WORK\DEEP, "..\OTHER" drops DEEP and gives C:\WORK\OTHER, while "..\.." arrives at
    // the root and is refused. "c:x/y" starts from the drive's current directory: the drive letter
    // becomes a capital, the slash a backslash, and the names keep their case.
    for (const Case& c :
         {Case{"SUB", "C:\\WORK\\DEEP\\SUB"}, Case{"..\\OTHER", "C:\\WORK\\OTHER"}, Case{"\\A\\.\\B\\", "C:\\A\\B"},
          Case{"c:x/y", "C:\\WORK\\DEEP\\x\\y"}, Case{"C:\\WORK\\..\\A", "C:\\A"}, Case{"..\\..", nullptr},
          Case{"C:\\..", nullptr}, Case{"Z:\\A", nullptr}, Case{"A*", nullptr}}) {
        SCOPED_TRACE(c.typed);
        WalkText full{};
        bool made = makeFullPath(machine.shell(), c.typed, full);
        EXPECT_EQ(made, c.full != nullptr);
        if (c.full) {
            EXPECT_EQ(std::string(textOf(full)), c.full);
        }
    }
}

}  // namespace
}  // namespace vexta
