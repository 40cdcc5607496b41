#ifndef VEXTA_PLATFORM_DOS_PATHS_H
#define VEXTA_PLATFORM_DOS_PATHS_H

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/memory.h"

namespace vexta {

// Drive numbers as functions 19h and 0Eh count them (0 = A:); the host has drive C: only.
inline constexpr uint8_t DRIVE_C = 2;
inline constexpr char DRIVE_LETTER = 'C';

// A DOS path made absolute: the names below the drive's root, as the caller spelled them.
struct DosPath {
    uint16_t error = DOS_ERROR_NONE;
    std::vector<std::string> names;
    bool ok() const { return error == DOS_ERROR_NONE; }
};

// Drive letter in either case, "\" or "/" between names, "." and ".." resolved, relative paths
// taken from the current directory. ".." at the root and any drive but C: are path not found.
DosPath parseDosPath(std::string_view text, std::span<const std::string> currentDirectory);

// Names joined by "\", as function 47h gives the current directory.
std::string joinDosNames(std::span<const std::string> names);

// Whether a lookup enters a directory through a symbolic link. The file services never do, so
// no file they open lies outside the drive; the interpreter finds programs through linked
// folders, as the host shell would.
enum class Links { Stay, Follow };

}  // namespace vexta

#endif
