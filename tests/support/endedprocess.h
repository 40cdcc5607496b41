#ifndef VEXTA_TESTS_SUPPORT_ENDEDPROCESS_H
#define VEXTA_TESTS_SUPPORT_ENDEDPROCESS_H

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vexta::test {

// The id of a process that has ended and been reaped: no live process has it, for a while.
inline pid_t endedProcess()
{
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

}  // namespace vexta::test

#endif
