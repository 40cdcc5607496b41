#include "keyboard/keyboardspeed.h"

namespace vexta {

void showKeyboardSpeed(Shell&) {}

}  // namespace vexta
