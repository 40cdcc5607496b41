#ifndef VEXTA_KEYBOARD_F4KEY_H
#define VEXTA_KEYBOARD_F4KEY_H

#include <string_view>

namespace vexta {

struct Shell;

// ANSI.SYS key reassignments of F4 (extended key 0;62): back to itself, and to the string
// between the two quotes followed by a carriage return.
inline constexpr std::string_view F4_RESET_SEQUENCE{"\x1b[0;62;0;62p", 12};
inline constexpr std::string_view F4_ASSIGN_TEMPLATE{"\x1b[0;62;\"\";13p", 13};

// "Assign <F4> Key": a DOS command typed into a field; Enter makes F4 type it and Enter.
void assignF4Key(Shell& shell);
// "Reset  <F4> Key (Y/N)": Y gives F4 back its own meaning.
void resetF4Key(Shell& shell);

}  // namespace vexta

#endif
