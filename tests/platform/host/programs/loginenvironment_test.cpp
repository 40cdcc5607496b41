/*
 * Checks how a login start is recognised, how the environment a profile leaves behind is read, and
 * how the process takes it over. The profile tests write a real .profile into a temporary home,
 * let readLoginEnvironment run it within a time bound, and look at the entries and the mask it
 * returns. Where a profile leaves processes behind, it writes their numbers to files that the
 * tests poll. The adoption test changes this process's own variables and mask, so it first makes a
 * SavedEnvironment that puts them back.
 */
#include "platform/host/programs/loginenvironment.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/scopedenv.h"
#include "support/tempdrive.h"

extern char** environ;

namespace vexta {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::ScopedEnv;

struct LoginCase {
    const char* programName;
    std::vector<std::string> arguments;
    bool login;
    // What must remain of the arguments: a leading -l is taken out, so {"-l", "/S"} leaves {"/S"}.
    std::vector<std::string> left;
};

TEST(StartsAsLogin, ByADashBeforeTheNameOrAFirstDashL)
{
    const LoginCase cases[] = {
        {"-vexta", {}, true, {}},
        {"-vexta", {"/S"}, true, {"/S"}},
        {"vexta", {"-l", "/S"}, true, {"/S"}},
        {"/usr/bin/vexta", {"-l"}, true, {}},
        {"/usr/bin/vexta", {"/S", "-l"}, false, {"/S", "-l"}},
        {"vexta", {}, false, {}},
        {"vexta-l", {"-L"}, false, {"-L"}},
    };
    for (const LoginCase& c : cases) {
        // startsAsLogin edits the vector it is given, so each case hands it a copy of the constant
        // table's.
        std::vector<std::string> arguments = c.arguments;
        EXPECT_EQ(startsAsLogin(c.programName, arguments), c.login) << c.programName;
        EXPECT_EQ(arguments, c.left) << c.programName;
    }
}

// A missing name gives nullopt, a variable set to nothing gives an empty string. The "=" in the
// prefix keeps PATH from matching an entry such as PATHS=1.
std::optional<std::string> valueOf(const LoginEnvironment& login, const std::string& name)
{
    for (const std::string& entry : login.variables)
        if (entry.starts_with(name + "=")) return entry.substr(name.size() + 1);
    return std::nullopt;
}

// Polls for up to 3 s, as a killed process takes a moment to go. The third field of stat is the
// state, so "12 (sleep) Z" counts as gone; this holds for command names without a space.
bool processGone(pid_t pid)
{
    for (auto end = Clock::now() + 3s; Clock::now() < end; std::this_thread::sleep_for(20ms)) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string field;
        // Gone, or a zombie that its new parent has still to reap.
        if (!stat || (stat >> field >> field >> field && field == "Z")) return true;
    }
    return false;
}

// The shell creates the file before echo fills it, so an empty file is tried again. 0 means that
// no number came within 3 s.
pid_t pidIn(const fs::path& file)
{
    for (auto end = Clock::now() + 3s; Clock::now() < end; std::this_thread::sleep_for(20ms)) {
        std::ifstream in(file);
        pid_t pid = 0;
        if (in >> pid && pid > 0) return pid;
    }
    return 0;
}

// Each test has a home of its own with the profile it writes.
class LoginProfile : public testing::Test {
protected:
    void writeProfile(const std::string& text) const { home.write(".profile", text); }

    test::TempDrive home;
    // Reads home, so it must be declared after it.
    ScopedEnv homeVariable{"HOME", home.root().string()};
    ScopedEnv env{"ENV", nullptr};
};

TEST_F(LoginProfile, TheExportedVariablesAndTheMaskOfTheProfile)
{
    writeProfile(
        "export FOO_FROM_PROFILE='two words\nand a line'\n"
        "PATH=\"$HOME/bin:$PATH\"; export PATH\n"
        "NOT_EXPORTED=1\n"
        "umask 027\n"
        "echo SEEN_ON_THE_TERMINAL=1\n");
    std::optional<LoginEnvironment> login = readLoginEnvironment(5s);
    ASSERT_TRUE(login);
    EXPECT_EQ(valueOf(*login, "FOO_FROM_PROFILE"), "two words\nand a line");
    EXPECT_TRUE(valueOf(*login, "PATH").value_or("").starts_with(home.root().string() + "/bin:"));
    EXPECT_EQ(valueOf(*login, "HOME"), home.root().string());
    EXPECT_FALSE(valueOf(*login, "NOT_EXPORTED"));
    EXPECT_FALSE(valueOf(*login, "SEEN_ON_THE_TERMINAL")) << "the profile's output is not its environment";
    EXPECT_EQ(login->umask, 027u);
}

