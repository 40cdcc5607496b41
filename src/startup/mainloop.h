#ifndef VEXTA_STARTUP_MAINLOOP_H
#define VEXTA_STARTUP_MAINLOOP_H

#include <cstdint>

#include "startup/state.h"

namespace vexta {

struct Shell;

// One pass: activity mark, clock, date, Julian date, lock keys, idle hook and, when a key is
// ready, its dispatch.
void mainLoopPass(Shell& shell);
// The passes, for ever; the program ends through its exit paths.
[[noreturn]] void runMainLoop(Shell& shell);

}  // namespace vexta

#endif
