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

// Finds the file bytes behind a block of initialised data from where the loader mapped it (the
// loaded segment that contains the block and that segment's file offset), and accepts the place
// only when the file holds the same bytes as memory there. Call it before the block is changed.
// Nothing when the block is not backed by the file (not in a loaded segment, or the file was
// replaced or cannot be read).
std::optional<SelfImage> findSelfImage(std::span<const uint8_t> block);

// The host path of the running program's file; empty when it cannot be read.
std::filesystem::path ownExecutable();

}  // namespace vexta

#endif
