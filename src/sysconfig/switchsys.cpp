#include "sysconfig/switchsys.h"

namespace vexta {

void runSwitchSys(Shell&) {}

}  // namespace vexta
