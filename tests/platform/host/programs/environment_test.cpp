/*
 * Checks the environment given to programs run in the console, and the shell chosen for the user.
 * Each test sets variables of its own process for a while, then looks at the "NAME=value" strings
 * that consoleEnvironment builds from them. The expected shell comes from the account database,
 * independent of the SHELL variable under test.
 */
#include "platform/host/programs/environment.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/loadedimage.h"
#include "support/scopedenv.h"
#include "support/tempdrive.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;

std::string accountShell()
{
    // The entry can be missing, as for a container user without an account; the result is then
    // empty.
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_shell ? entry->pw_shell : "";
}

// Callers pass the prefix with its equals sign, so that "TERM=" does not count a variable such as
// TERMINFO.
size_t countOf(const std::vector<std::string>& environment, std::string_view prefix)
{
    return static_cast<size_t>(
        std::ranges::count_if(environment, [&](const std::string& entry) { return entry.starts_with(prefix); }));
}

TEST(ConsoleEnvironment, TheHostsWithTheConsolesTerminal)
{
    ScopedEnv term("TERM", "screen-256color");
    ScopedEnv marker("VEXTA_TEST_MARKER", "kept");
    ScopedEnv shell("SHELL", "/bin/sh");
    std::vector<std::string> environment = consoleEnvironment();
    // The count matters besides the value: with two TERM entries, it would be up to the program
    // which one it sees.
    EXPECT_EQ(countOf(environment, "TERM="), 1u);
    EXPECT_NE(std::ranges::find(environment, "TERM=xterm"), environment.end());
    EXPECT_NE(std::ranges::find(environment, "VEXTA_TEST_MARKER=kept"), environment.end());
    EXPECT_NE(std::ranges::find(environment, "SHELL=/bin/sh"), environment.end());
}

// As a login shell SHELL names vexta: programs get the account's shell instead, or /bin/sh.
TEST(ConsoleEnvironment, ShellNeverNamesVexta)
{
    fs::path self = ownExecutable();
    ASSERT_FALSE(self.empty());
    ScopedEnv shell("SHELL", self.string());
    // The condition covers both halves of the "or": /bin/sh is expected if the account's shell is
    // this executable or if there is none.
    std::string expected = fs::path(accountShell()) == self || accountShell().empty() ? "/bin/sh" : accountShell();
    EXPECT_EQ(userShell(self), expected);
    std::vector<std::string> environment = consoleEnvironment();
    EXPECT_EQ(countOf(environment, "SHELL="), 1u);
    EXPECT_NE(std::ranges::find(environment, "SHELL=" + expected), environment.end());

    ScopedEnv other("SHELL", "/bin/dash");
    EXPECT_EQ(userShell(self), "/bin/dash");
    // With SHELL unset, userShell still has an answer, but the environment gets no SHELL entry
    // made up for it.
    ScopedEnv none("SHELL", nullptr);
    EXPECT_EQ(userShell(self), "/bin/sh");
    EXPECT_EQ(countOf(consoleEnvironment(), "SHELL="), 0u);
}

}  // namespace
}  // namespace vexta
