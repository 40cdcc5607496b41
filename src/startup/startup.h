#ifndef VEXTA_STARTUP_STARTUP_H
#define VEXTA_STARTUP_STARTUP_H

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/bios/video.h"
#include "platform/dos/find.h"
#include "startup/state.h"

namespace vexta {

struct Shell;

// Lends the floors below the screen saver's idle tick and the test of Switch Sys.
void installHooks(Shell& shell);
// The program's entry: the start-up sequence, then the main loop. Never returns; the program
// ends through its exit paths.
[[noreturn]] void runStartup(Shell& shell);
// The ANSI test: ESC[2J, then the cursor is home only if a driver cleared the screen.
void checkAnsi(Shell& shell);
void setConfigDrive(Shell& shell);

}  // namespace vexta

#endif
