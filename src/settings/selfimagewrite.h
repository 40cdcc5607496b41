#ifndef VEXTA_SETTINGS_SELFIMAGEWRITE_H
#define VEXTA_SETTINGS_SELFIMAGEWRITE_H

#include <cstddef>
#include <string_view>

namespace vexta {

struct Shell;

// The message names the shipped file whatever the executable is called.
inline constexpr std::string_view CANNOT_FIND_SELF = "Cannot Find VEXTA.EXE";

// Opens the executable the block was found in for reading and writing into SelfHandle; ends the
// program when it cannot.
void openSelfImage(Shell& shell);

// Writes count bytes of the block in memory, from offsetInBlock, over their place in the
// executable, and only while the file still holds there what it is known to hold. Anything that
// goes wrong on the way leaves the file as it was and ends the program with CANNOT_FIND_SELF:
// the executable is replaced whole, or not at all.
void writeSelfImage(Shell& shell, size_t offsetInBlock, size_t count);

}  // namespace vexta

#endif
