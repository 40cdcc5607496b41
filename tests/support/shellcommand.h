#ifndef VEXTA_TESTS_SUPPORT_SHELLCOMMAND_H
#define VEXTA_TESTS_SUPPORT_SHELLCOMMAND_H

#include <string>

namespace vexta::test {

struct CommandResult {
    std::string out;  // standard output and standard error, as they came
    int status;       // the exit status; -1 when a signal ended it
};

// A /bin/sh command line with standard input from /dev/null and standard error joined to
// standard output.
CommandResult runShellCommand(const std::string& command);

// A path as one word of a shell command line (it holds no single quote).
std::string shellQuoted(const std::string& path);

}  // namespace vexta::test

#endif
