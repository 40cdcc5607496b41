#ifndef VEXTA_PLATFORM_HOST_CLOCK_H
#define VEXTA_PLATFORM_HOST_CLOCK_H

#include <chrono>
#include <ctime>

#include "platform/host.h"

namespace vexta {

// Calendar conversion of host and virtual time: a local wall-clock moment, to the hundredth.
LocalDateTime localDateTimeFrom(std::chrono::system_clock::time_point moment);
// A local date and time plus an elapsed span, as a calendar (used by the virtual clock).
LocalDateTime addToDateTime(const LocalDateTime& start, Nanos elapsed);

// The wall clock as the screens ask for it, several times in each pass of a loop: the calendar
// of a whole second is worked out once, since that reads the time-zone rules, and only the
// hundredths are taken from each moment.
class LocalClock {
public:
    LocalDateTime at(std::chrono::system_clock::time_point moment);

private:
    std::time_t second_ = 0;
    bool known_ = false;
    LocalDateTime calendar_{};
};

}  // namespace vexta

#endif
