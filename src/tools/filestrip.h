#ifndef VEXTA_TOOLS_FILESTRIP_H
#define VEXTA_TOOLS_FILESTRIP_H

#include <cstddef>

namespace vexta {

struct Shell;

inline constexpr size_t STRIP_BLOCK_SIZE = 1000;

// File Strip of the Tools menu: the name of a file is typed, and a copy of it with the
// extension ".STP" is written next to it in plain 7-bit printable text.
void runFileStrip(Shell& shell);

}  // namespace vexta

#endif
