#ifndef VEXTA_PLATFORM_SELFIMAGE_H
#define VEXTA_PLATFORM_SELFIMAGE_H

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace vexta {

// Where a block of the program's initialised data lies in the program's own executable file.
struct SelfImage {
    std::filesystem::path file;  // the host path of the executable
    uint64_t blockOffset = 0;    // file offset of the block's first byte
    uint64_t fileSize = 0;       // the file's size when the block was found there; 0 unknown

    // True when the file holds exactly these bytes at this offset from the block's start.
    bool holds(std::span<const uint8_t> bytes, uint64_t offsetInBlock = 0) const;
};

// Why the block could not be written into the executable, for the hint after the message.
enum class SelfImageTrouble : uint8_t { None, Missing, ReadOnly, Replaced, ChangedMeanwhile };

}  // namespace vexta

#endif
