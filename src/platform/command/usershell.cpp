/*
 * Tries each candidate shell in turn, comparing files on disk rather than path text, and settles
 * on the fallback last.
 */
#include "platform/command/usershell.h"

#include <system_error>

namespace vexta {

namespace fs = std::filesystem;

bool namesSelf(const fs::path& shell, const fs::path& self)
{
    // Taking the error code keeps equivalent from throwing: a path that cannot be examined yields
    // false, so it counts as a different program.
    std::error_code error;
    return !shell.empty() && !self.empty() && fs::equivalent(shell, self, error);
}

fs::path chooseUserShell(std::string_view shellVariable, std::string_view accountShell, const fs::path& self)
{
    if (shellVariable.empty()) return fs::path(FALLBACK_SHELL);
    if (!namesSelf(shellVariable, self)) return fs::path(shellVariable);
    if (!accountShell.empty() && !namesSelf(accountShell, self)) return fs::path(accountShell);
    return fs::path(FALLBACK_SHELL);
}

}  // namespace vexta
