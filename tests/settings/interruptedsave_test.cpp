#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>

#include "platform/scancodes.h"
#include "settings/executablecopy.h"
#include "settings/savesettings.h"
#include "settings/settingsblock.h"
#include "settings/tracedchild.h"
#include "shell.h"
#include "support/testmachine.h"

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
        out.write(reinterpret_cast<const char*>(copy.original().data()), static_cast<std::streamsize>(copy.original().size()));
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

    int oldSeen = 0;
    int newSeen = 0;
    for (int stop = 1; stop <= whole.stops; ++stop) {
        putBack(copy, machine.drive().root());
        test::TracedRun run = test::runKilledAtStop(save, stop);
        ASSERT_EQ(run.end, ChildEnd::Killed) << "stop " << stop;
        std::vector<uint8_t> found = copy.content();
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

}  // namespace
}  // namespace vexta