TEST_F(LoginProfile, AProfileThatHangsIsEndedWithItsProcessesWithinTheBound)
{
    // wait would hold the shell for 600 s, so only the 500 ms bound can end this profile.
    writeProfile("sleep 600 & echo $! > \"$HOME/sleeper\"\nwait\n");
    Clock::time_point start = Clock::now();
    std::optional<LoginEnvironment> login = readLoginEnvironment(500ms);
    EXPECT_FALSE(login);
    EXPECT_LT(Clock::now() - start, 3s);
    pid_t sleeper = pidIn(home.root() / "sleeper");
    ASSERT_GT(sleeper, 0);
    EXPECT_TRUE(processGone(sleeper)) << "the profile's own process outlived it";
}

TEST_F(LoginProfile, AnAgentTheProfileLeavesRunningDoesNotHoldTheStartBack)
{
    // An agent in a session of its own keeps every descriptor it was given.
    writeProfile("setsid sleep 600 & echo $! > \"$HOME/agent\"\nexport AGENT_SOCK=/tmp/agent\n");
    Clock::time_point start = Clock::now();
    std::optional<LoginEnvironment> login = readLoginEnvironment(5s);
    // Well under the 5 s bound: a reader that waited for the agent to close its descriptors would
    // use up the whole bound.
    EXPECT_LT(Clock::now() - start, 3s);
    pid_t agent = pidIn(home.root() / "agent");
    // Comes before the ASSERT, which leaves the test on failure and would let the agent run on.
    if (agent > 0) ::kill(agent, SIGKILL);
    ASSERT_TRUE(login);
    EXPECT_EQ(valueOf(*login, "AGENT_SOCK"), "/tmp/agent");
}

TEST_F(LoginProfile, AFailedProfileOrShellGivesNothing)
{
    writeProfile("export HALF=1\nexit 3\n");
    EXPECT_FALSE(readLoginEnvironment(5s));
    writeProfile("export WHOLE=1\n");
    EXPECT_FALSE(readLoginEnvironment(5s, (home.root() / "no-such-shell").string()));
    // The same profile works with the default shell, so the failure just before came from the
    // shell's path.
    EXPECT_TRUE(readLoginEnvironment(5s));
}

// The process's whole environment and mask, put back after a test that replaces them.
class SavedEnvironment {
public:
    // umask can be read only by setting it, so the old mask is put back at once.
    SavedEnvironment() : mask_(::umask(022))
    {
        ::umask(mask_);
        for (char** variable = environ; variable && *variable; ++variable) saved_.emplace_back(*variable);
    }
    ~SavedEnvironment()
    {
        ::clearenv();
        for (const std::string& entry : saved_) {
            // The first '=' ends the name: EQUALS=a=b is the variable EQUALS with the value a=b.
            size_t equals = entry.find('=');
            ::setenv(entry.substr(0, equals).c_str(), entry.c_str() + equals + 1, 1);
        }
        ::umask(mask_);
    }
    SavedEnvironment(const SavedEnvironment&) = delete;
    SavedEnvironment& operator=(const SavedEnvironment&) = delete;

private:
    mode_t mask_;
    std::vector<std::string> saved_;
};

TEST(AdoptLoginEnvironment, ReplacesTheVariablesAndTheMaskButNotTheShellsOwnState)
{
    // Must come before the setenv calls, or their changes would be saved as well.
    SavedEnvironment saved;
    ::setenv("PWD", "/where/it/runs", 1);
    ::setenv("DROPPED_BY_PROFILE", "1", 1);
    ::unsetenv("_");
    adoptLoginEnvironment({{"LANG=C.UTF-8", "EQUALS=a=b", "PWD=/home/someone", "_=/usr/bin/env"}, 077});
    EXPECT_STREQ(std::getenv("LANG"), "C.UTF-8");
    EXPECT_STREQ(std::getenv("EQUALS"), "a=b");
    EXPECT_STREQ(std::getenv("PWD"), "/where/it/runs");
    EXPECT_EQ(std::getenv("_"), nullptr);
    EXPECT_EQ(std::getenv("DROPPED_BY_PROFILE"), nullptr);
    mode_t mask = ::umask(022);
    EXPECT_EQ(mask, 077u);
}

}  // namespace
}  // namespace vexta
