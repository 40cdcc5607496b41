#include "tools/memorycheck.h"

namespace vexta {

void runMemoryCheck(Shell&) {}

}  // namespace vexta
