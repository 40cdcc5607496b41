#include "screensettings/dosscreencolours.h"

namespace vexta {

void showDosColours(Shell&) {}
void showNotInstalled(Shell&) {}

}  // namespace vexta
