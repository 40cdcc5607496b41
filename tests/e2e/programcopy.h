#ifndef VEXTA_TESTS_E2E_PROGRAMCOPY_H
#define VEXTA_TESTS_E2E_PROGRAMCOPY_H

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/tempdrive.h"

namespace vexta::test {

// The prompt of the user's shell in these runs, so that a test can see when it is ready.
inline constexpr std::string_view SHELL_PROMPT = "e2e$ ";

// The built program copied onto a temporary drive C: with an empty folder WORK to start in, and
// its settings section open for changes before it runs.
class ProgramCopy {
public:
    // The copy is VEXTA.EXE in this folder of the drive, or at its root.
    explicit ProgramCopy(const std::filesystem::path& folder = {});

    const std::filesystem::path& drive() const { return drive_.root(); }
    std::filesystem::path work() const { return drive() / "WORK"; }
    const std::filesystem::path& program() const { return program_; }

    // Stores a command line in slot 0 (A) to 21 (V), as the command editor would.
    void setCommand(int slot, std::string_view text) const;
    // Make Bat on: the commands run through vext.bat and a restart.
    void setMakeBat() const;
    std::vector<uint8_t> content() const;
    // The copy's drive C:, /bin/sh as the user's shell with a prompt of its own.
    std::vector<std::string> environment() const;

private:
    void writeSettings(size_t offsetInBlock, std::span<const uint8_t> bytes) const;

    TempDrive drive_;
    std::filesystem::path program_;
    uint64_t blockOffset_ = 0;
};

}  // namespace vexta::test

#endif
