#include "maintenance/headerdesigner.h"

namespace vexta {

void runHeaderDesigner(Shell&) {}

}  // namespace vexta
