#include "platform/host/programs/pty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <utility>

namespace vexta {

namespace {

std::vector<char*> pointers(const std::vector<std::string>& strings)
{
    std::vector<char*> out;
    out.reserve(strings.size() + 1);
    for (const std::string& s : strings) out.push_back(const_cast<char*>(s.c_str()));
    out.push_back(nullptr);
    return out;
}

// What posix_spawn is told: the attributes and the file actions, released with it.
class SpawnSetup {
public:
    SpawnSetup()
    {
        ::posix_spawnattr_init(&attributes_);
        ::posix_spawn_file_actions_init(&actions_);
    }
    ~SpawnSetup()
    {
        ::posix_spawn_file_actions_destroy(&actions_);
        ::posix_spawnattr_destroy(&attributes_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // A session of its own with the terminal as its controlling terminal (the first terminal a
    // session leader opens becomes it) on 0, 1 and 2, the signals vexta handles back at their
    // defaults, none blocked, in its directory.
    void forTerminal(const char* terminal, const std::string& directory)
    {
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int signal : {SIGPIPE, SIGINT, SIGQUIT}) sigaddset(&defaults, signal);
        sigset_t none;
        sigemptyset(&none);
        ::posix_spawnattr_setsigdefault(&attributes_, &defaults);
        ::posix_spawnattr_setsigmask(&attributes_, &none);
        ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        ::posix_spawn_file_actions_addopen(&actions_, 0, terminal, O_RDWR, 0);
        ::posix_spawn_file_actions_adddup2(&actions_, 0, 1);
        ::posix_spawn_file_actions_adddup2(&actions_, 0, 2);
        if (!directory.empty()) ::posix_spawn_file_actions_addchdir_np(&actions_, directory.c_str());
    }

    // The error of a failed start (a missing directory or program as well), 0 when it runs.
    int spawn(pid_t& pid, const char* program, char* const* argv, char* const* envp)
    {
        return ::posix_spawn(&pid, program, &actions_, &attributes_, argv, envp);
    }

private:
    posix_spawnattr_t attributes_;
    posix_spawn_file_actions_t actions_;
};

// A new terminal pair's master, of the given size; the slave's name goes into name.
UniqueFd openTerminal(uint16_t rows, uint16_t columns, std::array<char, 128>& name)
{
    UniqueFd master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!master.valid()) throw LaunchError{errno};
    if (::grantpt(master.get()) != 0 || ::unlockpt(master.get()) != 0 ||
        ::ptsname_r(master.get(), name.data(), name.size()) != 0)
        throw LaunchError{errno};
    winsize size{};
    size.ws_row = rows;
    size.ws_col = columns;
    if (::ioctl(master.get(), TIOCSWINSZ, &size) != 0) throw LaunchError{errno};
    return master;
}

// How long a wait without the host's looks at the program before it returns.
constexpr int OWN_WAIT_MS = 50;

int statusCode(const siginfo_t& info)
{
    if (info.si_code == CLD_EXITED) return info.si_status;
    if (info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED) return 128 + info.si_status;
    return 255;
}

}  // namespace

PtyProcess::PtyProcess(const ProgramLaunch& launch, uint16_t rows, uint16_t columns, ActivityWait wait)
    : wait_(std::move(wait))
{
    if (launch.arguments.empty()) throw LaunchError{ENOENT};
    std::vector<char*> argv = pointers(launch.arguments);
    std::vector<char*> envp = pointers(launch.environment);
    std::array<char, 128> terminal{};
    master_ = openTerminal(rows, columns, terminal);
    // A spawn, not a fork: the copy of vexta's address space that a fork makes only for exec to
    // throw away costs more than the rest of a start.
    SpawnSetup setup;
    setup.forTerminal(terminal.data(), launch.directory.string());
    if (int error = setup.spawn(pid_, argv[0], argv.data(), envp.data()); error != 0) {
        pid_ = -1;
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

void PtyProcess::waitForActivity(Pc& pc, bool terminalOpen)
{
    int terminal = terminalOpen ? master_.get() : -1;
    if (wait_) {
        wait_(pc, terminal, exitFd_.get());
        return;
    }
    pollfd ready[2] = {{terminal, POLLIN, 0}, {exitFd_.get(), POLLIN, 0}};
    ::poll(ready, 2, OWN_WAIT_MS);
}

bool PtyProcess::outputWithin(std::chrono::milliseconds limit)
{
    pollfd ready{master_.get(), POLLIN, 0};
    return ::poll(&ready, 1, static_cast<int>(limit.count())) > 0;
}

}  // namespace vexta
