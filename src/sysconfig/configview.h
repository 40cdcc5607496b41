#ifndef VEXTA_SYSCONFIG_CONFIGVIEW_H
#define VEXTA_SYSCONFIG_CONFIGVIEW_H

#include <cstddef>

namespace vexta {

struct Shell;

inline constexpr size_t CONFIG_VIEW_BYTES = 768;
// clang-format off
inline constexpr size_t CONFIG_VIEW_LINES = 16;   // rows 5 to 20
// clang-format on
inline constexpr size_t CONFIG_VIEW_COLUMNS = 72;

// The first lines of the file of ChosenConfigPath until Esc, then the list again with the bar
// where it was.
void viewConfigFile(Shell& shell);

}  // namespace vexta

#endif
