#ifndef VEXTA_PLATFORM_PTY_H
#define VEXTA_PLATFORM_PTY_H

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/fd.h"

namespace vexta {

// A host program to start: its arguments (the first is the program's path, started as it is),
// the directory it starts in and its whole environment.
struct ProgramLaunch {
    std::vector<std::string> arguments;
    std::filesystem::path directory;
    std::vector<std::string> environment;
};

// Why a program could not be started.
struct LaunchError {
    int error;  // errno of the failed start
};

// A host program running as the session leader of its own pseudo-terminal. The destructor ends
// it (and its process group) if it is still running, and reaps it.
class PtyProcess {
public:
    // Throws LaunchError when the program cannot be started.
    PtyProcess(const ProgramLaunch& launch, uint16_t rows, uint16_t columns);
    ~PtyProcess();
    PtyProcess(const PtyProcess&) = delete;
    PtyProcess& operator=(const PtyProcess&) = delete;

    int master() const { return master_.get(); }
    // Readable once the program has ended: a wait need not time out to notice it.
    int exitFd() const { return exitFd_.get(); }

    // Output of the program: bytes read, 0 when nothing is waiting, nothing once the terminal
    // has closed (every holder of its other end has gone).
    std::optional<size_t> read(std::span<uint8_t> buffer);
    // Input for the program; what the terminal cannot take yet is kept and sent by later calls.
    void write(std::string_view bytes);
    bool inputPending() const { return !pendingInput_.empty(); }

    // Where the program is in the host's file system while it runs.
    std::optional<std::filesystem::path> workingDirectory() const;
    // The exit status once the program has ended (a signal gives 128 + its number). The ended
    // program is reaped only by the destructor.
    std::optional<int> exited();

private:
    void flushInput();

    UniqueFd master_;
    pid_t pid_ = -1;
    UniqueFd exitFd_;
    std::optional<int> status_;
    std::string pendingInput_;
};

}  // namespace vexta

#endif
