#include "platform/host/programs/loginenvironment.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "platform/host/fd.h"
#include "platform/host/fdio.h"

extern char** environ;

namespace vexta {

namespace {

using Clock = std::chrono::steady_clock;

// The profile's own output goes to the terminal as a login shell's does; what it built goes to
// descriptor 3: the mask on a line, then the exported variables, each ended by a zero byte.
constexpr const char* REPORT = "umask >&3 && exec /usr/bin/env -0 >&3";
constexpr int REPORT_FD = 3;

// The shell's own state, not the user's: it stays as this process has it.
constexpr std::array<std::string_view, 4> OWN_VARIABLES = {"_", "PWD", "OLDPWD", "SHLVL"};

bool ownVariable(std::string_view entry)
{
    std::string_view name = entry.substr(0, entry.find('='));
    return std::ranges::find(OWN_VARIABLES, name) != OWN_VARIABLES.end();
}

// Hands the terminal's foreground to a process group; a process outside the foreground may do
// so only while it ignores SIGTTOU.
void giveForeground(int terminal, pid_t group)
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before {};
    ::sigaction(SIGTTOU, &ignore, &before);
    ::tcsetpgrp(terminal, group);
    ::sigaction(SIGTTOU, &before, nullptr);
}

[[noreturn]] void runProfile(const std::string& shell, int reportFd, bool foreground)
{
    ::setpgid(0, 0);
    if (foreground) giveForeground(STDIN_FILENO, ::getpid());
    if (reportFd == REPORT_FD)
        ::fcntl(REPORT_FD, F_SETFD, 0);
    else
        ::dup2(reportFd, REPORT_FD);
    ::execl(shell.c_str(), "sh", "-l", "-c", REPORT, static_cast<char*>(nullptr));
    ::_exit(127);
}

std::optional<LoginEnvironment> parseReport(const std::string& report)
{
    size_t lineEnd = report.find('\n');
    if (lineEnd == std::string::npos || lineEnd == 0) return std::nullopt;
    LoginEnvironment login;
    std::string mask = report.substr(0, lineEnd);
    if (mask.find_first_not_of("01234567") != std::string::npos) return std::nullopt;
    login.umask = static_cast<mode_t>(std::stoul(mask, nullptr, 8) & 0777);
    size_t at = lineEnd + 1;
    while (at < report.size()) {
        size_t end = report.find('\0', at);
        if (end == std::string::npos) return std::nullopt;  // cut short
        std::string entry = report.substr(at, end - at);
        if (entry.find('=') != std::string::npos && entry.front() != '=') login.variables.push_back(entry);
        at = end + 1;
    }
    return login;
}

// Reads the report until the shell has ended and the pipe is drained, or the time is up. A
// process the profile left running (an agent) may keep the pipe open: the shell's end counts.
bool readReport(int fd, pid_t child, Clock::time_point deadline, std::string& report, int& status)
{
    std::array<char, 16384> buffer{};
    bool ended = false;
    bool closed = false;
    while (true) {
        if (!ended) ended = ::waitpid(child, &status, WNOHANG) == child;
        if (!closed) {
            ssize_t got = ::read(fd, buffer.data(), buffer.size());
            if (got > 0) {
                report.append(buffer.data(), static_cast<size_t>(got));
                continue;
            }
            closed = got == 0;
        }
        if (ended) return true;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        // A closed pipe is always ready: then only the shell's end is waited for.
        pollfd wait{fd, POLLIN, 0};
        ::poll(&wait, closed ? 0 : 1, static_cast<int>(std::min<long long>(left, 20)));
    }
}

}  // namespace

bool startsAsLogin(std::string_view programName, std::vector<std::string>& arguments)
{
    bool asked = !arguments.empty() && arguments.front() == "-l";
    if (asked) arguments.erase(arguments.begin());
    return asked || programName.starts_with('-');
}

std::optional<LoginEnvironment> readLoginEnvironment(std::chrono::milliseconds limit, const std::string& shell)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
    UniqueFd readEnd(ends[0]);
    UniqueFd writeEnd(ends[1]);
    ::fcntl(readEnd.get(), F_SETFL, O_NONBLOCK);
    bool foreground = ::isatty(STDIN_FILENO) && ::tcgetpgrp(STDIN_FILENO) == ::getpgrp();

    Clock::time_point deadline = Clock::now() + limit;
    pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    if (child == 0) runProfile(shell, writeEnd.get(), foreground);
    // Both sides set the group, so that neither the kill below nor the terminal waits on the child.
    ::setpgid(child, child);
    if (foreground) giveForeground(STDIN_FILENO, child);
    writeEnd.reset();

    std::string report;
    int status = 0;
    bool finished = readReport(readEnd.get(), child, deadline, report, status);
    if (!finished) {
        ::kill(-child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    if (foreground) giveForeground(STDIN_FILENO, ::getpgrp());
    if (!finished || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return parseReport(report);
}

void adoptLoginEnvironment(const LoginEnvironment& login)
{
    std::vector<std::string> kept;
    for (char** variable = environ; variable && *variable; ++variable)
        if (ownVariable(*variable)) kept.emplace_back(*variable);
    ::clearenv();
    auto set = [](const std::string& entry) {
        size_t equals = entry.find('=');
        ::setenv(entry.substr(0, equals).c_str(), entry.c_str() + equals + 1, 1);
    };
    for (const std::string& entry : login.variables)
        if (!ownVariable(entry)) set(entry);
    for (const std::string& entry : kept) set(entry);
    ::umask(login.umask);
}

void takeLoginEnvironment(std::string_view programName, std::vector<std::string>& arguments)
{
    if (!startsAsLogin(programName, arguments)) return;
    if (std::optional<LoginEnvironment> login = readLoginEnvironment(PROFILE_LIMIT)) {
        adoptLoginEnvironment(*login);
        return;
    }
    writeAll(STDERR_FILENO, "vexta: the login profile did not finish within " +
                                std::to_string(PROFILE_LIMIT.count() / 1000) +
                                " seconds or failed; started with the environment as it was\n");
}

}  // namespace vexta
