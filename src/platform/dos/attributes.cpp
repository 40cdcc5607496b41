/*
 * Filters entries by attribute: read-only, archive and volume bits never exclude one.
 */
#include "platform/dos/attributes.h"

namespace vexta {

bool maskAdmits(uint8_t mask, uint8_t attributes)
{
    constexpr uint8_t SPECIAL = ATTR_HIDDEN | ATTR_SYSTEM | ATTR_DIRECTORY;
    return (attributes & SPECIAL & ~mask) == 0;
}

}  // namespace vexta
