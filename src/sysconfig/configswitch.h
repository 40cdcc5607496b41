#ifndef VEXTA_SYSCONFIG_CONFIGSWITCH_H
#define VEXTA_SYSCONFIG_CONFIGSWITCH_H

#include <cstdint>

namespace vexta {

struct Shell;

// The BIOS reset flag that makes the start-up skip the memory test.
inline constexpr uint16_t WARM_START_FLAG = 0x1234;

// Makes the file of ChosenConfigPath CONFIG.SYS and gives the old CONFIG.SYS its name, saves
// the settings, flushes the disk, deletes vext.bat and restarts. A swap that cannot be made
// whole leaves every file under its old name and returns: a restart would only hide that the
// configuration stayed as it was.
void switchConfigAndRestart(Shell& shell);
// Row 24 says that the switch did not happen, where the selection prompt stands.
void showSwitchFailed(Shell& shell);
// Warm start through the BIOS: on the host, vexta starts again.
[[noreturn]] void warmRestart(Shell& shell);

}  // namespace vexta

#endif
