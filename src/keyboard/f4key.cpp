#include "keyboard/f4key.h"

namespace vexta {

void assignF4Key(Shell&) {}
void resetF4Key(Shell&) {}

}  // namespace vexta
