/*
 * Runs a command through popen() and returns its output and exit status.
 */
#include "support/shellcommand.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace vexta::test {

CommandResult runShellCommand(const std::string& command)
{
    FILE* pipe = ::popen((command + " </dev/null 2>&1").c_str(), "r");
    // An empty output with status -1 also stands for a pipe that could not be opened.
    if (!pipe) return {"", -1};
    std::string out;
    std::array<char, 4096> buffer{};
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    // Called after the output has been read to its end.
    int status = ::pclose(pipe);
    return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

std::string shellQuoted(const std::string& path) { return "'" + path + "'"; }

}  // namespace vexta::test
