#include "tools/filestrip.h"

namespace vexta {

void runFileStrip(Shell&) {}

}  // namespace vexta
