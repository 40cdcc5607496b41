#ifndef VEXTA_BENCH_PTYCHILD_H
#define VEXTA_BENCH_PTYCHILD_H

// A program running on a pseudo-terminal of 80 x 25 that a benchmark drives and reads.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vexta::bench {

using Clock = std::chrono::steady_clock;

class PtyChild {
public:
    PtyChild(const std::vector<std::string>& argv, const std::string& term, int columns = 80, int rows = 25)
    {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = static_cast<unsigned short>(rows);
        pid_ = forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ < 0) throw std::runtime_error("forkpty failed");
        if (pid_ == 0) {
            setenv("TERM", term.c_str(), 1);
            unsetenv("NO_COLOR");
            std::vector<char*> args;
            for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
    }
    ~PtyChild()
    {
        kill(pid_, SIGTERM);
        drainFor(std::chrono::milliseconds(100));
        int status;
        waitpid(pid_, &status, 0);
        close(master_);
    }

    pid_t pid() const { return pid_; }

    void type(const std::string& bytes)
    {
        if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            throw std::runtime_error("write to pty failed");
    }

    // Reads until no byte has come for the quiet span; returns the bytes and when the last came.
    struct Burst {
        std::string bytes;
        Clock::time_point last{};
    };
    Burst readUntilQuiet(std::chrono::milliseconds quiet,
                         std::chrono::milliseconds limit = std::chrono::milliseconds(10000))
    {
        Burst burst;
        auto end = Clock::now() + limit;
        while (Clock::now() < end) {
            pollfd fd{master_, POLLIN, 0};
            if (poll(&fd, 1, static_cast<int>(quiet.count())) <= 0) break;
            char buffer[16384];
            ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            burst.last = Clock::now();
            burst.bytes.append(buffer, static_cast<size_t>(n));
        }
        return burst;
    }
    // Reads until the bytes read so far hold the text, then on until quiet or the limit; nothing
    // when the text never came within the limit. The burst's last byte is the last of those reads.
    std::optional<Burst> readPast(std::string_view text, std::chrono::milliseconds quiet,
                                  std::chrono::milliseconds limit = std::chrono::milliseconds(10000))
    {
        Burst burst;
        auto end = Clock::now() + limit;
        while (burst.bytes.find(text) == std::string::npos) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
            if (left.count() <= 0 || !readOnce(burst, left)) return std::nullopt;
        }
        while (Clock::now() < end && readOnce(burst, quiet)) {}
        return burst;
    }
    void drainFor(std::chrono::milliseconds span)
    {
        auto end = Clock::now() + span;
        while (Clock::now() < end) readUntilQuiet(std::chrono::milliseconds(10), span);
    }

private:
    bool readOnce(Burst& burst, std::chrono::milliseconds wait)
    {
        pollfd fd{master_, POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(wait.count())) <= 0) return false;
        char buffer[16384];
        ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) return false;
        burst.last = Clock::now();
        burst.bytes.append(buffer, static_cast<size_t>(n));
        return true;
    }

    int master_ = -1;
    pid_t pid_ = -1;
};

// The test demo program beside the benchmarks in the build tree, unless named.
inline std::string demoProgram(int argc, char** argv, int index)
{
    if (argc > index) return argv[index];
    return (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "vexta_terminal_demo").string();
}

}  // namespace vexta::bench

#endif
