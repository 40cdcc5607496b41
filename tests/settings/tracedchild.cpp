/*
 * Runs a function in a forked child under ptrace and kills it at a chosen system call stop, or
 * reports how many stops a full run passed.
 */
#include "settings/tracedchild.h"

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vexta::test {

namespace {
constexpr int UNTRACEABLE_STATUS = 77;
// With PTRACE_O_TRACESYSGOOD a system call stop carries bit 0x80, which keeps it apart from a
// plain SIGTRAP.
constexpr int SYSCALL_STOP = SIGTRAP | 0x80;
}  // namespace

TracedRun runKilledAtStop(const std::function<int()>& body, int killAt)
{
    pid_t child = ::fork();
    if (child < 0) return {ChildEnd::Untraceable, 0};
    if (child == 0) {
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(UNTRACEABLE_STATUS);
        ::raise(SIGSTOP);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFSTOPPED(status)) return {ChildEnd::Untraceable, 0};
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    int stops = 0;
    int deliver = 0;
    for (;;) {
        ::ptrace(PTRACE_SYSCALL, child, nullptr, deliver);
        ::waitpid(child, &status, 0);
        if (WIFEXITED(status) || WIFSIGNALED(status)) return {ChildEnd::Finished, stops};
        deliver = 0;
        if (WSTOPSIG(status) != SYSCALL_STOP) {
            deliver = WSTOPSIG(status);  // the child's own signals go on to it
            continue;
        }
        // A system call stops once on entry and once on return, and both count; killAt 1 kills at
        // the first stop.
        if (++stops < killAt) continue;
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return {ChildEnd::Killed, stops};
    }
}

}  // namespace vexta::test
