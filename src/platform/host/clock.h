#ifndef VEXTA_PLATFORM_HOST_CLOCK_H
#define VEXTA_PLATFORM_HOST_CLOCK_H

#include <chrono>

#include "platform/host.h"

namespace vexta {

// Calendar conversion of host and virtual time: a local wall-clock moment, to the hundredth.
LocalDateTime localDateTimeFrom(std::chrono::system_clock::time_point moment);
// A local date and time plus an elapsed span, as a calendar (used by the virtual clock).
LocalDateTime addToDateTime(const LocalDateTime& start, Nanos elapsed);

}  // namespace vexta

#endif
