#ifndef VEXTA_PLATFORM_PROGRAM_H
#define VEXTA_PLATFORM_PROGRAM_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vexta {

class Pc;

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

// A host program the host started in a terminal of its own, as the console sees it. Letting go
// of it ends it, with whatever it left running in its terminal.
class HostProgram {
public:
    virtual ~HostProgram() = default;

    // Output of the program: bytes read, 0 when nothing is waiting, nothing once the terminal
    // has closed (every holder of its other end has gone).
    virtual std::optional<size_t> read(std::span<uint8_t> buffer) = 0;
    // Input for the program; what the terminal cannot take yet is kept and sent by later calls.
    virtual void write(std::string_view bytes) = 0;
    // The exit status once the program has ended (a signal gives 128 + its number).
    virtual std::optional<int> exited() = 0;
    // Where the program is in the host's file system while it runs.
    virtual std::optional<std::filesystem::path> workingDirectory() const = 0;

    // The host's wait while the program runs: until it has output (when its terminal is still
    // open), it has ended, input arrives for the PC, or a short while has passed.
    virtual void waitForActivity(Pc& pc, bool terminalOpen) = 0;
    // Whether output arrives within this time; the PC's input is not looked at.
    virtual bool outputWithin(std::chrono::milliseconds limit) = 0;
};

}  // namespace vexta

#endif
