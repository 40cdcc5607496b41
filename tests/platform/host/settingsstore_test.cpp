/*
 * Runs HostSettingsFiles against real files in a temporary folder. The tests save through update,
 * which hands a callback what the file holds now and writes the text the callback returns, so a
 * callback can both record the old state and build the new one from it. Eight threads then save at
 * once, and two tests run a save in a traced child process: one kills it at one stop after
 * another, the other checks the order of its system calls. Those two are skipped where the host
 * allows no tracing.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <algorithm>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/settingsstore.h"
#include "support/filetext.h"
#include "support/tempdrive.h"
#include "support/tracedchild.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;
using Status = SettingsFiles::Read::Status;

// The order is whatever the directory yields, so comparing the result with a list is dependable
// only for a single entry. Hidden files are listed too, which lets a leftover copy show up under
// any name.
std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
}

TEST(HostSettingsFiles, MakesTheFoldersAndReplacesTheFileWhole)
{
    test::TempDrive home;
    HostSettingsFiles files;
    fs::path file = home.root() / ".config" / "vexta" / "settings";
    // Neither .config nor vexta exists yet: absent folders count as a missing file and are no
    // obstacle to writing it.
    EXPECT_EQ(files.read(file).status, Status::Missing);
    EXPECT_EQ(files.unwritable(file), std::nullopt);

    // A value the callback never assigns, so a callback that did not run can be told from one that
    // found no file.
    std::string seen = "unset";
    auto first = files.update(file, [&](const SettingsFiles::Read& now) {
        seen = now.status == Status::Missing ? "missing" : now.text;
        return std::string("saver.minutes = 4\n");
    });
    EXPECT_EQ(first, std::nullopt);
    EXPECT_EQ(seen, "missing");
    EXPECT_EQ(test::fileText(file), "saver.minutes = 4\n");
    // 0640 differs from the 0644 a usual umask gives a new file, so finding it after the next save
    // shows the mode was carried over.
    fs::permissions(file, fs::perms(0640));

    files.update(file, [&](const SettingsFiles::Read& now) {
        seen = now.text;
        return now.text + "julian = 1\n";
    });
    EXPECT_EQ(seen, "saver.minutes = 4\n");
    SettingsFiles::Read read = files.read(file);
    EXPECT_EQ(read.status, Status::Found);
    EXPECT_EQ(read.text, "saver.minutes = 4\njulian = 1\n");
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640)) << "the file keeps its mode";
    // The settings file stands alone: the save left neither a copy nor a lock file beside it.
    EXPECT_EQ(namesIn(file.parent_path()), std::vector<std::string>{"settings"});

    EXPECT_EQ(files.remove(file), std::nullopt);
    EXPECT_EQ(files.read(file).status, Status::Missing);
    EXPECT_EQ(files.remove(file), std::nullopt) << "a missing file is no failure";
}

TEST(HostSettingsFiles, SaysWhyAFileCannotBeWritten)
{
    test::TempDrive home;
    HostSettingsFiles files;
    fs::path folder = home.root() / "locked";
    fs::create_directories(folder);
    fs::path file = home.write("locked/settings", "julian = 1\n");
    fs::permissions(file, fs::perms(0444));
    EXPECT_EQ(files.unwritable(file), file.string() + " is read-only");
    fs::create_directory(home.root() / "dir");
    EXPECT_EQ(files.unwritable(home.root() / "dir"), (home.root() / "dir").string() + " is not a regular file");
    EXPECT_EQ(files.read(home.root() / "dir").status, Status::Unreadable);
    // The folder "deeper" does not exist, so the answer has to name the nearest existing folder,
    // the one in which it would have to be made.
    fs::permissions(folder, fs::perms(0555));
    EXPECT_EQ(files.unwritable(folder / "deeper" / "settings"), "the folder " + folder.string() + " is read-only");
    // Deleting an entry needs write permission on its folder, so the mode is put back before the
    // temporary drive goes.
    fs::permissions(folder, fs::perms(0755));
}

// Saves of many runs at once, each adding its own line to what the others wrote: the folder's
// lock lets each read what the one before it wrote.
TEST(HostSettingsFiles, SavesAtOnceTakeTurns)
{
    test::TempDrive home;
    fs::path file = home.root() / "settings";
    std::vector<std::thread> savers;
    for (int i = 0; i < 8; ++i)
        savers.emplace_back([&, i] {
            // Each thread has its own object, so a lock held inside one HostSettingsFiles would
            // not be enough to make them take turns.
            HostSettingsFiles files;
            files.update(file, [&](const SettingsFiles::Read& now) {
                // The pause between reading and writing widens the gap: without turns, several
                // savers would start from the same text and the last to write would drop the
                // others' lines.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                return now.text + "line " + std::to_string(i) + "\n";
            });
        });
    for (std::thread& saver : savers) saver.join();
    std::string text = test::fileText(file);
    // The threads finish in no fixed order, so each line is looked for by itself.
    for (int i = 0; i < 8; ++i) EXPECT_NE(text.find("line " + std::to_string(i) + "\n"), std::string::npos) << text;
}

// Killed at any system call of a save, the file is the old one or the new one, and a copy the
// save left behind goes at the next save.
TEST(HostSettingsFiles, AKilledSaveLeavesTheOldFileOrTheNew)
{
    test::TempDrive home;
    fs::path file = home.root() / "settings";
    const std::string before = "header = \"old\"\n";
    // The new text is 20016 bytes against 15 for the old, so a file cut off in the middle equals
    // neither of them.
    const std::string after = "header = \"new\"\n" + std::string(20000, '#') + "\n";
    auto save = [&] {
        HostSettingsFiles files;
        return files.update(file, [&](const SettingsFiles::Read&) { return after; }) ? 1 : 0;
    };
    // Empties the folder first, so a copy left by the previous kill cannot influence the next
    // round. The stream is a temporary and closes at the end of its statement, before any child
    // starts.
    auto putBack = [&] {
        for (const auto& entry : fs::directory_iterator(home.root())) fs::remove(entry.path());
        std::ofstream(file, std::ios::binary) << before;
    };
    putBack();
    // A run with no kill in reach shows that a save works under tracing and counts its stops,
    // which bounds the loop below.
    test::TracedRun whole = test::runKilledAtStop(save, INT_MAX);
    if (whole.end == test::ChildEnd::Untraceable) GTEST_SKIP() << "this host lets no process be traced";
    ASSERT_EQ(whole.end, test::ChildEnd::Finished);
    ASSERT_EQ(test::fileText(file), after);
    int oldSeen = 0;
    int newSeen = 0;
    int leftBehind = 0;
    // The kill moves one stop further each round, until a save gets to its end before its stop
    // comes.
    for (int stop = 1;; ++stop) {
        ASSERT_LE(stop, 2 * whole.stops) << "the save never ends by itself";
        putBack();
        test::TracedRun run = test::runKilledAtStop(save, stop);
        std::string found = test::fileText(file);
        if (run.end == test::ChildEnd::Finished) {
            ASSERT_EQ(found, after);
            break;
        }
        ASSERT_TRUE(found == before || found == after) << "killed at stop " << stop;
        oldSeen += found == before;
        newSeen += found == after;
        // A second name is a copy the killed save left. The save that follows returns the text
        // unchanged, so clearing away that copy is the effect being checked.
        if (namesIn(home.root()).size() > 1) {
            ++leftBehind;
            HostSettingsFiles files;
            files.update(file, [](const SettingsFiles::Read& now) { return now.text; });
            ASSERT_EQ(namesIn(home.root()), std::vector<std::string>{"settings"}) << "killed at stop " << stop;
        }
    }
    // These counts keep the loop from passing idly: kills must have fallen before the replacement,
    // after it, and while a copy lay in the folder.
    EXPECT_GT(oldSeen, 0);
    EXPECT_GT(newSeen, 0);
    EXPECT_GT(leftBehind, 0);
}

// The copy is on the disk before it takes the file's place, and the folder after.
TEST(HostSettingsFiles, SyncsTheCopyBeforeTheRenameAndTheFolderAfter)
{
    test::TempDrive home;
    fs::path file = home.write("settings", "julian = 0\n");
    std::vector<test::SystemCall> calls = test::traceSystemCalls([&] {
        HostSettingsFiles files;
        return files.update(file, [](const SettingsFiles::Read&) { return std::string("julian = 1\n"); }) ? 1 : 0;
    });
    if (calls.empty()) GTEST_SKIP() << "this host lets no process be traced";
    // The C library may carry out a rename through any of these calls, and a sync through either
    // of two.
    auto isRename = [](const test::SystemCall& call) {
        return call.number == SYS_rename || call.number == SYS_renameat || call.number == SYS_renameat2;
    };
    auto isSync = [](const test::SystemCall& call) { return call.number == SYS_fsync || call.number == SYS_fdatasync; };
    auto renamed = std::find_if(calls.begin(), calls.end(), isRename);
    ASSERT_NE(renamed, calls.end());
    // The search stops at the rename and returns that position when it finds nothing, so
    // inequality means a sync came earlier.
    EXPECT_NE(std::find_if(calls.begin(), renamed, isSync), renamed) << "no sync of the copy before the rename";
    // The folder is compared as path text, so symbolic links in the temporary path are resolved
    // first.
    const std::string folder = fs::canonical(home.root()).string();
    // Searching from the rename on leaves out a sync of the folder that happened before it.
    auto folderSynced = std::find_if(renamed, calls.end(), [&](const test::SystemCall& call) {
        return isSync(call) && call.firstDescriptor == folder;
    });
    EXPECT_NE(folderSynced, calls.end());
    EXPECT_EQ(test::fileText(file), "julian = 1\n");
}

}  // namespace
}  // namespace vexta
