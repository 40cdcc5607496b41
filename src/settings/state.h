#ifndef VEXTA_SETTINGS_STATE_H
#define VEXTA_SETTINGS_STATE_H

#include <cstdint>

#include "settings/settingsblock.h"

namespace vexta {

// Who owns the block for a run, and whether it holds changes not yet written to the file.
struct SettingsState {
    SettingsBlock& block;
    uint8_t SettingsChanged = 0;
    // The block as the executable file holds it (as loaded, then as last written): a write
    // goes ahead only while the file still holds these bytes.
    SettingsBlock onFile = block;
    // The DOS handle of the open executable, valid only inside one write.
    int SelfHandle = -1;
};

}  // namespace vexta

#endif
