/*
 * Runs a function in a forked child under ptrace and hands each of its system-call stops to a
 * callback. The child waits in the kernel while the callback runs, so its registers and
 * descriptors hold still. One caller uses this to kill the child at a chosen stop, the other to
 * list the calls it makes.
 */
#include "support/tracedchild.h"

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace vexta::test {

namespace {
constexpr int UNTRACEABLE_STATUS = 77;
// PTRACE_O_TRACESYSGOOD sets the high bit on system-call stops, which tells them from a plain
// SIGTRAP.
constexpr int SYSCALL_STOP = SIGTRAP | 0x80;

// Runs the body in a traced child and calls atStop at every system-call stop; the child is
// killed when atStop says no more.
TracedRun trace(const std::function<int()>& body, const std::function<bool(pid_t, int)>& atStop)
{
    pid_t child = ::fork();
    if (child < 0) return {ChildEnd::Untraceable, 0};
    if (child == 0) {
        // The child stops itself before the body so that the parent can set its options first. It
        // leaves by _exit, which skips the exit handlers and stream buffers copied from the test
        // program.
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(UNTRACEABLE_STATUS);
        ::raise(SIGSTOP);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that was refused tracing has exited instead of stopping, and the wait above has
    // already reaped it.
    if (!WIFSTOPPED(status)) return {ChildEnd::Untraceable, 0};
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    int stops = 0;
    int deliver = 0;
    for (;;) {
        ::ptrace(PTRACE_SYSCALL, child, nullptr, deliver);
        ::waitpid(child, &status, 0);
        if (WIFEXITED(status) || WIFSIGNALED(status)) return {ChildEnd::Finished, stops};
        // Cleared each round so that a signal is passed on only once.
        deliver = 0;
        if (WSTOPSIG(status) != SYSCALL_STOP) {
            deliver = WSTOPSIG(status);  // the child's own signals go on to it
            continue;
        }
        if (atStop(child, ++stops)) continue;
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return {ChildEnd::Killed, stops};
    }
}

}  // namespace

TracedRun runKilledAtStop(const std::function<int()>& body, int killAt)
{
    // With killAt 3, stops 1 and 2 pass and the child dies at stop 3; a body with fewer stops
    // finishes normally.
    return trace(body, [&](pid_t, int stop) { return stop < killAt; });
}

std::vector<SystemCall> traceSystemCalls(const std::function<int()>& body)
{
    std::vector<SystemCall> calls;
    trace(body, [&](pid_t child, int) {
        user_regs_struct regs{};
        if (::ptrace(PTRACE_GETREGS, child, nullptr, &regs) != 0) return true;
        // On entry the x86-64 kernel holds -ENOSYS in rax, and the call's number is in orig_rax.
        if (static_cast<long>(regs.rax) != -ENOSYS) return true;  // the stop at a call's return
        std::error_code error;
        std::filesystem::path fd =
            "/proc/" + std::to_string(child) + "/fd/" + std::to_string(static_cast<int>(regs.rdi));
        // Read at the entry, while a descriptor about to be closed still has its link. A first
        // argument that is no open descriptor sets the error and is logged as an empty name.
        std::filesystem::path named = std::filesystem::read_symlink(fd, error);
        calls.push_back({static_cast<long>(regs.orig_rax), error ? std::string() : named.string()});
        return true;
    });
    return calls;
}

}  // namespace vexta::test
