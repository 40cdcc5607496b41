#ifndef VEXTA_PLATFORM_USERSHELL_H
#define VEXTA_PLATFORM_USERSHELL_H

#include <filesystem>
#include <string_view>

namespace vexta {

inline constexpr std::string_view FALLBACK_SHELL = "/bin/sh";

// The shell the user works in when the console starts one: SHELL (/bin/sh without it), unless
// it names vexta itself, as it does when vexta is the login shell: then the shell of the user's
// account, or /bin/sh when that is vexta too. Never vexta: it would only start itself again.
std::filesystem::path chooseUserShell(std::string_view shellVariable, std::string_view accountShell,
                                      const std::filesystem::path& self);

// The same for this process: SHELL from the environment and the shell of the password entry of
// the real user.
std::filesystem::path userShell(const std::filesystem::path& self);

}  // namespace vexta

#endif
