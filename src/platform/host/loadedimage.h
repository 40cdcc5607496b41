#ifndef VEXTA_PLATFORM_HOST_LOADEDIMAGE_H
#define VEXTA_PLATFORM_HOST_LOADEDIMAGE_H

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "platform/selfimage.h"

namespace vexta {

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
