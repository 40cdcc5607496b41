#ifndef VEXTA_SETTINGS_STATE_H
#define VEXTA_SETTINGS_STATE_H

#include <cstdint>
#include <string>

#include "platform/selfimage.h"
#include "settings/settingsblock.h"

namespace vexta {

// Who owns the block for a run, and whether it holds changes not yet written to the file.
struct SettingsState {
    SettingsBlock& block;
    uint8_t SettingsChanged = 0;
    // The block as the place saves go holds it (as read, then as last written): a save writes
    // the fields this run changed since over what is there by then.
    SettingsBlock onFile = block;
    // What lies below the settings file saves go to (the system file's, the built-in block):
    // the fields a file does not name, and what shows when it is removed.
    SettingsBlock below = block;
    // The DOS handle of the open executable, valid only inside one write.
    int SelfHandle = -1;
    SelfImageTrouble selfTrouble = SelfImageTrouble::None;
    // Nothing can be saved: why, told once the first time a dialog changes a setting.
    std::string nowhere{};
    bool nowhereTold = false;
    bool locked = false;  // by the administrator's password, which only the administrator can change
};

}  // namespace vexta

#endif
