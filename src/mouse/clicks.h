#ifndef VEXTA_MOUSE_CLICKS_H
#define VEXTA_MOUSE_CLICKS_H

#include <vector>

#include "platform/bios/keyboard.h"

namespace vexta {

struct Shell;

// What a click of the left button on a cell means, as the keys it stands for: on the main screen
// a command letter or its description is that letter; while a pull-down is open, a title of the
// bar walks to that pull-down, an item is moving to it and Enter, a click outside the box is Esc;
// anywhere else a highlighted key letter or key name is that key. Nothing for other cells.
std::vector<Keystroke> keysForClick(const Shell& shell, int row, int column);

// The handler of the mouse driver: the keys of the click go to the keyboard buffer, in order.
void typeClick(Shell& shell, int row, int column);

}  // namespace vexta

#endif
