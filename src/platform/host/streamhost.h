#ifndef VEXTA_PLATFORM_HOST_STREAMHOST_H
#define VEXTA_PLATFORM_HOST_STREAMHOST_H

#include "platform/host/realhost.h"

namespace vexta {

// The message of a run that needs the screen where there is none.
inline constexpr const char* NO_TERMINAL_MESSAGE = "vexta: the menu needs a terminal (standard input and output are not one)\n";

// The host of a run without a terminal (standard input or output not a tty): no display, the
// console's output goes straight to standard output and handle 2 to standard error. A run
// that waits for the user ends with a one-line message.
class StreamHost : public RealHost {
public:
    StreamHost();
    void wait(Pc& pc, Nanos deadline, bool wakeOnInput) override;
    void output(int handle, std::span<const uint8_t> bytes) override;
};

}  // namespace vexta

#endif
