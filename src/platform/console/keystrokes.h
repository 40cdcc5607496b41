#ifndef VEXTA_PLATFORM_CONSOLE_KEYSTROKES_H
#define VEXTA_PLATFORM_CONSOLE_KEYSTROKES_H

#include <cstdint>
#include <string>

#include "platform/console/ansisys.h"
#include "platform/console/emulator.h"

namespace vexta {

// The xterm input for a BIOS keystroke, as the emulator encodes it in the program's modes, with
// the ANSI.SYS key reassignments applied.
std::string xtermInput(Emulator& emulator, const AnsiSys& ansi, uint16_t keystroke);
// Whether the ANSI.SYS layer has reassigned the key.
bool reassigned(const AnsiSys& ansi, uint16_t keystroke);

}  // namespace vexta

#endif
