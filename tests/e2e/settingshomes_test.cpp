// The real binary where real installs keep it: a user's settings in the user's file beside a
// root-owned program, root's in /etc/vexta/settings, the administrator's lock, two sessions
// saving, and a menu carried from one copy to another as text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/expectedscreens.h"
#include "e2e/programcopy.h"
#include "settings/settingsblock.h"
#include "support/elfsection.h"
#include "support/filetext.h"
#include "support/privatemount.h"
#include "support/shellcommand.h"
#include "support/tempdrive.h"
#include "support/tmux.h"

namespace vexta {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using test::Tmux;

// The longest waits, not fixed delays. A start gets the longer one because the sign-on screen
// stands for about four seconds before the main screen comes.
constexpr auto STARTUP_SPAN = 30s;
constexpr auto STEP_SPAN = 15s;
// The same number stands in the setpriv arguments of as() and asUser(). All three must change
// together, or the home folder would belong to someone other than the user who runs the program.
constexpr uid_t NOBODY = 65534;
// The blanks are part of the check: 4 + 36 + 3 make the 43 cells that onMainScreen reads from
// column 18, so the words themselves start at column 22.
const std::string SELECTION_LEGEND = "    Press Hi-Lited Key to make Selection   ";
const std::string RETURN_PROMPT = " Press any Key to Return to vEXTA.";

// Each char becomes one code point, which holds for ASCII only; a letter of several UTF-8 bytes
// would turn into several wrong ones.
std::u32string ascii(std::string_view text) { return std::u32string(text.begin(), text.end()); }

std::string quoted(const fs::path& path) { return test::shellQuoted(path.string()); }

// The settings block as it lies in the executable. A program without the section gives an empty
// vector, and two of those compare equal, so a test for equal blocks also needs one that tells
// them from another block.
std::vector<uint8_t> blockOf(const fs::path& program)
{
    std::optional<test::FileSection> section = test::findSection(program, ".vexta_settings");
    return section ? test::readBytes(program, section->offset, SETTINGS_BLOCK_SIZE) : std::vector<uint8_t>{};
}

// Sends every entry without a pause, then polls until the text stands at that place. An entry is
// the tail of a tmux send-keys command: "Down Enter" is two keys, "-l 'ls'" is literal text. With
// no entries it only waits.
testing::AssertionResult step(const Tmux& tmux, const std::vector<std::string>& sends, int row, int column,
                              std::string_view text)
{
    for (const std::string& send : sends) tmux.tmux("send-keys " + send);
    const std::u32string wanted = ascii(text);
    // The number of cells read comes from the text, so its leading and trailing blanks have to be
    // on the screen as well.
    if (tmux.eventually([&] { return tmux.rowText(row, column, static_cast<int>(wanted.size())) == wanted; },
                        STEP_SPAN))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "row " << row << " does not show \"" << text << "\"";
}

// The selection legend on row 24, once the sign-on screen has gone.
testing::AssertionResult onMainScreen(const Tmux& tmux)
{
    const std::u32string wanted = ascii(SELECTION_LEGEND);
    if (tmux.eventually([&] { return tmux.rowText(24, 18, 43) == wanted; }, STARTUP_SPAN))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the main screen never showed";
}

// On the Add Command screen: the slot that many rows below A gets the text.
testing::AssertionResult addCommand(const Tmux& tmux, int slot, const std::string& text)
{
    // Begins and ends on the main screen, so calls can follow each other. A failed step is handed
    // back to the caller, because the ASSERT macros cannot be used in a function that returns a
    // value.
    if (auto r = step(tmux, {"M-m"}, 2, 10, " Personalize Header  "); !r) return r;
    if (auto r = step(tmux, {"Down Enter"}, 1, 33, " Add Command "); !r) return r;
    for (int i = 0; i < slot; ++i) tmux.tmux("send-keys Down");
    // Slot 0 is A on row 5; slot 2 takes two Downs and is looked for on row 7. The text stands in
    // single quotes in the command and so must not hold one itself.
    if (auto r = step(tmux, {"-l '" + text + "'"}, 5 + slot, 10, text); !r) return r;
    if (auto r = step(tmux, {"Enter"}, 22, 22, " Enter COMMAND as if at DOS Prompt "); !r) return r;
    if (auto r = step(tmux, {"Escape"}, 2, 10, " Personalize Header  "); !r) return r;
    return step(tmux, {"Escape"}, 24, 18, SELECTION_LEGEND);
}

testing::AssertionResult quitSaving(const Tmux& tmux)
{
    // The question comes only when there is a change to save, so the caller must have made one;
    // without it this step waits in vain.
    if (auto r = step(tmux, {"M-x"}, 10, 30, "Save Changes (Y/N)"); !r) return r;
    // No screen follows the answer that step() could wait for, so the end of the process is
    // awaited instead.
    tmux.tmux("send-keys y");
    if (!tmux.eventually([&] { return tmux.ended(); }, STEP_SPAN))
        return testing::AssertionFailure() << "still running";
    if (tmux.format("pane_dead_status") != "0")
        return testing::AssertionFailure() << "exit status " << tmux.format("pane_dead_status");
    return testing::AssertionSuccess();
}

// The letter's command runs and shows its output on row 0.
testing::AssertionResult runs(const Tmux& tmux, const std::string& key, const std::string& output)
{
    if (auto r = step(tmux, {}, 24, 18, SELECTION_LEGEND); !r) return r;
    // The prompt comes after the command has finished, so once it shows, row 0 can be checked for
    // the whole output.
    if (auto r = step(tmux, {key}, 24, 21, RETURN_PROMPT); !r) return r;
    // Callers end the output with a blank, as in "from-B ", so that a longer word on row 0 does
    // not pass.
    if (auto r = step(tmux, {}, 0, 0, output); !r) return r;
    // Space dismisses the prompt, and waiting for the legend lets the next call start from the
    // main screen.
    return step(tmux, {"Space"}, 24, 18, SELECTION_LEGEND);
}

// The program installed as a package installs it, into a root-owned prefix, with a home for
// a user who is not root.
class InstalledProgram : public testing::Test {
protected:
    void SetUp() override
    {
        if (!test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
        if (::geteuid() != 0) GTEST_SKIP() << "switching users needs root";
        // The user must be able to pass through the prefix to reach the program, but not write in
        // it.
        fs::permissions(prefix.root(), fs::perms(0755));
        // Uses the project's own install rules, so the tests see the layout and permissions a
        // package would get.
        test::CommandResult install =
            test::runShellCommand("cmake --install " + quoted(VEXTA_BUILD_DIR) + " --prefix " + quoted(prefix.root()));
        ASSERT_EQ(install.status, 0) << install.out;
        fs::create_directories(home);
        // The parent only has to be passable; the chown below gives the user the home folder
        // alone.
        fs::permissions(home.parent_path(), fs::perms(0755));
        ASSERT_EQ(::chown(home.c_str(), NOBODY, NOBODY), 0);
        // Taken before any session runs, to compare with the program's bytes afterwards.
        installed = test::fileText(program);
    }

    // The command as the user, or as root, with a clean HOME and none of the settings variables.
    std::vector<std::string> as(bool user, const std::string& program_) const
    {
        std::vector<std::string> command;
        // The supplementary groups have to go too, or the process would keep root's groups and the
        // access they give.
        if (user) command = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        command.push_back(program_);
        return command;
    }
    std::vector<std::string> environment(const fs::path& homeFolder) const
    {
        // The -u pairs are options of env and must stand before the assignments, because env reads
        // no more options after the first of those.
        return {"-u", "XDG_CONFIG_HOME", "-u", "VEXTA_SETTINGS", "HOME=" + homeFolder.string(), "SHELL=/bin/sh"};
    }
    std::unique_ptr<Tmux> start(bool user) const
    {
        auto tmux =
            std::make_unique<Tmux>(as(user, program.string()), environment(user ? home : rootHome.root()), home);
        // A failure is recorded but the session is still returned, so the caller goes on and fails
        // at its own next step.
        EXPECT_TRUE(onMainScreen(*tmux));
        return tmux;
    }
    test::CommandResult asUser(const std::string& arguments) const
    {
        // Starts in /, which the user can enter wherever the tests themselves run. The arguments
        // go into the shell command as they are, so a caller quotes any path in them.
        return test::runShellCommand("cd / && env -u XDG_CONFIG_HOME -u VEXTA_SETTINGS HOME=" + quoted(home) +
                                     " setpriv --reuid=65534 --regid=65534 --clear-groups " + quoted(program) + " " +
                                     arguments);
    }

    test::TempDrive prefix;
    test::TempDrive homes;
    test::TempDrive rootHome;
    // The paths are built from the drives above while the fixture is constructed, so they must
    // stay declared after them.
    fs::path home = homes.root() / "ann";
    fs::path program = prefix.root() / "bin" / "vexta";
    fs::path userFile = home / ".config" / "vexta" / "settings";
    std::string installed;
};

TEST_F(InstalledProgram, AUsersCommandIsKeptInTheUsersFileAndTheProgramStaysAsInstalled)
{
    {
        // The block ends the first session, so the second one can know the command only from what
        // was saved.
        auto tmux = start(true);
        ASSERT_TRUE(addCommand(*tmux, 1, "echo from-B"));
        ASSERT_TRUE(quitSaving(*tmux));
    }
    EXPECT_TRUE(test::holdsLine(test::fileText(userFile), "command.B = \"echo from-B\"")) << test::fileText(userFile);
    // Nothing in the set-up makes this folder; the program creates it, open to its owner alone.
    EXPECT_EQ(fs::status(userFile.parent_path()).permissions(), fs::perms::owner_all);
    auto tmux = start(true);
    EXPECT_TRUE(runs(*tmux, "b", "from-B "));
    // Compared inside EXPECT_TRUE so that a failure does not print two whole executables.
    EXPECT_TRUE(test::fileText(program) == installed) << "the installed program was changed";
}

// Where nothing can be saved the user hears it at the first change, and the quit says where
// settings could go instead of asking.
TEST_F(InstalledProgram, AUserWithoutAWritableHomeIsToldAtTheFirstChange)
{
    // The user can not create /nonexistent, and the nearest folder that does exist is /, which is
    // the one the message names.
    auto tmux = std::make_unique<Tmux>(as(true, program.string()), environment("/nonexistent"), home);
    ASSERT_TRUE(onMainScreen(*tmux));
    ASSERT_TRUE(step(*tmux, {"M-m"}, 2, 10, " Personalize Header  "));
    ASSERT_TRUE(step(*tmux, {"Down Enter"}, 1, 33, " Add Command "));
    // The warning takes the legend's place: the same row and column, and padded to the same 43
    // cells.
    ASSERT_TRUE(step(*tmux, {"-l 'echo lost'", "Enter"}, 24, 18, "      Changes can not be Saved Here        "));
    ASSERT_TRUE(step(*tmux, {"Escape"}, 2, 10, " Personalize Header  "));
    ASSERT_TRUE(step(*tmux, {"Escape"}, 24, 18, SELECTION_LEGEND));
    // quitSaving does not fit here, since it waits for a question that this quit does not ask.
    tmux->tmux("send-keys M-x");
    ASSERT_TRUE(tmux->eventually([&] { return tmux->ended(); }, STEP_SPAN)) << "still running";
    std::string shown;
    for (const std::string& line : tmux->lines()) shown += line;  // the lines as the pane wrapped them
    EXPECT_NE(shown.find("vexta: settings not saved: the folder / is read-only; they could go to a file named by"),
              std::string::npos)
        << shown;
    EXPECT_TRUE(test::fileText(program) == installed);
}

TEST_F(InstalledProgram, RootsMenuGoesToTheSystemFileAndIsEveryonesMenu)
{
    // The test writes below /etc, so without a private one it must stop before the first change.
    test::PrivateEtc etc;
    if (!etc.ok()) GTEST_SKIP() << "no private /etc here";
    // Root may write any file: a program made read-only is an installed one for root too.
    fs::permissions(program, fs::perms(0555));
    installed = test::fileText(program);
    {
        auto tmux = start(false);
        ASSERT_TRUE(addCommand(*tmux, 2, "echo for-all"));
        ASSERT_TRUE(quitSaving(*tmux));
    }
    EXPECT_TRUE(test::holdsLine(test::fileText("/etc/vexta/settings"), "command.C = \"echo for-all\""));
    // Readable by everyone; without that the user's export and session below could not see root's
    // menu.
    EXPECT_EQ(fs::status("/etc/vexta/settings").permissions(), fs::perms(0644));
    EXPECT_TRUE(test::fileText(program) == installed) << "the installed program was changed";
    // This user has no settings file, so the command can only come from the system's.
    test::CommandResult users = asUser("--export-settings");
    EXPECT_EQ(users.status, 0) << users.out;
    EXPECT_TRUE(test::holdsLine(users.out, "command.C = \"echo for-all\"")) << users.out;
    auto tmux = start(true);
    EXPECT_TRUE(runs(*tmux, "c", "for-all "));
}

TEST_F(InstalledProgram, ALockedSystemFileKeepsUsersFilesOut)
{
    test::PrivateEtc etc;
    if (!etc.ok()) GTEST_SKIP() << "no private /etc here";
    fs::create_directories("/etc/vexta");
    // The password switch in this file is what makes it a lock; the refusal further down names it
    // as the reason.
    std::ofstream("/etc/vexta/settings") << "header = \"Admin\"\nheader.designed = 1\npassword.on = 1\n";
    fs::create_directories(userFile.parent_path());
    std::ofstream(userFile) << "header = \"Mine\"\ncommand.B = \"echo mine\"\n";
    const std::string mine = test::fileText(userFile);

    test::CommandResult exported = asUser("--export-settings");
    EXPECT_TRUE(test::holdsLine(exported.out, "header = \"Admin\"")) << exported.out;
    // B is empty although the user's file sets it: under the lock that file is left out whole, not
    // merged line by line.
    EXPECT_TRUE(test::holdsLine(exported.out, "command.B = \"\"")) << exported.out;
    fs::path menu = home / "menu";
    std::ofstream(menu) << "command.B = \"echo other\"\n";
    test::CommandResult imported = asUser("--import-settings " + quoted(menu));
    EXPECT_EQ(imported.status, 1);
    EXPECT_NE(imported.out.find("vexta: settings not saved: the administrator's settings in /etc/vexta/settings are "
                                "protected by a password"),
              std::string::npos)
        << imported.out;
    // The refused import must leave the user's file as it was, byte for byte.
    EXPECT_EQ(test::fileText(userFile), mine);
}

// Two sessions started from one program, each adding a command and saving: both are there.
TEST_F(InstalledProgram, TwoSessionsOfAUserKeepBothCommands)
{
    auto first = start(true);
    // Both sessions start before either saves, so the second knows nothing of B. If its save wrote
    // out everything it holds, B would be lost again.
    auto second = start(true);
    ASSERT_TRUE(addCommand(*first, 1, "echo first-B"));
    ASSERT_TRUE(addCommand(*second, 2, "echo second-C"));
    ASSERT_TRUE(quitSaving(*first));
    ASSERT_TRUE(quitSaving(*second));
    auto next = start(true);
    EXPECT_TRUE(runs(*next, "b", "first-B "));
    EXPECT_TRUE(runs(*next, "c", "second-C "));
}

TEST(PrivateCopyInTmux, TwoSessionsKeepBothCommandsInTheExecutable)
{
    if (!test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    test::ProgramCopy copy;
    auto start = [&] {
        // Here the sessions share one executable that holds the settings itself, so the second
        // save has to keep what the first put into the block.
        auto tmux =
            std::make_unique<Tmux>(std::vector<std::string>{copy.program().string()}, copy.environment(), copy.work());
        EXPECT_TRUE(test::settlesOn(*tmux, test::MAIN_SCREEN, STARTUP_SPAN));
        return tmux;
    };
    auto first = start();
    auto second = start();
    ASSERT_TRUE(addCommand(*first, 1, "echo first-B"));
    ASSERT_TRUE(addCommand(*second, 2, "echo second-C"));
    ASSERT_TRUE(quitSaving(*first));
    ASSERT_TRUE(quitSaving(*second));
    auto next = start();
    EXPECT_TRUE(runs(*next, "b", "first-B "));
    EXPECT_TRUE(runs(*next, "c", "second-C "));
}

// A menu carried as text from one copy to another arrives byte for byte.
TEST(PrivateCopyInTmux, ExportThenImportGivesTheSameBlock)
{
    test::ProgramCopy from;
    test::ProgramCopy to;
    // Quotes, a backslash, a control byte and a byte beyond ASCII: characters a line of quoted
    // text can not simply carry as they are.
    from.setCommand(0, "ECHO \"quoted\" \\ \x01\xB0 done");
    // Slot 21 is V, the last of the 22 letters, so the first and last slots both make the trip.
    from.setCommand(21, std::string(50, 'V'));
    fs::path menu = from.drive() / "menu";
    test::CommandResult exported =
        test::runShellCommand(quoted(from.program()) + " --export-settings > " + quoted(menu));
    ASSERT_EQ(exported.status, 0) << exported.out;
    test::CommandResult imported = test::runShellCommand(quoted(to.program()) + " --import-settings " + quoted(menu));
    ASSERT_EQ(imported.status, 0) << imported.out;
    EXPECT_EQ(imported.out, "");
    EXPECT_EQ(blockOf(to.program()), blockOf(from.program()));
    // Shows that the import changed something, and also fails if no block was found in any of the
    // programs.
    EXPECT_NE(blockOf(to.program()), blockOf(VEXTA_BINARY));
    // The settings are written over the block in place, so the executable must not grow.
    EXPECT_EQ(fs::file_size(to.program()), fs::file_size(VEXTA_BINARY));
}

}  // namespace
}  // namespace vexta
