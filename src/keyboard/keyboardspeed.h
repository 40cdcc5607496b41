#ifndef VEXTA_KEYBOARD_KEYBOARDSPEED_H
#define VEXTA_KEYBOARD_KEYBOARDSPEED_H

namespace vexta {

struct Shell;

// The keyboard speed dialog with its test pad; it lands with its own issue and returns at once
// until then.
void showKeyboardSpeed(Shell& shell);

}  // namespace vexta

#endif
