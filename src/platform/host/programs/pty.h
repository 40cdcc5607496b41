#ifndef VEXTA_PLATFORM_HOST_PROGRAMS_PTY_H
#define VEXTA_PLATFORM_HOST_PROGRAMS_PTY_H

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/host/fd.h"
#include "platform/program.h"

namespace vexta {

// A host program running as the session leader of its own pseudo-terminal. The destructor ends
// it (and its process group) if it is still running, and reaps it.
class PtyProcess : public HostProgram {
public:
    // The host's wait while it runs, over the terminal (-1 once it has closed) and the
    // descriptor that tells the end.
    using ActivityWait = std::function<void(Pc& pc, int terminalFd, int exitFd)>;

    // Throws LaunchError when the program cannot be started. Without a wait of the host's,
    // waiting for activity waits for the program alone, a short while at most.
    PtyProcess(const ProgramLaunch& launch, uint16_t rows, uint16_t columns, ActivityWait wait = {});
    ~PtyProcess() override;
    PtyProcess(const PtyProcess&) = delete;
    PtyProcess& operator=(const PtyProcess&) = delete;

    int master() const { return master_.get(); }
    // Readable once the program has ended: a wait need not time out to notice it.
    int exitFd() const { return exitFd_.get(); }

    std::optional<size_t> read(std::span<uint8_t> buffer) override;
    // Input for the program; what the terminal cannot take yet is kept and sent by later calls.
    void write(std::string_view bytes) override;

    // Where the program is in the host's file system while it runs.
    std::optional<std::filesystem::path> workingDirectory() const override;
    // The exit status once the program has ended (a signal gives 128 + its number). The ended
    // program is reaped only by the destructor.
    std::optional<int> exited() override;

    void waitForActivity(Pc& pc, bool terminalOpen) override;
    bool outputWithin(std::chrono::milliseconds limit) override;

private:
    void flushInput();

    UniqueFd master_;
    pid_t pid_ = -1;
    UniqueFd exitFd_;
    std::optional<int> status_;
    std::string pendingInput_;
    ActivityWait wait_;
};

}  // namespace vexta

#endif
