#include "platform/host/programs/environment.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "platform/command/usershell.h"
#include "platform/console/console.h"
#include "platform/host/loadedimage.h"

extern char** environ;

namespace vexta {

namespace fs = std::filesystem;

namespace {

std::string accountShell()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_shell)
        return {};
    return found->pw_shell;
}

}  // namespace

fs::path userShell(const fs::path& self)
{
    const char* variable = std::getenv("SHELL");
    std::string_view shell = variable ? variable : "";
    // The password entry is read only when it is needed: every command's environment asks.
    return chooseUserShell(shell, namesSelf(shell, self) ? accountShell() : std::string(), self);
}

std::vector<std::string> consoleEnvironment() { return consoleEnvironment(ownExecutable()); }

std::vector<std::string> consoleEnvironment(const fs::path& self)
{
    std::vector<std::string> out;
    for (char** variable = environ; variable && *variable; ++variable) {
        std::string_view entry(*variable);
        if (!entry.starts_with("TERM=") && !entry.starts_with("SHELL=")) out.emplace_back(entry);
    }
    // A program that starts "$SHELL" gets the user's shell, not vexta again when it is the login shell.
    if (std::getenv("SHELL")) out.push_back("SHELL=" + userShell(self).string());
    out.push_back(std::string("TERM=") + CONSOLE_TERM);
    return out;
}

}  // namespace vexta
