#ifndef VEXTA_STARTUP_MAINLOOP_H
#define VEXTA_STARTUP_MAINLOOP_H

#include <cstdint>

namespace vexta {

struct Shell;

inline constexpr uint16_t ACTIVITY_MARK_UNITS = 200;

// The main loop's own state; the flags it shares with the menu bar and the dialogs are in
// SharedFlags.
struct MainLoopState {
    uint8_t SwitchSysAvailable = 0;
    uint8_t SpinnerState = 1;  // phase of the activity mark, 1 to 4
};

// One pass: activity mark, clock, date, Julian date, lock keys, idle hook and, when a key is
// ready, its dispatch.
void mainLoopPass(Shell& shell);
// The passes, for ever; the program ends through its exit paths.
[[noreturn]] void runMainLoop(Shell& shell);

}  // namespace vexta

#endif
