#ifndef VEXTA_MAINTENANCE_STATE_H
#define VEXTA_MAINTENANCE_STATE_H

#include <cstdint>

namespace vexta {

// State shared by the password question and the entry fields of the maintenance dialogs.
struct MaintenanceState {
    uint8_t PasswordAccepted = 0;  // the last askPassword matched
    uint8_t TypedCount = 0;
    uint8_t BackspaceKey = 0;
};

}  // namespace vexta

#endif
