#ifndef VEXTA_SYSCONFIG_STATE_H
#define VEXTA_SYSCONFIG_STATE_H

#include <array>
#include <cstdint>
#include <string>

#include "platform/dos/find.h"

namespace vexta {

// Rows B to J of the list: the CONFIG files besides CONFIG.SYS that are listed.
inline constexpr int OTHER_CONFIG_ROWS = 9;
inline constexpr size_t CONFIG_VIEW_BUFFER_SIZE = 1001;

struct SwitchSysState {
    uint8_t ConfigSelection = 0;  // the highlighted row: 0 for CONFIG.SYS, 1 to 9 for B to J
    uint8_t SwitchConfirmed = 0;
    std::array<uint8_t, CONFIG_VIEW_BUFFER_SIZE> ConfigViewBuffer{};
    // The listed files by their host names, whole: the screen holds them cut to its cells.
    std::array<std::string, OTHER_CONFIG_ROWS> ListedNames;
    // The searches of the switch: any host name fits it, so no CONFIG file is passed over.
    std::array<uint8_t, LONG_FIND_RECORD_SIZE> ConfigFindRecord{};
};

}  // namespace vexta

#endif
