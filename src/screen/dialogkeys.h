#ifndef VEXTA_SCREEN_DIALOGKEYS_H
#define VEXTA_SCREEN_DIALOGKEYS_H

#include <cstdint>

namespace vexta {

struct Shell;

// Esc ends a dialog; F2 ends it and closes the menu bar with it (leaveMenuBar). True when the
// key ended it.
bool endsDialog(Shell& shell, uint8_t scanCode);

}  // namespace vexta

#endif
