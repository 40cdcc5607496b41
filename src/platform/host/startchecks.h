#ifndef VEXTA_PLATFORM_HOST_STARTCHECKS_H
#define VEXTA_PLATFORM_HOST_STARTCHECKS_H

#include <optional>
#include <string>

#include "platform/host.h"
#include "platform/selfimage.h"

namespace vexta {

// Why the run cannot start with these host settings, as one line for standard error; nothing
// when it can.
std::optional<std::string> startProblem(const HostChoices& choices);

// What the host can add to a fatal message about vexta's own executable: one line for standard
// error, or nothing when the host knows no more than the message says.
// The trouble is what the save found, when it knows.
std::string executableHint(const HostChoices& choices, SelfImageTrouble trouble = SelfImageTrouble::None);

}  // namespace vexta

#endif
