#ifndef VEXTA_MENUBAR_STATE_H
#define VEXTA_MENUBAR_STATE_H

#include <cstdint>

namespace vexta {

// The bar's own state; the flags it shares with the main loop and the dialogs are in
// SharedFlags.
struct MenuBarState {
    uint8_t MenuSelection = 0;  // highlighted item (1 to 4) of a multi-item pull-down
};

}  // namespace vexta

#endif
