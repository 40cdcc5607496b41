/*
 * Decides whether a scan code ends a dialog, and flags the menu bar for F2.
 */
#include "screen/dialogkeys.h"

#include "platform/bios/scancodes.h"
#include "shell.h"

namespace vexta {

bool endsDialog(Shell& shell, uint8_t scanCode)
{
    if (scanCode == scan::F2) shell.flags.leaveMenuBar = 1;
    return scanCode == scan::ESC || scanCode == scan::F2;
}

}  // namespace vexta
