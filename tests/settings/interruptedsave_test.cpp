#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/host/drive/asidecopy.h"

#include "platform/bios/scancodes.h"
#include "settings/savesettings.h"
#include "settings/settingsblock.h"
#include "shell.h"
#include "support/executablecopy.h"
#include "support/testmachine.h"
#include "support/tracedchild.h"

namespace vexta {
namespace {

using test::ChildEnd;
using test::ExecutableCopy;
using test::TestMachine;

void putBack(const ExecutableCopy& copy, const std::filesystem::path& root)
{
    for (const auto& entry : std::filesystem::directory_iterator(root))
        if (entry.path() != copy.file()) std::filesystem::remove_all(entry.path());
    std::filesystem::path aside = root / "restore";
    {
        std::ofstream out(aside, std::ios::binary);
        out.write(reinterpret_cast<const char*>(copy.original().data()),
                  static_cast<std::streamsize>(copy.original().size()));
    }
    std::filesystem::permissions(aside, std::filesystem::perms(0755));
    std::filesystem::rename(aside, copy.file());
}

// Whatever moment the save is stopped at, from its first system call to its last, the
// executable holds either the old block or the new one, and nothing else has changed.
TEST(InterruptedSave, LeavesTheOldBlockOrTheNewOneAtEveryStep)
{
    TestMachine machine;
    ExecutableCopy copy(machine);
    SettingsState& settings = machine.shell().settings;
    settings.block.headerDesigned = 1;
    settings.block.commands[0][0] = 'W';
    settings.block.saverMinutes = 12;
    settings.SettingsChanged = 1;
    machine.press(typedCharacter('y'));
    auto save = [&] {
        machine.run(saveSettingsOnExit);
        return settings.SettingsChanged == 0 ? 0 : 1;
    };
    const std::vector<uint8_t> saved = copy.originalWith(settings.block.bytes());

    test::TracedRun whole = test::runKilledAtStop(save, INT_MAX);
    if (whole.end == ChildEnd::Untraceable) GTEST_SKIP() << "this host lets no process be traced";
    ASSERT_EQ(whole.end, ChildEnd::Finished);
    ASSERT_EQ(copy.content(), saved);

    // Each run is a fresh child of this process, whose allocator state the runs before it
    // changed: the number of calls may differ from the whole run's by the odd mmap, so the
    // stops go on until a run ends by itself, and that run must have saved.
    int oldSeen = 0;
    int newSeen = 0;
    for (int stop = 1;; ++stop) {
        ASSERT_LE(stop, 2 * whole.stops) << "the save never ends by itself";
        putBack(copy, machine.drive().root());
        test::TracedRun run = test::runKilledAtStop(save, stop);
        std::vector<uint8_t> found = copy.content();
        if (run.end == ChildEnd::Finished) {
            ASSERT_EQ(found, saved) << "ended by itself at stop " << stop;
            ASSERT_GE(stop, whole.stops - 8) << "far fewer calls than the whole save made";
            break;
        }
        ASSERT_EQ(run.end, ChildEnd::Killed) << "stop " << stop;
        bool isOld = found == copy.original();
        bool isNew = found == saved;
        ASSERT_TRUE(isOld || isNew) << "killed at stop " << stop << " of " << whole.stops;
        if ((isOld && oldSeen++ == 0) || (isNew && newSeen++ == 0)) {
            EXPECT_EQ(copy.start(), 0) << "stop " << stop;
        }
    }
    EXPECT_GT(oldSeen, 0);
    EXPECT_GT(newSeen, 0);
}

int asideCopiesIn(const std::filesystem::path& root)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root))
        count += entry.path().filename().string().starts_with(".~vexta-");
    return count;
}

// The executable on the drive and a changed setting, saved when Y answers the question.
class PendingSave : public ::testing::Test {
protected:
    PendingSave()
    {
        machine.shell().settings.block.saverMinutes = 7;
        machine.shell().settings.SettingsChanged = 1;
        machine.press(typedCharacter('y'));
    }
    std::function<int()> save = [this] {
        machine.run(saveSettingsOnExit);
        return 0;
    };
    TestMachine machine;
    ExecutableCopy copy{machine};
};

// A save killed after its private copy got a name leaves the copy; the next start removes it.
TEST_F(PendingSave, LeavesNoPrivateCopyPastTheNextStart)
{
    test::TracedRun whole = test::runKilledAtStop(save, INT_MAX);
    if (whole.end == ChildEnd::Untraceable) GTEST_SKIP() << "this host lets no process be traced";
    int leftBehind = 0;
    for (int stop = 1; stop <= whole.stops; ++stop) {
        putBack(copy, machine.drive().root());
        ASSERT_EQ(test::runKilledAtStop(save, stop).end, ChildEnd::Killed);
        leftBehind += asideCopiesIn(machine.drive().root()) > 0;
        removeStaleAsideCopies(machine.drive().root());
        ASSERT_EQ(asideCopiesIn(machine.drive().root()), 0) << "killed at stop " << stop;
    }
    EXPECT_GT(leftBehind, 0);
}

// Only after the directory is on the disk is a saved block safe from a power cut.
TEST_F(PendingSave, SyncsTheDirectoryAfterTheRename)
{
    std::vector<test::SystemCall> calls = test::traceSystemCalls(save);
    if (calls.empty()) GTEST_SKIP() << "this host lets no process be traced";
    const std::string directory = std::filesystem::canonical(machine.drive().root()).string();
    auto renamed = std::find_if(calls.begin(), calls.end(), [](const test::SystemCall& call) {
        return call.number == SYS_rename || call.number == SYS_renameat || call.number == SYS_renameat2;
    });
    ASSERT_NE(renamed, calls.end());
    auto synced = std::find_if(renamed, calls.end(), [&](const test::SystemCall& call) {
        return (call.number == SYS_fsync || call.number == SYS_fdatasync) && call.firstDescriptor == directory;
    });
    EXPECT_NE(synced, calls.end());
}

}  // namespace
}  // namespace vexta
