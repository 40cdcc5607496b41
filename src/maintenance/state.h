#ifndef VEXTA_MAINTENANCE_STATE_H
#define VEXTA_MAINTENANCE_STATE_H

#include <cstdint>

#include "screen/video.h"

namespace vexta {

// State shared by the password question and the entry fields of the maintenance dialogs.
struct MaintenanceState {
    uint8_t TypedCount = 0;
    uint8_t BackspaceKey = 0;
    uint8_t EditMode = 0;       // 1 while the command editor runs, 2 while the description editor runs
    uint8_t FreshSlot = 0;      // the bar has just been placed and no key has gone into its slot
    uint8_t SlotIndex = 0;      // the command under the bar, 0 (A) to 21 (V)
    VideoOffset InputCell = 0;  // where the next typed character goes; it carries the input mark
};

}  // namespace vexta

#endif
