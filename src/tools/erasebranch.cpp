#include "tools/erasebranch.h"

namespace vexta {

void runEraseBranch(Shell&) {}

}  // namespace vexta
