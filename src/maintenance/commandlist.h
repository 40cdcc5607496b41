#ifndef VEXTA_MAINTENANCE_COMMANDLIST_H
#define VEXTA_MAINTENANCE_COMMANDLIST_H

#include <cstdint>

namespace vexta {

struct Shell;

// The two list screens of the Maintenance pull-down, each until Esc or F2 (which also sets
// leaveMenuBar): the command lines of A to V, eleven at a time, and their descriptions.
void runAddCommand(Shell& shell);
void runCommandDescription(Shell& shell);

// One entry on the bar's slot, after its first key, until Enter stores it or Esc abandons it.
void editSlotText(Shell& shell);

// Adds the typed character at the input position, or with BackspaceKey = 1 removes the last one
// (on a fresh slot: takes over the whole field as the screen shows it).
void typeSlotChar(Shell& shell, uint8_t character);

// TypedCount characters from the screen into the slot of the bar (the command of the letter
// beside it, or the header when the bar is the header bar); SettingsChanged.
void storeCommandText(Shell& shell);
void storeDescriptionText(Shell& shell);

// The command list's window moved by one line, with the new line's letter and text.
void scrollCommandsUp(Shell& shell);
void scrollCommandsDown(Shell& shell);
// Rows 4 to 15 blank for the other page of the command list.
void clearCommandList(Shell& shell);

}  // namespace vexta

#endif
