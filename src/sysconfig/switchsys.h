#ifndef VEXTA_SYSCONFIG_SWITCHSYS_H
#define VEXTA_SYSCONFIG_SWITCHSYS_H

namespace vexta {

struct Shell;

inline constexpr int CONFIG_SYS_ROW = 5;
inline constexpr int LAST_CONFIG_ROW = 14;

// The Z key of the main screen: the list with the bar on CONFIG.SYS, its key loop, and the
// switch and restart when a file was chosen. A switch that could not be made comes back to the
// main screen and says so on row 24.
void openSwitchSys(Shell& shell);

// The list screen from a fresh search, the legends on rows 22 and 24 included.
void drawConfigList(Shell& shell);
// The key loop of the list. Returns with SwitchConfirmed 1 when a file was chosen (the list
// stays on the screen); otherwise with the main screen back.
void runSwitchSys(Shell& shell);
// The bar on the row of ConfigSelection, or on CONFIG.SYS when that row is no longer listed.
void showConfigBar(Shell& shell);
// Makes ChosenConfigPath the path of the file listed on the row.
void takeChosenExtension(Shell& shell, int row);
// The extension of the highlighted row in the view legend.
void showViewExtension(Shell& shell);

}  // namespace vexta

#endif
