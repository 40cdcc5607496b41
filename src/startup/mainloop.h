#ifndef VEXTA_STARTUP_MAINLOOP_H
#define VEXTA_STARTUP_MAINLOOP_H

#include <cstdint>

namespace vexta {

struct Shell;

inline constexpr uint16_t ACTIVITY_MARK_UNITS = 200;

// The request flags of the main loop, the menu bar and the dialogs.
struct MainLoopState {
    uint8_t MenuRequest = 0;  // the next key is looked up in MENU_KEYS first
    uint8_t DosPromptRequest = 0;
    uint8_t RedrawRequest = 0;  // a command ran: rebuild the main screen
    uint8_t leaveMenuBar = 0;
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
