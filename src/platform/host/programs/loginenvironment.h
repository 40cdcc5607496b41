#ifndef VEXTA_PLATFORM_HOST_PROGRAMS_LOGINENVIRONMENT_H
#define VEXTA_PLATFORM_HOST_PROGRAMS_LOGINENVIRONMENT_H

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexta {

// How long the profile files may take: a profile that hangs must not keep the user out.
inline constexpr std::chrono::milliseconds PROFILE_LIMIT{5000};

// What a login shell builds from /etc/profile and ~/.profile: the exported variables and the
// file-creation mask.
struct LoginEnvironment {
    std::vector<std::string> variables;
    mode_t umask = 022;
};

// Whether this start is a login shell's, as login and sshd mark it ("-vexta") or as asked with
// a first argument -l, which is taken out of the arguments.
bool startsAsLogin(std::string_view programName, std::vector<std::string>& arguments);

// Runs `shell -l` in the foreground of the terminal on standard input (when this process holds
// it) and reads what the profile files left. Nothing when the profile fails or overruns the
// limit; it is then ended, with every process of its group.
std::optional<LoginEnvironment> readLoginEnvironment(std::chrono::milliseconds limit,
                                                     const std::string& shell = "/bin/sh");

// Makes the login environment this process's own; the variables that name this shell's own
// state (its directory, its level) stay as they were.
void adoptLoginEnvironment(const LoginEnvironment& login);

// At the start of a login shell, once: the environment of the profile files, or a note on
// standard error and the environment as it was.
void takeLoginEnvironment(std::string_view programName, std::vector<std::string>& arguments);

}  // namespace vexta

#endif
