#include "tools/toolsmenu.h"

namespace vexta {

void runToolsMenu(Shell&) {}

}  // namespace vexta
