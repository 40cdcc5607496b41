#ifndef VEXTA_KEYBOARD_F4KEY_H
#define VEXTA_KEYBOARD_F4KEY_H

namespace vexta {

struct Shell;

// Assigning a DOS command to F4 and taking it back; they land with their own issue and return
// at once until then.
void assignF4Key(Shell& shell);
void resetF4Key(Shell& shell);

}  // namespace vexta

#endif
