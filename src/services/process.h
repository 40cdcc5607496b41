#ifndef VEXTA_SERVICES_PROCESS_H
#define VEXTA_SERVICES_PROCESS_H

#include <array>
#include <cstdint>
#include <string_view>

#include "services/state.h"

namespace vexta {

struct Shell;

// The messages of the fatal exits.
namespace message {
inline constexpr std::string_view PATH_TOO_LONG = "SubDirectory path too long";
inline constexpr std::string_view CANNOT_DEALLOCATE = "Unable to deallocate memory";
inline constexpr std::string_view NO_COMSPEC = "Comspec Variable not in Environment";
inline constexpr std::string_view CANNOT_FIND_COMMAND = "Cannot Find COMMAND.COM";
inline constexpr std::string_view EXEC_FAILED = "EXEC COMMAND.COM FAILED";
}  // namespace message

[[noreturn]] void fatalExit(Shell& shell, std::string_view message);
void restoreBreakState(Shell& shell);
[[noreturn]] void exitProgram(Shell& shell);
void locateSelfImage(Shell& shell);
void prepareExec(Shell& shell);
void execComspec(Shell& shell);
void runCls(Shell& shell);
void timerDelay(Shell& shell, uint16_t count);

}  // namespace vexta

#endif
