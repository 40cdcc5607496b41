#ifndef VEXTA_PLATFORM_HOST_FDIO_H
#define VEXTA_PLATFORM_HOST_FDIO_H

#include <string_view>

namespace vexta {

// Writes all the bytes to the descriptor, through short writes and interruptions; stops quietly
// when the other end is gone, since there is then nowhere to show anything. False when it stopped.
bool writeAll(int fd, std::string_view bytes);

}  // namespace vexta

#endif
