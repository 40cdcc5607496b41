#include "platform/host/streamhost.h"

#include <unistd.h>

#include <cstring>

#include "platform/pc.h"

namespace vexta {

namespace {
void writeAll(int fd, std::span<const uint8_t> bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n <= 0) return;
        bytes = bytes.subspan(static_cast<size_t>(n));
    }
}
}  // namespace

StreamHost::StreamHost() { choices_.display = false; }

// Every wait of the system is for the user at the screen, or shows the screen for a while.
void StreamHost::wait(Pc&, Nanos, bool)
{
    writeAll(STDERR_FILENO, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(NO_TERMINAL_MESSAGE),
                                                     std::strlen(NO_TERMINAL_MESSAGE)));
    throw PowerOff{};
}

void StreamHost::output(int handle, std::span<const uint8_t> bytes)
{
    writeAll(handle == 2 ? STDERR_FILENO : STDOUT_FILENO, bytes);
}

}  // namespace vexta
