#ifndef VEXTA_SERVICES_DOSCOLOURS_H
#define VEXTA_SERVICES_DOSCOLOURS_H

#include <array>
#include <cstdint>
#include <string_view>

#include "services/state.h"

namespace vexta {

struct Shell;

inline constexpr std::array<std::string_view, 8> COLOUR_SWITCH_ORDER{
    "/BLACK", "/RED", "/GREEN", "/YELLOW", "/BLUE", "/MAGENTA", "/CYAN", "/WHITE",
};

// The command-line colour switches: the first colour word sets the foreground, the next one
// the background; words are upper-cased already.
void applyForegroundSwitch(Shell& shell, std::string_view word);
void applyBackgroundSwitch(Shell& shell, std::string_view word);
// Writes a string to DOS standard output, up to its first zero byte.
void writeConsoleString(Shell& shell, std::string_view text);

}  // namespace vexta

#endif
