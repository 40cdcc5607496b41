#ifndef VEXTA_TESTS_SUPPORT_PTY_H
#define VEXTA_TESTS_SUPPORT_PTY_H

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vexta::test {

// A pseudo-terminal of 80 x 25 for a test: the test holds the master side, the code under test
// (in this process or a child) the slave side.
class Pty {
public:
    Pty(int columns = 80, int rows = 25);
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    int master() const { return master_; }
    int slave() const { return slave_; }

    void type(std::string_view bytes);
    // Reads the master side until the output so far satisfies done or the time is up; returns
    // all output read since the last call.
    std::string readUntil(const std::function<bool(const std::string&)>& done,
                          std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
    std::string readFor(std::chrono::milliseconds span);
    // Runs the action on another thread while reading what it writes (a terminal never stops
    // reading), then reads on for the span; returns all of it.
    std::string readWhile(const std::function<void()>& action,
                          std::chrono::milliseconds span = std::chrono::milliseconds(100));

    // Runs a program on the slave side as its controlling terminal, with TERM set.
    pid_t spawn(const std::vector<std::string>& argv, const std::string& term);
    void closeMaster();

private:
    int master_ = -1;
    int slave_ = -1;
};

// Waits for a child and describes how it ended: "exit N" or "signal N".
std::string waitForEnd(pid_t child, std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

}  // namespace vexta::test

#endif
