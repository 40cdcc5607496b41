#include "platform/pc.h"

#include <algorithm>

namespace vexta {

namespace {
constexpr uint8_t EMS_OK = 0x00;
constexpr uint8_t EMS_UNDEFINED_FUNCTION = 0x84;
}  // namespace

// The manager is one of the host's choices; without it nothing answers the interrupt and the
// call reports the function unknown.
EmsPageCounts Pc::emsPageCounts() const
{
    if (!choices.ems) return {EMS_UNDEFINED_FUNCTION, 0, 0};
    return {EMS_OK, std::min(choices.emsFreePages, choices.emsPages), choices.emsPages};
}

}  // namespace vexta
