#ifndef VEXTA_STARTUP_MAINLOOP_H
#define VEXTA_STARTUP_MAINLOOP_H

#include <cstdint>
#include <functional>

namespace vexta {

struct Shell;

inline constexpr uint16_t ACTIVITY_MARK_UNITS = 200;

// Operations of subsystems the main loop hands keys to. Their owners fill them in; an empty
// one is a part of the system not built yet, and the key then does nothing.
struct MainLoopCalls {
    std::function<void(Shell&)> runMenuBar;          // opens on the menu of lastScanCode
    std::function<void(Shell&)> runSwitchSys;        // the CONFIG list on Z; may restart the machine
    std::function<void(Shell&)> saveSettingsOnExit;  // "Save Changes (Y/N)" when settings changed
};

// The request flags of the main loop, the menu bar and the dialogs.
struct MainLoopState {
    uint8_t MenuRequest = 0;  // the next key is looked up in MENU_KEYS first
    uint8_t DosPromptRequest = 0;
    uint8_t RedrawRequest = 0;  // a command ran: rebuild the main screen
    uint8_t leaveMenuBar = 0;
    uint8_t SwitchSysAvailable = 0;
    uint8_t SpinnerState = 1;  // phase of the activity mark, 1 to 4
    MainLoopCalls calls;
};

// One pass: activity mark, clock, date, Julian date, lock keys, idle hook and, when a key is
// ready, its dispatch.
void mainLoopPass(Shell& shell);
// The passes, for ever; the program ends through its exit paths.
[[noreturn]] void runMainLoop(Shell& shell);

}  // namespace vexta

#endif
