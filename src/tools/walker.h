#ifndef VEXTA_TOOLS_WALKER_H
#define VEXTA_TOOLS_WALKER_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/dos/find.h"

namespace vexta {

struct Shell;

// Levels 0 to 14: level k searches the directory level k - 1 reached, so 14 levels of
// subdirectories are visited and the last level only probes for a 15th.
inline constexpr size_t WALK_LEVELS = 15;
inline constexpr size_t DEEPEST_LEVEL = WALK_LEVELS - 1;
// A path the walker can reach, whole: the drive, 14 host names of up to 255 characters with
// their separators, and a search pattern or a file name after them.
inline constexpr size_t WALK_TEXT_SIZE = 4096;
inline constexpr uint8_t WALK_MASK = 0x17;  // read-only, hidden, system and directories

struct WalkLevel {
    uint8_t open = 0;       // the next search call is find-next
    uint8_t exhausted = 0;  // the last step found no further directory
    // The level's own find record and disk transfer area: it keeps the level's search position.
    std::array<uint8_t, LONG_FIND_RECORD_SIZE> entry{};
};

using WalkText = std::array<uint8_t, WALK_TEXT_SIZE>;

// Visits the subdirectories below a starting directory one per call, parents first.
struct DirectoryWalker {
    std::array<WalkLevel, WALK_LEVELS> levels{};
    uint8_t callerSpecMode = 0;  // every find-first uses searchSpec as the caller set it
    uint8_t tooDeep = 0;         // set when a directory on the 15th level was found; the caller clears it
    uint8_t driveLetter = 'A';
    // The caller's search pattern, read in callerSpecMode, emptied after every step. Left empty,
    // the next step does not go below the directory just reached.
    WalkText searchSpec{};
    WalkText levelSpec{};  // where the specifications of levels 1 to 14 are built
};

// Before the first step of a walk.
void resetWalker(Shell& shell);
// One step: true when a directory was reached, false when the walk is finished. The disk
// transfer area is left on a level's record.
bool walkNextDirectory(Shell& shell);
// Appends the names on the path joined by "\" (nothing while the walk is at the start). False,
// with the text left as it was, when the path and its terminator do not fit.
bool appendWalkPath(Shell& shell, std::span<uint8_t> text);

}  // namespace vexta

#endif
