#ifndef VEXTA_PLATFORM_HOST_PROGRAMS_ENVIRONMENT_H
#define VEXTA_PLATFORM_HOST_PROGRAMS_ENVIRONMENT_H

#include <filesystem>
#include <string>
#include <vector>

namespace vexta {

// The environment host programs get: the host's, with TERM set for the console, and SHELL the
// user's shell, never vexta (`self`, this process's executable unless given).
std::vector<std::string> consoleEnvironment();
std::vector<std::string> consoleEnvironment(const std::filesystem::path& self);

// The shell the user works in (chooseUserShell) for this process: SHELL from the environment
// and, only when SHELL names `self`, the shell of the real user's password entry.
std::filesystem::path userShell(const std::filesystem::path& self);

}  // namespace vexta

#endif
