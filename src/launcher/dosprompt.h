#ifndef VEXTA_LAUNCHER_DOSPROMPT_H
#define VEXTA_LAUNCHER_DOSPROMPT_H

#include <string_view>

namespace vexta {

struct Shell;

inline constexpr std::string_view DOS_PROMPT_BANNER = " Type EXIT and Press < Enter > to Return to vEXTA ";

// A second interpreter under the sign-on line and the banner, until the user types EXIT.
void openDosPrompt(Shell& shell);

}  // namespace vexta

#endif
