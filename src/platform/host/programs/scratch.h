#ifndef VEXTA_PLATFORM_HOST_PROGRAMS_SCRATCH_H
#define VEXTA_PLATFORM_HOST_PROGRAMS_SCRATCH_H

#include <filesystem>

namespace vexta {

// A new empty file, or folder, of the host's temporary folder, made under a name nobody else
// holds and readable by the user alone; an empty path when none could be made.
std::filesystem::path makeScratchFile();
std::filesystem::path makeScratchFolder();

}  // namespace vexta

#endif
