#include "platform/usershell.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace vexta {

namespace fs = std::filesystem;

namespace {

bool namesSelf(const fs::path& shell, const fs::path& self)
{
    std::error_code error;
    return !self.empty() && fs::equivalent(shell, self, error);
}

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

fs::path chooseUserShell(std::string_view shellVariable, std::string_view accountShell, const fs::path& self)
{
    if (shellVariable.empty()) return fs::path(FALLBACK_SHELL);
    if (!namesSelf(shellVariable, self)) return fs::path(shellVariable);
    if (!accountShell.empty() && !namesSelf(accountShell, self)) return fs::path(accountShell);
    return fs::path(FALLBACK_SHELL);
}

fs::path userShell(const fs::path& self)
{
    const char* shell = std::getenv("SHELL");
    return chooseUserShell(shell ? shell : "", accountShell(), self);
}

}  // namespace vexta
