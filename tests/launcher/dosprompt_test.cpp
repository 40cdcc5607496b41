/*
 * Opens the DOS prompt with a small script as the user's shell and checks the banner, where the
 * script's output lands and the state left behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "launcher/dosprompt.h"
#include "platform/pc.h"
#include "services/signon.h"
#include "shell.h"
#include "support/launchtest.h"
#include "support/scopedenv.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;
using test::RunEnd;
using test::TestMachine;
using test::textAt;

TEST(DosPrompt, BannerOnTheTopTwoRowsAndTheInterpreterFromRowTwo)
{
    TestMachine machine;
    test::loadShell(machine);
    // The user's shell prints where the cursor is and ends, as if EXIT had been typed at once.
    fs::path userShell = machine.drive().write("usershell", "#!/bin/sh\nprintf 'user shell here'\n");
    fs::permissions(userShell, fs::perms::owner_all);
    // The script must be in SHELL before the run, since that is where the interpreter is looked
    // up.
    test::ScopedEnv shellVariable("SHELL", userShell.string());
    Shell& shell = machine.shell();
    shell.video.CurrentAttr = 0x1E;
    // Starting from an ordinary day lets the later check see that the prompt asked for the date to
    // be drawn again.
    shell.flags.DateShownDay = 2;
    EXPECT_EQ(machine.run(openDosPrompt).how, RunEnd::Returned);
    const Pc& pc = machine.pc();
    EXPECT_EQ(textAt(pc, 0, 0, 50), signOnLine());
    EXPECT_EQ(textAt(pc, 1, 0, 50), " Type EXIT and Press < Enter > to Return to vEXTA ");
    EXPECT_TRUE(test::attrsAre(pc, 0, 0, 50, 0x1E) && test::attrsAre(pc, 1, 0, 50, 0x1E));
    EXPECT_EQ(textAt(pc, 2, 0, 15), "user shell here");
    EXPECT_EQ(shell.flags.DateShownDay, DATE_REDRAW);
    EXPECT_EQ(shell.process.CommandBuffer, decltype(shell.process.CommandBuffer){});
}

}  // namespace
}  // namespace vexta
