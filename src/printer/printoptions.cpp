#include "printer/printoptions.h"

namespace vexta {

void showPrintOptions(Shell&) {}

}  // namespace vexta
