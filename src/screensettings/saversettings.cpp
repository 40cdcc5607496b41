#include "screensettings/saversettings.h"

namespace vexta {

void showSaverSettings(Shell&) {}

}  // namespace vexta
