#include "maintenance/passwordprotect.h"

namespace vexta {

void runPasswordProtect(Shell&) {}

}  // namespace vexta
