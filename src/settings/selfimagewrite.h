#ifndef VEXTA_SETTINGS_SELFIMAGEWRITE_H
#define VEXTA_SETTINGS_SELFIMAGEWRITE_H

#include <cstddef>
#include <string_view>

namespace vexta {

struct Shell;

// The message names the shipped file whatever the executable is called: when it is not there,
// and when it is there but cannot be written.
inline constexpr std::string_view CANNOT_FIND_SELF = "Cannot Find VEXTA.EXE";
inline constexpr std::string_view CANNOT_WRITE_SELF = "Cannot Write VEXTA.EXE";

// What a write puts in the given range of the block: the fields this run changed since the
// place was read, over what the place holds now; or every byte of the range, as a reset does.
enum class Writes { Changes, All };

// Opens the executable the block was found in for reading and writing into SelfHandle; ends the
// program when it cannot.
void openSelfImage(Shell& shell);

// Writes the range of the block in memory, from offsetInBlock, into the executable, over the
// block the file holds now: the file as this run found it, or as another run of the same
// executable saved it since (whose changes to the other fields stay). Anything else in its
// place, or anything that goes wrong on the way, leaves the file as it was and ends the program:
// the executable is replaced whole, or not at all.
void writeSelfImage(Shell& shell, size_t offsetInBlock, size_t count, Writes writes = Writes::Changes);

}  // namespace vexta

#endif
