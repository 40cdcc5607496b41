#include "platform/host/printer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string_view>

extern char** environ;

namespace vexta {

namespace {
constexpr std::string_view QUEUE_PREFIX = "lp:";

// A queue name goes to lp as one argument; one that lp would read as an option is refused.
bool acceptableQueue(std::string_view queue)
{
    return !queue.empty() && queue.front() != '-' &&
           std::all_of(queue.begin(), queue.end(), [](char c) { return c > ' ' && c < 0x7F; });
}
}  // namespace

HostPrinter::HostPrinter(std::string destination, std::string lpProgram) : lpProgram_(std::move(lpProgram))
{
    std::string_view text = destination;
    if (text.starts_with(QUEUE_PREFIX)) {
        std::string_view queue = text.substr(QUEUE_PREFIX.size());
        if (acceptableQueue(queue)) {
            kind_ = Kind::Queue;
            target_ = queue;
        }
    } else if (!text.empty()) {
        kind_ = Kind::File;
        target_ = std::move(destination);
    }
}

HostPrinter::~HostPrinter() { endJob(); }

// A file that is missing yet can be created counts as ready: the first write creates it.
bool HostPrinter::ready() const
{
    switch (kind_) {
    case Kind::File: {
        struct stat info {};
        if (::stat(target_.c_str(), &info) == 0) return !S_ISDIR(info.st_mode) && ::access(target_.c_str(), W_OK) == 0;
        if (errno != ENOENT) return false;
        std::string folder = std::filesystem::path(target_).parent_path().string();
        return ::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0;
    }
    case Kind::Queue: return !failed_;
    case Kind::None: break;
    }
    return false;
}

bool HostPrinter::write(std::span<const uint8_t> bytes, std::chrono::nanoseconds now)
{
    lastWrite_ = now;
    switch (kind_) {
    case Kind::File: return appendToFile(bytes);
    case Kind::Queue: return writeToQueue(bytes);
    case Kind::None: break;
    }
    return false;
}

void HostPrinter::idle(std::chrono::nanoseconds now)
{
    reapSpooler(false);
    if (job_ >= 0 && (failed_ || now - lastWrite_ >= JOB_PAUSE)) endJob();
}

// A job whose spooler gave up fails its writes and leaves the printer not ready until the next
// job is started; a new write starts one.
bool HostPrinter::writeToQueue(std::span<const uint8_t> bytes)
{
    reapSpooler(false);
    if (job_ >= 0 && failed_) {
        endJob();
        return false;
    }
    if (job_ < 0) {
        failed_ = false;
        if (!startJob()) {
            failed_ = true;
            return false;
        }
    }
    if (sendToJob(bytes)) return true;
    failed_ = true;
    return false;
}

// lp reads its job to the end: one that ends while the job is still open, or ends with a
// failure, did not print it.
void HostPrinter::reapSpooler(bool block)
{
    if (spooler_ <= 0) return;
    int status = 0;
    pid_t got;
    do {
        got = ::waitpid(spooler_, &status, block ? 0 : WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got == 0) return;
    if (got < 0 || job_ >= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) failed_ = true;
    spooler_ = -1;
}

bool HostPrinter::appendToFile(std::span<const uint8_t> bytes)
{
    int fd = ::open(target_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) return false;
    bool ok = true;
    while (ok && !bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) bytes = bytes.subspan(static_cast<size_t>(n));
    }
    return ::close(fd) == 0 && ok;
}

// lp reads the job from a socket rather than a pipe, so a spooler that has gone away makes the
// write fail instead of raising SIGPIPE. Its own messages are not the user's business.
bool HostPrinter::startJob()
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string queue = target_;
    char dashD[] = "-d";
    char dashO[] = "-o";
    char raw[] = "raw";
    char* argv[] = {lpProgram_.data(), dashD, queue.data(), dashO, raw, nullptr};
    int failed = ::posix_spawnp(&spooler_, lpProgram_.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (failed != 0) {
        ::close(ends[0]);
        spooler_ = -1;
        return false;
    }
    job_ = ends[0];
    return true;
}

bool HostPrinter::sendToJob(std::span<const uint8_t> bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::send(job_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            endJob();
            return false;
        }
        bytes = bytes.subspan(static_cast<size_t>(n));
    }
    return true;
}

void HostPrinter::endJob()
{
    if (job_ >= 0) {
        ::shutdown(job_, SHUT_WR);
        ::close(job_);
        job_ = -1;
    }
    reapSpooler(true);
}

}  // namespace vexta
