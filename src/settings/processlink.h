#ifndef VEXTA_SETTINGS_PROCESSLINK_H
#define VEXTA_SETTINGS_PROCESSLINK_H

#include <string>
#include <string_view>

namespace vexta {

struct Shell;

// The process services the writes of the settings lean on. Each is one small function so that
// it can be pointed at the start-up subsystem's own (fatalExit, SelfPath, prepareExec, runCls)
// once that joins.

// Ends the program with the message on standard error, framed by CR LF, return code 0.
[[noreturn]] void settingsFatalExit(Shell& shell, std::string_view message);

// The program's own path, as DOS placed it after the environment strings.
std::string settingsSelfPath(Shell& shell);

// Gives memory back and looks up COMSPEC before the screen is cleared; a failure ends the
// program with its message.
void settingsPrepareExec(Shell& shell);

// Clears the DOS screen.
void settingsRunCls(Shell& shell);

}  // namespace vexta

#endif
