#ifndef VEXTA_TESTS_SUPPORT_EXECUTABLECOPY_H
#define VEXTA_TESTS_SUPPORT_EXECUTABLECOPY_H

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "support/testmachine.h"

namespace vexta::test {

inline constexpr char SELF_DOS_PATH[] = "C:\\VEXTA.EXE";

// A copy of the built program as C:\VEXTA.EXE on a test machine's drive, taken for the program's
// own executable: the machine's block is found in it where the linker put the settings section,
// and the environment names it as DOS does.
class ExecutableCopy {
public:
    explicit ExecutableCopy(TestMachine& machine);
    // A copy in a host folder outside the machine's drive, named in the environment by its host
    // path, as the host names a program that lies outside drive C:.
    ExecutableCopy(TestMachine& machine, const std::filesystem::path& outside);

    const std::filesystem::path& file() const { return file_; }
    uint64_t blockOffset() const { return blockOffset_; }
    // The whole file as copied, before the test changed anything.
    const std::vector<uint8_t>& original() const { return original_; }

    std::vector<uint8_t> content() const;
    std::vector<uint8_t> block() const;
    // The copy as the original with these bytes over its block from offsetInBlock.
    std::vector<uint8_t> originalWith(std::span<const uint8_t> bytes, uint64_t offsetInBlock = 0) const;
    // Runs the copy as a program: its exit status, or -1 when it did not exit normally.
    int start() const;

private:
    std::filesystem::path file_;
    uint64_t blockOffset_ = 0;
    std::vector<uint8_t> original_;
};

}  // namespace vexta::test

#endif
