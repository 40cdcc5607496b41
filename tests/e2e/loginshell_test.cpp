// The real binary in tmux as a login shell: started as "-vexta" with SHELL naming itself, as
// login and sshd start it, or with -l; the environment of its profile; and the hang-up of its
// session.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "e2e/expectedscreens.h"
#include "e2e/programcopy.h"
#include "platform/host/programs/loginenvironment.h"
#include "platform/strings/joined.h"
#include "support/tmux.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;
using test::STARTUP_SPAN;
using test::STEP_SPAN;
using test::Tmux;

std::string accountShell()
{
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_shell && *entry->pw_shell ? entry->pw_shell : "/bin/sh";
}

std::set<fs::path> filesBeside(const fs::path& program)
{
    std::set<fs::path> out;
    for (const fs::directory_entry& entry : fs::directory_iterator(program.parent_path())) out.insert(entry.path());
    return out;
}

class LoginShellInTmux : public testing::Test {
protected:
    void SetUp() override
    {
        if (!test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    }

    // As login starts a login shell: argv[0] "-vexta", SHELL naming the program, HOME of the
    // user; or by its name with the first argument -l. More variables may be given.
    std::unique_ptr<Tmux> startAsLoginShell(bool dashL = false, const std::vector<std::string>& more = {}) const
    {
        std::vector<std::string> environment = copy.environment();
        environment.insert(environment.end(), more.begin(), more.end());
        std::erase_if(environment, [](const std::string& e) { return e.starts_with("SHELL="); });
        environment.push_back("SHELL=" + copy.program().string());
        environment.push_back("HOME=" + copy.drive().string());
        environment.push_back("ZDOTDIR=" + copy.drive().string());
        if (dashL)
            return std::make_unique<Tmux>(std::vector<std::string>{copy.program().string(), "-l"}, environment,
                                          copy.work());
        return std::make_unique<Tmux>(std::vector<std::string>{"/bin/bash", "-c", "exec -a -vexta \"$0\"",
                                                               copy.program().string()},
                                      environment, copy.work());
    }

    void writeProfile(const std::string& text) const { std::ofstream(copy.drive() / ".profile") << text; }

    // At the DOS prompt, the value the user's shell has for a variable.
    bool promptShows(const Tmux& tmux, const std::string& variable, const std::string& value) const
    {
        tmux.tmux("send-keys F3");
        tmux.tmux("send-keys -l 'echo \"" + variable + "=[$" + variable + "]\"'");
        tmux.tmux("send-keys Enter");
        return tmux.eventually([&] { return paneShows(tmux, variable + "=[" + value + "]"); }, STEP_SPAN);
    }

    bool paneShows(const Tmux& tmux, const std::string& text) const
    {
        std::vector<std::string> lines = tmux.lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    test::ProgramCopy copy;
};

TEST_F(LoginShellInTmux, TheDosPromptStartsTheAccountsShellAndQuitEndsTheSession)
{
    auto tmux = startAsLoginShell();
    ASSERT_TRUE(test::settlesOn(*tmux, test::MAIN_SCREEN, STARTUP_SPAN));
    tmux->tmux("send-keys F3");
    tmux->tmux("send-keys -l 'echo \"running=$0 as=$SHELL\"'");
    tmux->tmux("send-keys Enter");
    std::string expected = "running=" + accountShell() + " as=" + accountShell();
    EXPECT_TRUE(tmux->eventually([&] { return paneShows(*tmux, expected); }, STEP_SPAN)) << "not the account's shell";
    tmux->tmux("send-keys -l exit");
    tmux->tmux("send-keys Enter");
    ASSERT_TRUE(test::settlesOn(*tmux, test::MAIN_SCREEN, STEP_SPAN)) << "EXIT did not come back";

    tmux->tmux("send-keys M-x");
    ASSERT_TRUE(tmux->eventually([&] { return tmux->ended(); }, STEP_SPAN)) << "quitting left the session running";
    EXPECT_EQ(tmux->format("pane_dead_status"), "0");
}

std::string loginName(const std::string& shell) { return joined({"-", fs::path(shell).filename().string()}); }

// Where the screen cannot run, the session is the account's own shell, started as a login shell.
TEST_F(LoginShellInTmux, OnADumbTerminalTheAccountsShellTakesOver)
{
    auto tmux = startAsLoginShell(false, {"TERM=dumb"});
    EXPECT_TRUE(tmux->eventually([&] { return paneShows(*tmux, "vexta: no screen on this terminal; starting"); },
                                 STEP_SPAN));
    tmux->tmux("send-keys -l 'echo \"running=$0\"'");
    tmux->tmux("send-keys Enter");
    std::string expected = "running=" + loginName(accountShell());
    EXPECT_TRUE(tmux->eventually([&] { return paneShows(*tmux, expected); }, STEP_SPAN)) << "not the account's shell";
    tmux->tmux("send-keys -l exit");
    tmux->tmux("send-keys Enter");
    EXPECT_TRUE(tmux->eventually([&] { return tmux->ended(); }, STEP_SPAN));
}

// Without a terminal at all (a session fed by a pipe) the account's shell reads the commands.
TEST(LoginShellWithoutTerminal, TheAccountsShellReadsTheCommands)
{
    test::ProgramCopy copy;
    std::string drive = copy.drive().string();
    std::string program = copy.program().string();
    std::string line =
        joined({"cd ", copy.work().string(), " && echo 'echo piped=$0' | env HOME=", drive, " VEXTA_DRIVE_C=", drive,
                " SHELL=", program, " bash -c 'exec -a -vexta \"$0\"' ", program, " 2>&1"});
    std::string output = test::commandOutput(line);
    EXPECT_NE(output.find("piped=" + loginName(accountShell())), std::string::npos) << output;
}

// Hung up while a command runs in the console: the program ends, its file holds the settings
// it had, and nothing half-written is left beside it.
TEST_F(LoginShellInTmux, AHangUpLeavesTheProgramAndItsSettingsIntact)
{
    copy.setCommand(0, "echo waiting; sleep 60");
    std::vector<uint8_t> before = copy.content();
    std::set<fs::path> beside = filesBeside(copy.program());
    auto tmux = startAsLoginShell();
    ASSERT_TRUE(test::settlesOn(*tmux, test::MAIN_SCREEN, STARTUP_SPAN));
    tmux->tmux("send-keys a");
    ASSERT_TRUE(tmux->eventually([&] { return paneShows(*tmux, "waiting"); }, STEP_SPAN)) << "command A did not run";

    std::string pid = tmux->format("pane_pid");
    ASSERT_EQ(::system(("kill -HUP " + pid).c_str()), 0);
    ASSERT_TRUE(tmux->eventually([&] { return tmux->ended(); }, STEP_SPAN)) << "a hang-up left it running";
    EXPECT_EQ(copy.content(), before);
    EXPECT_EQ(filesBeside(copy.program()), beside);
}

TEST_F(LoginShellInTmux, TheProfilesEnvironmentReachesTheDosPromptEitherWayOfStarting)
{
    writeProfile("FOO_FROM_PROFILE=set-in-profile; export FOO_FROM_PROFILE\numask 027\n");
    for (bool dashL : {false, true}) {
        auto tmux = startAsLoginShell(dashL);
        ASSERT_TRUE(test::settlesOn(*tmux, test::MAIN_SCREEN, STARTUP_SPAN)) << "-l: " << dashL;
        EXPECT_TRUE(promptShows(*tmux, "FOO_FROM_PROFILE", "set-in-profile")) << "-l: " << dashL;
        tmux->tmux("send-keys -l 'echo \"mask=[$(umask)]\"'");
        tmux->tmux("send-keys Enter");
        EXPECT_TRUE(tmux->eventually([&] { return paneShows(*tmux, "mask=[0027]"); }, STEP_SPAN)) << "-l: " << dashL;
    }
}

// The profile runs in the foreground of the terminal: it can ask, and the user's answer reaches it.
TEST_F(LoginShellInTmux, AProfileThatAsksOnTheTerminalGetsTheAnswer)
{
    writeProfile("printf 'Which project? '\nread PROJECT\nexport PROJECT\n");
    auto tmux = startAsLoginShell();
    ASSERT_TRUE(tmux->eventually([&] { return paneShows(*tmux, "Which project?"); }, STARTUP_SPAN));
    tmux->tmux("send-keys -l apollo");
    tmux->tmux("send-keys Enter");
    ASSERT_TRUE(test::settlesOn(*tmux, test::MAIN_SCREEN, STARTUP_SPAN));
    EXPECT_TRUE(promptShows(*tmux, "PROJECT", "apollo"));
}

TEST_F(LoginShellInTmux, AProfileThatHangsDoesNotKeepTheUserOut)
{
    writeProfile("export NEVER_SET=1\nsleep 600\n");
    auto start = std::chrono::steady_clock::now();
    auto tmux = startAsLoginShell();
    ASSERT_TRUE(test::settlesOn(*tmux, test::MAIN_SCREEN, PROFILE_LIMIT + STARTUP_SPAN));
    EXPECT_GE(std::chrono::steady_clock::now() - start, PROFILE_LIMIT);
    EXPECT_TRUE(promptShows(*tmux, "NEVER_SET", ""));
}

}  // namespace
}  // namespace vexta
