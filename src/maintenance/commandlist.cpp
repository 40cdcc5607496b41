#include "maintenance/commandlist.h"

namespace vexta {

void runAddCommand(Shell&) {}
void runCommandDescription(Shell&) {}

}  // namespace vexta
