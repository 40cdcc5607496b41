#ifndef VEXTA_TOOLS_STATE_H
#define VEXTA_TOOLS_STATE_H

#include <cstdint>

#include "tools/walker.h"

namespace vexta {

// State of the Tools menu and its tools.
struct ToolsState {
    DirectoryWalker walker;
    uint16_t todayPackedDate = 0;  // bits 15-9 year - 1980, 8-5 month, 4-0 day
};

}  // namespace vexta

#endif
