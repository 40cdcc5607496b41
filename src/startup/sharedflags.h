#ifndef VEXTA_STARTUP_SHAREDFLAGS_H
#define VEXTA_STARTUP_SHAREDFLAGS_H

#include <cstdint>

namespace vexta {

inline constexpr uint8_t DATE_REDRAW = 0x16;  // a DateShownDay no date has, so the date is drawn again

// The requests and results that the main loop, the menu bar and the dialogs hand one another.
// Each request is cleared where it is acted on.
struct SharedFlags {
    uint8_t lastScanCode = 0;  // the key just read by whichever loop reads keys
    uint8_t MenuRequest = 0;   // the next key is looked up in MENU_KEYS first; follows Alt
    uint8_t DosPromptRequest = 0;
    uint8_t QuitRequest = 0;
    uint8_t RedrawRequest = 0;     // a command ran: rebuild the main screen
    uint8_t leaveMenuBar = 0;      // close the bar and go back to the main screen
    uint8_t PasswordAccepted = 0;  // the last askPassword matched
    uint8_t InScreenMenu = 0;      // the Screen pull-down is open
    uint8_t EscPressed = 0;        // pollEscape read an Esc
    uint8_t DateShownDay = 0;      // the day the date line shows; DATE_REDRAW once overwritten
};

}  // namespace vexta

#endif
