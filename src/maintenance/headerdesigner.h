#ifndef VEXTA_MAINTENANCE_HEADERDESIGNER_H
#define VEXTA_MAINTENANCE_HEADERDESIGNER_H

#include <cstdint>

#include "screen/video.h"

namespace vexta {

struct Shell;

// The header bar starts here; storeCommandText knows the header's entry by this BarOffset.
inline constexpr VideoOffset HEADER_BAR = cellOffset(3, 14);

// The designer of the main screen's header line, until Esc or F2 (which also sets leaveMenuBar).
void runHeaderDesigner(Shell& shell);

// One entry of the header, started by Backspace (BackspaceKey = 1) or by a typed character;
// Enter stores it, Esc abandons it.
void editHeaderText(Shell& shell, uint8_t first);

}  // namespace vexta

#endif
