#ifndef VEXTA_LAUNCHER_STARTUPPROGRAM_H
#define VEXTA_LAUNCHER_STARTUPPROGRAM_H

#include <cstddef>
#include <string_view>

namespace vexta {

struct Shell;

// The longest program text a "//" argument runs; the rest of a longer word is cut.
inline constexpr size_t STARTUP_PROGRAM_LENGTH = 19;

// Runs the text after the "//" of a command-line word through the interpreter, before the
// shell starts. A word of the two slashes alone runs nothing.
void runStartupProgram(Shell& shell, std::string_view word);

}  // namespace vexta

#endif
