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

    // True when the file holds exactly these bytes at this offset from the block's start.
    bool holds(std::span<const uint8_t> bytes, uint64_t offsetInBlock = 0) const;
};

}  // namespace vexta

#endif
