#include "screensettings/cursorsize.h"

namespace vexta {

void showCursorSize(Shell&) {}

}  // namespace vexta
