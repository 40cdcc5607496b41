#ifndef VEXTA_STARTUP_ARGUMENTS_H
#define VEXTA_STARTUP_ARGUMENTS_H

#include <string_view>

namespace vexta {

struct Shell;

// At most this many arguments are looked at.
inline constexpr int ARGUMENTS_EXAMINED = 6;

// Copies the command tail of the PSP into ArgBuffer as zero-terminated words and counts them.
void splitArguments(Shell& shell);
// The k-th word of ArgBuffer, upper-cased in place.
std::string_view argumentWord(Shell& shell, int k);
// The switches of the command line, in order; "?" and "/E" end the program here.
void processArguments(Shell& shell);

}  // namespace vexta

#endif
