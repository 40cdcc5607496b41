/*
 * Runs a host program in a pseudo-terminal of its own and keeps the master end for its input and
 * output. The constructor returns only after the exec has succeeded, or throws the errno of the
 * step that failed. From then on reads and writes never block, and unsent input waits in a buffer
 * that each later read or write tries to empty. The process is reaped only in the destructor,
 * after its group has been killed.
 */
#include "platform/pty.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vexta {

namespace {

// The result borrows the strings' storage, so they must outlive it unchanged. The closing null is
// the end mark execve looks for.
std::vector<char*> pointers(const std::vector<std::string>& strings)
{
    std::vector<char*> out;
    out.reserve(strings.size() + 1);
    for (const std::string& s : strings) out.push_back(const_cast<char*>(s.c_str()));
    out.push_back(nullptr);
    return out;
}

int statusCode(const siginfo_t& info)
{
    if (info.si_code == CLD_EXITED) return info.si_status;
    // A program killed by signal 9 gives 137.
    if (info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED) return 128 + info.si_status;
    return 255;
}

}  // namespace

PtyProcess::PtyProcess(const ProgramLaunch& launch, uint16_t rows, uint16_t columns)
{
    if (launch.arguments.empty()) throw LaunchError{ENOENT};
    // Built before the fork, so that the child allocates nothing between fork and exec.
    std::vector<char*> argv = pointers(launch.arguments);
    std::vector<char*> envp = pointers(launch.environment);
    std::string directory = launch.directory.string();

    // The child reports a failed exec through this pipe; a successful exec closes it.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) throw LaunchError{errno};

    winsize size{};
    size.ws_row = rows;
    size.ws_col = columns;
    int master = -1;
    // forkpty makes the child a session leader, so pid_ is also the number of its process group,
    // which the destructor signals.
    pid_ = ::forkpty(&master, nullptr, nullptr, &size);
    master_.reset(master);
    if (pid_ < 0) {
        int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        throw LaunchError{error};
    }
    if (pid_ == 0) {
        ::close(report[0]);
        // Ignored signals stay ignored across an exec, so the defaults are put back first.
        signal(SIGPIPE, SIG_DFL);
        signal(SIGINT, SIG_DFL);
        signal(SIGQUIT, SIG_DFL);
        if (!directory.empty() && ::chdir(directory.c_str()) != 0) {
            int error = errno;
            (void)!::write(report[1], &error, sizeof error);
            // _exit leaves out the exit handlers and buffered output copied from the parent.
            _exit(127);
        }
        ::execve(argv[0], argv.data(), envp.data());
        int error = errno;
        (void)!::write(report[1], &error, sizeof error);
        _exit(127);
    }
    ::close(report[1]);
    // With the parent's write end closed, the read gives 0 once a successful exec closes the
    // child's copy, and a whole int when the start failed.
    int error = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got == static_cast<ssize_t>(sizeof error)) {
        // No destructor runs after a throw from the constructor, so the ended child is reaped
        // here.
        int status = 0;
        ::waitpid(pid_, &status, 0);
        master_.reset();
        throw LaunchError{error};
    }
    ::fcntl(master_.get(), F_SETFL, ::fcntl(master_.get(), F_GETFL) | O_NONBLOCK);
    exitFd_.reset(static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0)));
}

// The whole process group goes, a member that ignores the hang-up too, and so does whatever the
// program left running when it ended.
PtyProcess::~PtyProcess()
{
    ::kill(-pid_, SIGHUP);
    ::kill(-pid_, SIGKILL);
    // Reaping comes after the signals, since it frees the process number.
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
}

std::optional<size_t> PtyProcess::read(std::span<uint8_t> buffer)
{
    flushInput();
    for (;;) {
        ssize_t n = ::read(master_.get(), buffer.data(), buffer.size());
        if (n > 0) return static_cast<size_t>(n);
        if (n == 0) return std::nullopt;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return size_t{0};
        return std::nullopt;  // EIO: the other end has closed
    }
}

void PtyProcess::write(std::string_view bytes)
{
    // New bytes go behind what is still unsent, which keeps the input in order.
    pendingInput_.append(bytes);
    flushInput();
}

void PtyProcess::flushInput()
{
    while (!pendingInput_.empty()) {
        ssize_t n = ::write(master_.get(), pendingInput_.data(), pendingInput_.size());
        if (n > 0) {
            pendingInput_.erase(0, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        pendingInput_.clear();  // the terminal has gone: nobody will read it
        return;
    }
}

std::optional<int> PtyProcess::exited()
{
    // Once known, the status is kept and the process is not asked again.
    if (status_) return status_;
    // Not reaped yet: while the ended program keeps its entry, no other process can take its
    // number, so the clean-up's signals reach its own group and nobody else.
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_)
        status_ = statusCode(info);
    return status_;
}

std::optional<std::filesystem::path> PtyProcess::workingDirectory() const
{
    if (status_) return std::nullopt;
    std::error_code error;
    std::filesystem::path where = std::filesystem::read_symlink("/proc/" + std::to_string(pid_) + "/cwd", error);
    if (error) return std::nullopt;
    return where;
}

}  // namespace vexta
