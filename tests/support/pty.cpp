/*
 * Gives a test both ends of a pseudo-terminal: it types and reads at the master while the code
 * under test uses the slave. Reading goes through readUntil, which polls in short slices against a
 * deadline; the other readers only choose its condition. A spawned program gets the slave as its
 * controlling terminal, and waitForEnd reaps it.
 */
#include "support/pty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <stdexcept>
#include <thread>

namespace vexta::test {

Pty::Pty(int columns, int rows)
{
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty failed");
    // A program started by exec must not inherit the master, or the terminal would stay open after
    // the test closes its own end.
    fcntl(master_, F_SETFD, FD_CLOEXEC);
}

Pty::~Pty()
{
    closeMaster();
    if (slave_ >= 0) close(slave_);
}

void Pty::closeMaster()
{
    if (master_ >= 0) close(master_);
    // The -1 makes a second call harmless, as when the destructor follows an explicit close.
    master_ = -1;
}

void Pty::type(std::string_view bytes)
{
    while (!bytes.empty()) {
        // A write may take only part of the bytes, so the rest is sent in further passes.
        ssize_t n = write(master_, bytes.data(), bytes.size());
        if (n <= 0) throw std::runtime_error("write to pty failed");
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

std::string Pty::readUntil(const std::function<bool(const std::string&)>& done, std::chrono::milliseconds limit)
{
    std::string got;
    auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tested before reading, so one that already holds returns at once and leaves
    // pending output for the next call.
    while (!done(got)) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd fd{master_, POLLIN, 0};
        // Short slices, so a condition that turns true without more output is seen at once.
        if (poll(&fd, 1, static_cast<int>(std::min<long>(left.count(), 10))) <= 0) continue;
        char buffer[8192];
        ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

std::string Pty::readFor(std::chrono::milliseconds span)
{
    // A condition that never holds leaves the time limit, or the end of the terminal, to stop the
    // reading.
    return readUntil([](const std::string&) { return false; }, span);
}

std::string Pty::readWhile(const std::function<void()>& action, std::chrono::milliseconds span)
{
    std::atomic<bool> done = false;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            action();
        } catch (...) {
            // An exception leaving a thread's function would end the whole process, so it is
            // carried over and thrown again on the caller's thread.
            failure = std::current_exception();
        }
        done = true;
    });
    std::string got = readUntil([&](const std::string&) { return done.load(); }, std::chrono::milliseconds(10000));
    // After the join, failure can be read without a race; the output is read to the end before any
    // rethrow.
    worker.join();
    got += readFor(span);
    if (failure) std::rethrow_exception(failure);
    return got;
}

pid_t Pty::spawn(const std::vector<std::string>& argv, const std::string& term)
{
    pid_t child = fork();
    if (child != 0) return child;
    // Only a session leader without a terminal can take one as its controlling terminal, so the
    // new session comes before the ioctl.
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    dup2(slave_, 0);
    dup2(slave_, 1);
    dup2(slave_, 2);
    setenv("TERM", term.c_str(), 1);
    unsetenv("NO_COLOR");
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // execv does not search PATH, so argv[0] must be a path to the program, and argv must not be
    // empty.
    execv(args[0], args.data());
    // Reached only when execv failed; waitForEnd then reports "exit 127". _exit skips the exit
    // handlers inherited from the test process.
    _exit(127);
}

std::string waitForEnd(pid_t child, std::chrono::milliseconds limit)
{
    auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // With WNOHANG, 0 means that the child is still running.
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(child, SIGKILL);
            // The killed child is still waited for, so it does not stay behind as a zombie.
            waitpid(child, &status, 0);
            return "still running";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "exit " + std::to_string(WEXITSTATUS(status));
}

}  // namespace vexta::test
