#ifndef VEXTA_PLATFORM_HOST_PROGRAMS_SCRATCH_H
#define VEXTA_PLATFORM_HOST_PROGRAMS_SCRATCH_H

#include <filesystem>

namespace vexta {

// A new empty file, or folder, of the host's temporary folder, made under a name nobody else
// holds and readable by the user alone; an empty path when none could be made.
std::filesystem::path makeScratchFile();
std::filesystem::path makeScratchFolder();

// A new folder, the user's alone, in $XDG_RUNTIME_DIR when that is a folder of the user's that
// nobody else may write to or enter; an empty path otherwise. A folder of a place others may
// write to could be made again under its name by any of them once it is gone.
std::filesystem::path makeRuntimeFolder();

}  // namespace vexta

#endif
