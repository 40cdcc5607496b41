#ifndef VEXTA_PLATFORM_COMMAND_USERSHELL_H
#define VEXTA_PLATFORM_COMMAND_USERSHELL_H

#include <filesystem>
#include <string_view>

namespace vexta {

inline constexpr std::string_view FALLBACK_SHELL = "/bin/sh";

// The shell the user works in when the console starts one: SHELL (/bin/sh without it), unless
// it names vexta itself, as it does when vexta is the login shell: then the shell of the user's
// account, or /bin/sh when that is vexta too. Never vexta: it would only start itself again.
std::filesystem::path chooseUserShell(std::string_view shellVariable, std::string_view accountShell,
                                      const std::filesystem::path& self);

// Whether a shell's path names vexta's own executable (through links too).
bool namesSelf(const std::filesystem::path& shell, const std::filesystem::path& self);

}  // namespace vexta

#endif
